#include "Pelorin/UI/Widgets/Core/NoteFace.h"

#include "Pelorin/Core/Widgets/QuickNotes.h"
#include "Pelorin/UI/Kit/ShownText.h"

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

void NoteFace::edit(const QString& text)
{
    if (m_notes && !m_modeID.isEmpty())
        m_notes->set(text, m_modeID);
}
