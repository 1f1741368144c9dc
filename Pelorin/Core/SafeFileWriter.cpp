/*
 * Reads a JSON file under a size limit and replaces files atomically on a worker queue. Each write
 * posts one job, which first moves an unreadable old file aside if that was asked for, then
 * encodes the contents and saves them. The set-aside flag is shared between the writer and its
 * jobs, so after a failed rename the next write tries again. Destruction waits for the queue.
 */
#include "Pelorin/Core/SafeFileWriter.h"

#include "Pelorin/Platform/ApplicationSupport.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

SafeFileWriter::SafeFileWriter(QString path, QString queueLabel, QString what,
                               Category category)
    : m_path(std::move(path)),
      m_queueLabel(std::move(queueLabel)),
      m_what(std::move(what)),
      m_category(category)
{
}

SafeFileWriter::~SafeFileWriter()
{
    flush();
}

SafeFileWriter::Read SafeFileWriter::read(const QString& path, qint64 largest)
{
    Read result;
    QFile file(path);
    if (!file.exists()) {
        result.missing = true;
        return result;
    }
    // `missing` stays false and no document is set, which is how a caller tells an unreadable file
    // from an absent one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > largest)
        return result;
    const QByteArray data = file.read(largest);
    if (file.error() != QFileDevice::NoError)
        return result;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error == QJsonParseError::NoError)
        result.document = document;
    return result;
}

void SafeFileWriter::setAsideFirst()
{
    *m_setAside = true;
}

void SafeFileWriter::write(const QByteArray& bytes)
{
    write([bytes] { return bytes; });
}

void SafeFileWriter::write(std::function<QByteArray()> encode)
{
    if (m_path.isEmpty())
        return;
    // The job holds copies and the shared flag, nothing of the writer itself; the flag is read
    // when the job runs, not when it is posted.
    queue().post([path = m_path, encode = std::move(encode), what = m_what, setAside = m_setAside,
                  category = m_category] {
        if (*setAside && QFileInfo::exists(path)) {
            const QString aside = ApplicationSupport::asideName(path);
            if (!QFile::rename(path, aside)) {
                // Never over a file that may still hold the user's data; the next write tries
                // again.
                qCWarning(category).noquote()
                    << "The unreadable" << what
                    << "could not be set aside; changes are kept only until Pelorin quits";
                return;
            }
            qCWarning(category).noquote()
                << "The unreadable" << what << "was set aside as" << Log::priv(aside);
        }
        *setAside = false;
        const QByteArray bytes = encode();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        // A failed open, a short write or a failed commit leaves the old file as it was, since
        // QSaveFile replaces it only on commit.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            qCWarning(category).noquote()
                << "Could not write the" << what << Log::priv(file.errorString());
    });
}

SerialQueue& SafeFileWriter::queue()
{
    if (!m_queue)
        m_queue = std::make_unique<SerialQueue>(m_queueLabel);
    return *m_queue;
}

void SafeFileWriter::flush()
{
    if (m_queue)
        m_queue->waitForIdle();
}
