#include "Pelorin/Core/Widgets/QuickNotes.h"

#include "Pelorin/Platform/ApplicationSupport.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>

PELORIN_LOGGING_CATEGORY(lcQuickNotes, "QuickNotes")

namespace {

// The most of the file that is read: far more than any number of notes typed by hand.
constexpr qint64 largestFile = 16 * 1024 * 1024;

} // namespace

QuickNotes::QuickNotes(Clock& clock, const QString& path, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_path(path.isEmpty() ? ApplicationSupport::filePath(QStringLiteral("Notes.json")) : path)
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
    if (m_queue)
        m_queue->waitForIdle();
}

void QuickNotes::load()
{
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    if (!file.exists())
        return; // no note yet
    bool readable = false;
    QJsonDocument document;
    if (file.open(QIODevice::ReadOnly) && file.size() <= largestFile) {
        const QByteArray data = file.read(largestFile);
        QJsonParseError error{};
        if (file.error() == QFileDevice::NoError)
            document = QJsonDocument::fromJson(data, &error);
        readable = error.error == QJsonParseError::NoError && document.isObject();
    }
    QHash<QString, QString> notes;
    if (readable) {
        const QJsonObject object = document.object();
        for (auto it = object.constBegin(); it != object.constEnd() && readable; ++it) {
            if (!it.value().isString())
                readable = false;
            else if (!it.value().toString().isEmpty())
                notes.insert(it.key(), it.value().toString());
        }
    }
    if (!readable) {
        // Kept as it is until the first edit, which puts it aside rather than over it.
        *m_setAside = true;
        qCWarning(lcQuickNotes) << "The notes file could not be read; it is set aside at the"
                                   " first edit";
        return;
    }
    m_notes = notes;
}

void QuickNotes::save()
{
    if (m_path.isEmpty())
        return;
    QJsonObject object;
    for (auto it = m_notes.constBegin(); it != m_notes.constEnd(); ++it)
        object.insert(it.key(), it.value());
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);

    if (!m_queue)
        m_queue = std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.notes"));
    m_queue->post([path = m_path, bytes, setAside = m_setAside] {
        if (*setAside && QFileInfo::exists(path)) {
            const QString aside = ApplicationSupport::asideName(path);
            if (!QFile::rename(path, aside)) {
                // Never over a file that may still hold the user's notes; the next edit tries
                // again.
                qCWarning(lcQuickNotes) << "The unreadable notes file could not be set aside;"
                                           " the notes are kept only until Pelorin quits";
                return;
            }
            qCWarning(lcQuickNotes)
                << "The unreadable notes file was set aside as" << Log::priv(aside);
        }
        *setAside = false;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            qCWarning(lcQuickNotes)
                << "Could not write the notes file:" << Log::priv(file.errorString());
    });
}
