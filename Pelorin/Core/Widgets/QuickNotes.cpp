#include "Pelorin/Core/Widgets/QuickNotes.h"

#include "Pelorin/Platform/ApplicationSupport.h"
#include "Pelorin/Platform/Log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

PELORIN_LOGGING_CATEGORY(lcQuickNotes, "QuickNotes")

QuickNotes::QuickNotes(Clock& clock, const QString& path, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_file(path.isEmpty() ? ApplicationSupport::filePath(QStringLiteral("Notes.json")) : path,
             QStringLiteral("app.pelorin.notes"), QStringLiteral("notes file"), lcQuickNotes)
{
    load();
}

QuickNotes::~QuickNotes()
{
    if (m_pendingSave) {
        m_pendingSave.reset();
        save();
    }
    flush();
}

QString QuickNotes::note(const QString& modeID) const
{
    return m_notes.value(modeID);
}

namespace {

// The bytes of `text` as a string of compact JSON, quotes included: UTF-8, with the quote, the
// backslash and the control characters escaped (at most six bytes each).
qsizetype jsonStringSize(QStringView text)
{
    qsizetype bytes = 2;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x20)
            bytes += 6;
        else if (unit == u'"' || unit == u'\\')
            bytes += 2;
        else
            // A half of a surrogate pair is counted as a character of its own (three bytes, as
            // one without its other half is written): more than the pair's four, never less.
            bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
    }
    return bytes;
}

} // namespace

qsizetype QuickNotes::storedSize(const QString& modeID, QStringView text)
{
    // The key, its colon, the note and the comma after it.
    return jsonStringSize(modeID) + 1 + jsonStringSize(text) + 1;
}

bool QuickNotes::takes(QStringView text, const QString& modeID) const
{
    const qsizetype now = m_storedSizes.value(modeID);
    const qsizetype then = text.isEmpty() ? 0 : storedSize(modeID, text);
    return then <= now || m_storedBytes - now + then <= largestFile;
}

bool QuickNotes::set(const QString& text, const QString& modeID)
{
    if (!takes(text, modeID)) {
        qCWarning(lcQuickNotes) << "An edit was refused: the notes would no longer fit their file";
        return false;
    }
    m_storedBytes -= m_storedSizes.value(modeID);
    if (text.isEmpty()) {
        m_notes.remove(modeID);
        m_storedSizes.remove(modeID);
    } else {
        m_notes.insert(modeID, text);
        const qsizetype size = storedSize(modeID, text);
        m_storedSizes.insert(modeID, size);
        m_storedBytes += size;
    }
    Q_EMIT notesChanged();

    const QPointer<QuickNotes> self(this);
    m_pendingSave = m_clock.after(saveDelay, [self] {
        if (!self)
            return;
        // Dropping the handle inside its own action is allowed.
        self->m_pendingSave.reset();
        self->save();
    });
    return true;
}

void QuickNotes::flush()
{
    m_file.flush();
}

void QuickNotes::load()
{
    if (m_file.path().isEmpty())
        return;
    const SafeFileWriter::Read read = SafeFileWriter::read(m_file.path(), largestFile);
    if (read.missing)
        return; // no note yet
    const std::optional<QHash<QString, QString>> notes =
        read.document ? storedNotes(*read.document) : std::nullopt;
    if (!notes) {
        // Kept as it is until the first edit, which puts it aside rather than over it.
        m_file.setAsideFirst();
        m_unreadable = true;
        qCWarning(lcQuickNotes) << "The notes file could not be read; it is set aside at the"
                                   " first edit";
        return;
    }
    m_notes = *notes;
    for (auto it = m_notes.constBegin(); it != m_notes.constEnd(); ++it) {
        const qsizetype size = storedSize(it.key(), it.value());
        m_storedSizes.insert(it.key(), size);
        m_storedBytes += size;
    }
}

std::optional<QHash<QString, QString>> QuickNotes::storedNotes(const QJsonDocument& document)
{
    if (!document.isObject())
        return std::nullopt;
    QHash<QString, QString> notes;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        if (!it.value().toString().isEmpty())
            notes.insert(it.key(), it.value().toString());
    }
    return notes;
}

void QuickNotes::save()
{
    // Encoded on the worker: a note of megabytes (one read from the file, which the editor
    // leaves as it is) takes the best part of a second to encode. The copy of the notes shares
    // their texts.
    m_file.write([notes = m_notes] {
        QJsonObject object;
        for (auto it = notes.constBegin(); it != notes.constEnd(); ++it)
            object.insert(it.key(), it.value());
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    });
}
