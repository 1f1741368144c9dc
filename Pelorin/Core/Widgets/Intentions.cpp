/*
 * Keeps one current intention per mode and a list of finished ones in memory, with a JSON file as
 * their copy on disk. The constructor reads the file once through load(); after that memory leads,
 * and set() and complete() change it, emit their signals and call save(). save() builds the whole
 * document on the calling thread and posts it to a queue made at the first write. The shared
 * m_setAside flag carries the news of an unreadable file from load() to that queue's jobs.
 */
#include "Pelorin/Core/Widgets/Intentions.h"

#include "Pelorin/Models/Mode.h"
#include "Pelorin/Platform/ApplicationSupport.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

PELORIN_LOGGING_CATEGORY(lcIntentions, "Intentions")

namespace {

// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr qint64 referenceDate = 978307200;

// Refuses anything but a finite number, so llround() in fromDateNumber() gets no NaN or infinity
// from the file.
std::optional<QDateTime> dateMember(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return Intentions::fromDateNumber(value.toDouble());
}

// Keeps a missing or wrongly typed member apart from an empty text; toString() alone would make
// them look alike.
std::optional<QString> textMember(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

Intentions::Intentions(Clock& clock, const QString& path, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_path(path.isEmpty() ? ApplicationSupport::filePath(QStringLiteral("Intentions.json"))
                            : path)
{
    load();
}

Intentions::~Intentions()
{
    // Without a queue nothing was ever saved, so there is nothing to wait for.
    if (m_queue)
        m_queue->waitForIdle();
}

// Milliseconds stay as the fraction: 978307201500 ms since 1970 gives 978307201.5 - 978307200 =
// 1.5. Dates before 2001 come out negative.
double Intentions::dateNumber(const QDateTime& date)
{
    return date.toMSecsSinceEpoch() / 1000.0 - double(referenceDate);
}

// The inverse of dateNumber(): 1.5 becomes 978307201500 ms. It rounds because a double may land
// just below the whole millisecond, and cutting it off would lose one. The result is in local
// time, so its date() is the user's calendar day.
QDateTime Intentions::fromDateNumber(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((seconds + referenceDate) * 1000)))
        .toLocalTime();
}

void Intentions::load()
{
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    if (!file.exists())
        return; // nothing set yet
    QJsonParseError error{};
    QJsonDocument document;
    // A failure to open or read is turned into a parse error, so it takes the same path below as
    // broken JSON.
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        if (file.error() == QFileDevice::NoError)
            document = QJsonDocument::fromJson(data, &error);
        else
            error.error = QJsonParseError::IllegalValue;
    } else {
        error.error = QJsonParseError::IllegalValue;
    }
    // Valid JSON with another root, such as an array, is refused too, and so is an empty file.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // Kept as it is until the first change, which puts it aside rather than over it.
        *m_setAside = true;
        qCWarning(lcIntentions) << "The intentions file could not be read; it is set aside at the"
                                   " first change";
        return;
    }

    const QJsonObject root = document.object();
    int skipped = 0;
    // toObject() gives an empty object for a wrong type, so a bad "current" doesn't keep "done"
    // from being read.
    const QJsonObject current = root.value(QStringLiteral("current")).toObject();
    for (auto it = current.constBegin(); it != current.constEnd(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const std::optional<QString> text = textMember(entry, QStringLiteral("text"));
        const std::optional<QDateTime> since = dateMember(entry, QStringLiteral("since"));
        // An entry counts only when whole. A skipped one never reaches memory, so the next save()
        // writes the file without it.
        if (!text || text->trimmed().isEmpty() || !since) {
            ++skipped;
            continue;
        }
        m_current.insert(it.key(), Intention{*text, *since});
    }
    const QDate today = m_clock.now().date();
    const QJsonArray done = root.value(QStringLiteral("done")).toArray();
    for (const QJsonValue& value : done) {
        const QJsonObject entry = value.toObject();
        const std::optional<QString> text = textMember(entry, QStringLiteral("text"));
        const std::optional<QString> mode = textMember(entry, QStringLiteral("mode"));
        const std::optional<QDateTime> at = dateMember(entry, QStringLiteral("at"));
        // A missing modeID is no reason to skip an entry; it is simply stored as none.
        if (!text || !mode || !at) {
            ++skipped;
            continue;
        }
        // Earlier days are dropped; the file keeps them until the next save.
        if (at->date() == today)
            m_done.append(Done{*text, *mode, *at, textMember(entry, QStringLiteral("modeID"))});
    }
    if (skipped > 0)
        qCWarning(lcIntentions) << "Skipped" << skipped
                                << "unreadable entries of the intentions file";
}

