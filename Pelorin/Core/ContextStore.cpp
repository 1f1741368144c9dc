/*
 * Turns mode snapshots into compact JSON and back, and keeps them in one file on disk. Loading
 * reads and decodes on the caller's thread; writing encodes there too, then hands the finished
 * bytes to a worker queue. Loading belongs before the first write, because it moves a damaged file
 * out of the way or, failing that, sets the flag that turns later writes into no-ops. Decoding is
 * strict within a snapshot, where one bad field rejects it, and lenient between snapshots, where
 * the rest survive.
 */
#include "Pelorin/Core/ContextStore.h"

#include "Pelorin/Platform/ApplicationSupport.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTimeZone>

PELORIN_LOGGING_CATEGORY(lcContextStore, "ModeContext")

namespace {

using Snapshot = ModeContext::Snapshot;

// Dates are kept as seconds since 1 January 2001, 00:00 UTC.
qint64 referenceMSecs()
{
    // Worked out once, on the first call. The explicit UTC zone keeps the machine's local zone
    // from shifting saved times.
    static const qint64 reference =
        QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    return reference;
}

QJsonArray strings(const QStringList& list)
{
    QJsonArray array;
    for (const QString& text : list)
        array.append(text);
    return array;
}

QJsonObject toJson(const Snapshot& snapshot)
{
    QJsonObject object;
    object.insert(QStringLiteral("modeID"), snapshot.modeID);
    // The subtraction is done in whole milliseconds and only the result becomes a fraction: 1500
    // ms after the reference is stored as 1.5.
    object.insert(QStringLiteral("savedAt"),
                  double(snapshot.savedAt.toMSecsSinceEpoch() - referenceMSecs()) / 1000.0);
    // No note leaves the key out, while an empty note is written as an empty string, so the two
    // stay distinct when read back.
    if (snapshot.note)
        object.insert(QStringLiteral("note"), *snapshot.note);
    object.insert(QStringLiteral("apps"), strings(snapshot.apps));
    QJsonArray documents;
    for (const Snapshot::Document& document : snapshot.documents)
        documents.append(
            QJsonObject{{QStringLiteral("bundleID"), document.bundleID},
                        {QStringLiteral("url"), QString::fromUtf8(document.url.toEncoded())}});
    object.insert(QStringLiteral("documents"), documents);
    QJsonArray pages;
    for (const Snapshot::Page& page : snapshot.pages)
        pages.append(QJsonObject{{QStringLiteral("url"), QString::fromUtf8(page.url.toEncoded())},
                                 {QStringLiteral("title"), page.title}});
    object.insert(QStringLiteral("pages"), pages);
    object.insert(QStringLiteral("titles"), strings(snapshot.titles));
    return object;
}

// A missing key and a value of another type both give none.
std::optional<QString> string(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// One item that isn't a string rejects the whole list; an empty array is a valid, empty list.
std::optional<QStringList> stringList(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

std::optional<QUrl> url(const QJsonObject& object)
{
    const std::optional<QString> text = string(object, QStringLiteral("url"));
    if (!text)
        return std::nullopt;
    // Strict mode refuses a malformed address instead of repairing it, which suits the encoded
    // form that toJson writes.
    const QUrl url(*text, QUrl::StrictMode);
    return url.isValid() && !url.isEmpty() ? std::optional(url) : std::nullopt;
}

std::optional<Snapshot> snapshotFromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    Snapshot snapshot;
    const std::optional<QString> modeID = string(object, QStringLiteral("modeID"));
    const QJsonValue savedAt = object.value(QStringLiteral("savedAt"));
    const std::optional<QStringList> apps = stringList(object, QStringLiteral("apps"));
    const std::optional<QStringList> titles = stringList(object, QStringLiteral("titles"));
    const QJsonValue documents = object.value(QStringLiteral("documents"));
    const QJsonValue pages = object.value(QStringLiteral("pages"));
    if (!modeID || !savedAt.isDouble() || !apps || !titles || !documents.isArray()
        || !pages.isArray())
        return std::nullopt;
    const double seconds = savedAt.toDouble();
    // Far outside any real date: not a snapshot this program wrote.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e11)
        return std::nullopt;
    snapshot.modeID = *modeID;
    // The bound above keeps the product within 1e14, well inside qint64. Rounding matters because
    // seconds * 1000 can land just under the whole millisecond: 1.005 must give 1005, not 1004.
    snapshot.savedAt = QDateTime::fromMSecsSinceEpoch(referenceMSecs() + qRound64(seconds * 1000),
                                                      QTimeZone::utc());
    // A missing or null note means no note; a value of any other type, such as a number, rejects
    // the snapshot.
    const QJsonValue note = object.value(QStringLiteral("note"));
    if (note.isString())
        snapshot.note = note.toString();
    else if (!note.isUndefined() && !note.isNull())
        return std::nullopt;
    snapshot.apps = *apps;
    snapshot.titles = *titles;
    for (const QJsonValue& item : documents.toArray()) {
        // toObject() gives an empty object for an item that isn't one, so the lookups below are
        // harmless before the isObject() check.
        const QJsonObject document = item.toObject();
        const std::optional<QString> bundleID = string(document, QStringLiteral("bundleID"));
        const std::optional<QUrl> location = url(document);
        if (!item.isObject() || !bundleID || !location)
            return std::nullopt;
        snapshot.documents.append({*bundleID, *location});
    }
    for (const QJsonValue& item : pages.toArray()) {
        const QJsonObject page = item.toObject();
        const std::optional<QString> title = string(page, QStringLiteral("title"));
        const std::optional<QUrl> location = url(page);
        if (!item.isObject() || !title || !location)
            return std::nullopt;
        snapshot.pages.append({*location, *title});
    }
    return snapshot;
}

} // namespace

ContextStore::ContextStore(const QString& path) : m_path(path) {}

// Defined here because the header only declares SerialQueue, and unique_ptr needs the complete
// type to delete it.
ContextStore::~ContextStore() = default; // the queue finishes its writes as it goes

QByteArray ContextStore::encode(const Snapshots& snapshots)
{
    // QJsonObject keeps its keys sorted, so the hash's arbitrary order never reaches the file.
    QJsonObject object;
    for (auto it = snapshots.constBegin(); it != snapshots.constEnd(); ++it)
        object.insert(it.key(), toJson(*it));
    // Slashes escaped, as the file has always had them; a slash only ever stands in a string.
    return QJsonDocument(object).toJson(QJsonDocument::Compact).replace("/", "\\/");
}

std::optional<ContextStore::Snapshots> ContextStore::decode(const QByteArray& data, int* skipped)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // None is not the same as an empty result: "{}" decodes to no snapshots, whereas broken JSON
    // or a top-level array gives none, which makes load() set the file aside. `skipped` is left
    // untouched in that case.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    Snapshots snapshots;
    int bad = 0;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (const std::optional<Snapshot> snapshot = snapshotFromJson(it.value()))
            snapshots.insert(it.key(), *snapshot);
        else
            ++bad;
    }
    if (skipped)
        *skipped = bad;
    return snapshots;
}

