#include "Pelorin/UI/Widgets/Core/NoteFace.h"

#include "Pelorin/Core/Widgets/QuickNotes.h"
#include "Pelorin/UI/Kit/ShownText.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <utility>

namespace {

// Whether the unit at `i` ends a line as the editor splits lines: CR LF counts once, at its LF.
bool endsLine(QStringView text, qsizetype i)
{
    switch (text[i].unicode()) {
    case u'\n':
    case QChar::LineSeparator:
    case QChar::ParagraphSeparator:
        return true;
    case u'\r':
        return i + 1 == text.size() || text[i + 1] != u'\n';
    default:
        return false;
    }
}

} // namespace

NoteFace::NoteFace(QObject* parent) : QObject(parent) {}

NoteFace::~NoteFace() = default;

QObject* NoteFace::notesObject() const
{
    return m_notes;
}

void NoteFace::setNotes(QObject* notes)
{
    QuickNotes* typed = qobject_cast<QuickNotes*>(notes);
    if (typed == m_notes)
        return;
    disconnect(m_watch);
    m_notes = typed;
    if (typed)
        m_watch = connect(typed, &QuickNotes::notesChanged, this, &NoteFace::changed);
    Q_EMIT notesChanged();
    Q_EMIT changed();
}

void NoteFace::setModeID(const QString& id)
{
    if (id == m_modeID)
        return;
    m_modeID = id;
    Q_EMIT changed();
}

void NoteFace::setModeName(const QString& name)
{
    if (name == m_modeName)
        return;
    m_modeName = name;
    Q_EMIT changed();
}

void NoteFace::setSmall(bool small)
{
    if (small == m_small)
        return;
    m_small = small;
    Q_EMIT changed();
}

QString NoteFace::note() const
{
    return m_notes ? m_notes->note(m_modeID) : QString();
}

bool NoteFace::empty() const
{
    return ShownText::trimmedStart(note(), 1).isEmpty();
}

QString NoteFace::text() const
{
    // A face shows three lines at most: a long note is cut before it is laid out.
    const QString shown = ShownText::trimmedStart(note(), shownLength);
    if (!shown.isEmpty())
        return shown;
    return m_small ? QStringLiteral("Jot…") : QStringLiteral("Click to jot something down…");
}

bool NoteFace::italic() const
{
    // The small face writes every note in italics; the larger ones only the placeholder.
    return m_small || empty();
}

bool NoteFace::fitsEditor(QStringView text)
{
    // Every UTF-16 unit takes at least a byte in UTF-8.
    if (text.size() > editableBytes)
        return false;
    qsizetype bytes = 0;
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A surrogate pair is four bytes, two for each of its halves.
        bytes += unit < 0x80 ? 1 : unit < 0x800 || QChar::isSurrogate(unit) ? 2 : 3;
        if (endsLine(text, i) && ++lines > editableLines)
            return false;
    }
    return bytes <= editableBytes;
}

bool NoteFace::hasLongWord(QStringView text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > longestWord)
            return true;
    }
    return false;
}

bool NoteFace::wrapsAnywhere() const
{
    // A note too long for the editor is never in it: there is nothing to look through.
    if (m_longWordComing)
        return true;
    const QString text = note();
    return text.size() <= editableBytes && hasLongWord(text);
}

bool NoteFace::loaded() const
{
    return !m_notes || m_notes->loaded();
}

bool NoteFace::editable() const
{
    return fitsEditor(note());
}

QString NoteFace::notice() const
{
    if (!editable())
        return QStringLiteral("This note is too long to edit here. It is kept as it is.");
    if (m_refused == Refusal::tooLong)
        return QStringLiteral("A note here holds up to 64 KB and 2,000 lines, so that wasn't "
                              "added. The note is as it was.");
    if (m_refused == Refusal::notesFull)
        return QStringLiteral("The notes of all modes together hold up to 4 MB, so that wasn't "
                              "added. The note is as it was.");
    if (m_notes && m_notes->unreadable())
        return QStringLiteral("The saved notes couldn't be opened: their file is damaged or over "
                              "4 MB. It is kept as it is, and moved aside when a note is written "
                              "here.");
    return QString();
}

QString NoteFace::open()
{
    if (std::exchange(m_refused, Refusal::none) != Refusal::none)
        Q_EMIT changed();
    const QString text = note();
    return fitsEditor(text) ? text : QString();
}

bool NoteFace::edit(const QString& text)
{
    // A note too long for the editor never reaches it, so no edit can stand for it: it stays
    // whole whatever comes.
    if (!fitsEditor(text) || !editable()) {
        refuse(Refusal::tooLong);
        return false;
    }
    const bool stored = m_notes && !m_modeID.isEmpty();
    if (stored && !m_notes->takes(text, m_modeID)) {
        refuse(Refusal::notesFull);
        return false;
    }
    const bool wasRefused = std::exchange(m_refused, Refusal::none) != Refusal::none;
    const bool wasComing = std::exchange(m_longWordComing, false);
    if (stored)
        m_notes->set(text, m_modeID); // tells of every edit, and the face with it
    else if (wasRefused || wasComing)
        Q_EMIT changed();
    return true;
}

void NoteFace::refuse(Refusal why)
{
    if (std::exchange(m_refused, why) != why)
        Q_EMIT changed();
}

bool NoteFace::mayInsert(QStringView inserted, int selectionStart, int selectionEnd)
{
    const QString current = note();
    const qsizetype start = std::clamp<qsizetype>(selectionStart, 0, current.size());
    const qsizetype end = std::clamp<qsizetype>(selectionEnd, start, current.size());
    bool fits = inserted.size() <= editableBytes && fitsEditor(current);
    if (fits) {
        QString result;
        result.reserve(current.size() - (end - start) + inserted.size());
        result.append(QStringView(current).first(start));
        result.append(inserted);
        result.append(QStringView(current).sliced(end));
        fits = fitsEditor(result);
        if (fits && m_notes && !m_modeID.isEmpty() && !m_notes->takes(result, m_modeID)) {
            refuse(Refusal::notesFull);
            return false;
        }
        if (fits && !m_longWordComing && hasLongWord(result)) {
            m_longWordComing = true;
            Q_EMIT changed();
        }
    }
    if (!fits)
        refuse(Refusal::tooLong);
    return fits;
}

bool NoteFace::mayPaste(int selectionStart, int selectionEnd)
{
    QClipboard* clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    return !clipboard || mayInsert(clipboard->text(), selectionStart, selectionEnd);
}
