#include "Pelorin/Core/Widgets/QuickNotes.h"

#include "Pelorin/Platform/ApplicationSupport.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalBlocker>

PELORIN_LOGGING_CATEGORY(lcQuickNotes, "QuickNotes")

struct QuickNotes::Stored {
    bool unreadable = false;
    QHash<QString, QString> notes;
    QHash<QString, qsizetype> sizes;
    qsizetype bytes = 2;
};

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
    if (m_saveWaiting) {
        // The edit waits for the file's notes: they are read once the worker is idle, and
        // merged and written here.
        m_file.flush();
        const QSignalBlocker quiet(this);
        received();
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
    if (!m_loaded)
        return then <= now;
    return then <= now || m_storedBytes - now + then <= largestFile;
}

bool QuickNotes::set(const QString& text, const QString& modeID)
{
    if (!takes(text, modeID)) {
        qCWarning(lcQuickNotes) << "An edit was refused: the notes would no longer fit their file";
        return false;
    }
    if (!m_loaded)
        m_editedEarly.insert(modeID);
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
    if (m_file.path().isEmpty()) {
        m_loaded = true;
        return;
    }
    // On the file's own worker, so that every write comes after it.
    m_stored = std::make_shared<Stored>();
    m_file.queue().run<bool>(
        [path = m_file.path(), stored = m_stored] {
            *stored = read(path);
            return true;
        },
        this, [this](bool) { received(); });
}

QuickNotes::Stored QuickNotes::read(const QString& path)
{
    Stored stored;
    const SafeFileWriter::Read file = SafeFileWriter::read(path, largestFile);
    if (file.missing)
        return stored; // no note yet
    const std::optional<QHash<QString, QString>> notes =
        file.document ? storedNotes(*file.document) : std::nullopt;
    if (!notes) {
        stored.unreadable = true;
        return stored;
    }
    stored.notes = *notes;
    for (auto it = stored.notes.constBegin(); it != stored.notes.constEnd(); ++it) {
        const qsizetype size = storedSize(it.key(), it.value());
        stored.sizes.insert(it.key(), size);
        stored.bytes += size;
    }
    return stored;
}

void QuickNotes::received()
{
    if (m_loaded)
        return;
    m_loaded = true;
    const std::shared_ptr<Stored> stored = std::exchange(m_stored, nullptr);
    if (stored->unreadable) {
        // Kept as it is until the first edit, which puts it aside rather than over it.
        m_file.setAsideFirst();
        m_unreadable = true;
        qCWarning(lcQuickNotes) << "The notes file could not be read; it is set aside at the"
                                   " first edit";
    } else {
        // An edit made before the file's notes came stands for its mode's note.
        for (const QString& mode : std::as_const(m_editedEarly)) {
            stored->bytes -= stored->sizes.value(mode);
            stored->notes.remove(mode);
            stored->sizes.remove(mode);
            if (const auto kept = m_notes.constFind(mode); kept != m_notes.constEnd()) {
                const qsizetype size = m_storedSizes.value(mode);
                stored->notes.insert(mode, *kept);
                stored->sizes.insert(mode, size);
                stored->bytes += size;
            }
        }
        m_notes = std::move(stored->notes);
        m_storedSizes = std::move(stored->sizes);
        m_storedBytes = stored->bytes;
    }
    m_editedEarly.clear();
    Q_EMIT notesChanged();
    if (std::exchange(m_saveWaiting, false))
        save();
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
    // Written over the file only with its notes in.
    if (!m_loaded) {
        m_saveWaiting = true;
        return;
    }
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