std::optional<Intentions::Intention> Intentions::intention(const QString& modeID) const
{
    const auto found = m_current.constFind(modeID);
    if (found == m_current.constEnd())
        return std::nullopt;
    return *found;
}

void Intentions::set(const QString& text, const QString& modeID)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        // remove() returns how many entries went, so clearing a mode that has no intention emits
        // nothing, though save() below still runs.
        if (m_current.remove(modeID) > 0)
            Q_EMIT currentChanged();
    } else {
        m_current.insert(modeID, Intention{trimmed, m_clock.now()});
        Q_EMIT currentChanged();
    }
    save();
}

void Intentions::complete(const Mode& mode)
{
    const auto found = m_current.constFind(mode.id);
    if (found == m_current.constEnd())
        return;
    // Copied first, because erase() destroys the entry `found` points to.
    const QString text = found->text;
    m_current.erase(found);
    // Starting from doneToday() and not from m_done drops the earlier days, so the list doesn't
    // grow from day to day.
    QList<Done> done = doneToday();
    done.append(Done{text, mode.name, m_clock.now(), mode.id});
    m_done = done;
    // Both members are final before either signal goes out, so a directly connected slot never
    // finds the intention in both places or in neither.
    Q_EMIT currentChanged();
    Q_EMIT doneChanged();
    save();
}

// The day is tested at each call because nothing trims m_done at midnight: an entry finished at
// 23:50 is still in it at 00:10 but is no longer returned.
QList<Intentions::Done> Intentions::doneToday() const
{
    const QDate today = m_clock.now().date();
    QList<Done> result;
    for (const Done& done : m_done) {
        if (done.at.toLocalTime().date() == today)
            result.append(done);
    }
    return result;
}

void Intentions::save()
{
    if (m_path.isEmpty())
        return;
    QJsonObject current;
    for (auto it = m_current.constBegin(); it != m_current.constEnd(); ++it) {
        current.insert(it.key(),
                       QJsonObject{{QStringLiteral("text"), it->text},
                                   {QStringLiteral("since"), dateNumber(it->since)}});
    }
    QJsonArray done;
    for (const Done& entry : std::as_const(m_done)) {
        QJsonObject object{{QStringLiteral("text"), entry.text},
                           {QStringLiteral("mode"), entry.mode},
                           {QStringLiteral("at"), dateNumber(entry.at)}};
        if (entry.modeID)
            object.insert(QStringLiteral("modeID"), *entry.modeID);
        done.append(object);
    }
    // Each write holds the full state, not a difference, so the next successful one makes good a
    // write that failed.
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("current"), current},
                                                       {QStringLiteral("done"), done}})
                                 .toJson(QJsonDocument::Compact);

    if (!m_queue)
        m_queue = std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.intentions"));
    // The job has its own copies of the path and the bytes and shares only the atomic flag, so the
    // members may change while it runs.
    m_queue->post([path = m_path, bytes, setAside = m_setAside] {
        // If the unreadable file has gone in the meantime there is nothing to rename, and the flag
        // is just cleared.
        if (*setAside && QFileInfo::exists(path)) {
            const QString aside = ApplicationSupport::asideName(path);
            if (!QFile::rename(path, aside)) {
                // Never over a file that may still hold the user's intentions; the next change
                // tries again.
                qCWarning(lcIntentions) << "The unreadable intentions file could not be set aside;"
                                           " the change is kept only until Pelorin quits";
                return;
            }
            qCWarning(lcIntentions)
                << "The unreadable intentions file was set aside as" << Log::priv(aside);
        }
        *setAside = false;
        // QSaveFile doesn't create missing folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        // QSaveFile replaces the target only in commit(). After a short write the test stops
        // before commit(), and the old file stays as it was.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            qCWarning(lcIntentions)
                << "Could not write the intentions file:" << Log::priv(file.errorString());
    });
}

void Intentions::flush()
{
    if (m_queue)
        m_queue->waitForIdle();
}