ContextStore::Snapshots ContextStore::load()
{
    if (m_path.isEmpty())
        return {};
    QFile file(m_path);
    // A missing file is an ordinary empty start and must not reach the set-aside path below.
    if (!file.exists())
        return {};
    // Stays none if opening, reading or decoding fails, so one check below covers all three.
    std::optional<Snapshots> snapshots;
    int skipped = 0;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        // readAll() returns whatever it got before an error, so partial data must be ruled out
        // here.
        if (file.error() == QFileDevice::NoError)
            snapshots = decode(data, &skipped);
        // Closed before the rename below, which some platforms refuse for an open file.
        file.close();
    }
    if (!snapshots) {
        // Kept beside the new file rather than overwritten as if empty.
        const QString aside = ApplicationSupport::asideName(m_path);
        // QFile::rename never replaces an existing file, so a taken name also ends in the else
        // branch.
        if (QFile::rename(m_path, aside)) {
            qCWarning(lcContextStore)
                << "The mode contexts file could not be read; it was set aside as"
                << Log::priv(aside);
        } else {
            m_unwritable = true;
            qCWarning(lcContextStore) << "The mode contexts file could not be read nor set aside;"
                                         " contexts are kept only until Pelorin quits";
        }
        return {};
    }
    if (skipped > 0)
        qCWarning(lcContextStore) << "Skipped" << skipped << "unreadable mode contexts";
    return *snapshots;
}

void ContextStore::write(const Snapshots& snapshots)
{
    if (m_path.isEmpty() || m_unwritable)
        return;
    // Encoded before posting, so the worker holds its own bytes and path and touches neither the
    // caller's map nor this object.
    const QByteArray bytes = encode(snapshots);
    // The queue is made on the first write; a run that only loads never creates one.
    if (!m_queue)
        m_queue = std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.modecontext"));
    m_queue->post([path = m_path, bytes] {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // QSaveFile writes to a temporary file and replaces the real one only on commit, so a
        // failure midway leaves the previous contents whole.
        QSaveFile file(path);
        // The order counts: permissions are narrowed before any bytes go in, and a short write
        // stops the chain before commit.
        const bool written = file.open(QIODevice::WriteOnly)
            && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            && file.write(bytes) == bytes.size() && file.commit();
        if (!written)
            qCWarning(lcContextStore)
                << "Could not write the mode contexts file:" << Log::priv(file.errorString());
    });
}

void ContextStore::flush()
{
    // No queue means nothing was ever posted, so there is nothing to wait for.
    if (m_queue)
        m_queue->waitForIdle();
}
