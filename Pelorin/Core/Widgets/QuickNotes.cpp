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

void QuickNotes::set(const QString& text, const QString& modeID)
{
    if (text.isEmpty())
        m_notes.remove(modeID);
    else
        m_notes.insert(modeID, text);
    Q_EMIT notesChanged();

    const QPointer<QuickNotes> self(this);
    m_pendingSave = m_clock.after(saveDelay, [self] {
        if (!self)
            return;
        // Dropping the handle inside its own action is allowed.
        self->m_pendingSave.reset();
        self->save();
    });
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
