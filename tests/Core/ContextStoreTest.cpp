/*
 * Checks that snapshots, keyed by mode ID, survive the trip to a JSON file and back, and pins down
 * the file's form and what becomes of bad data. Some tests go through a store on a path in a
 * temporary folder: write, then flush or destroy the store, then read the raw bytes or load them
 * again. The others call the static encode and decode on bytes alone, with no file involved. Each
 * test builds its own data, so none depends on another having run.
 */
#include "Pelorin/Core/ContextStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

using Snapshot = ModeContext::Snapshot;
using Snapshots = ContextStore::Snapshots;

// The note, documents and pages stay unset, so a test adds just the parts it is about.
Snapshot makeSnapshot(const QString& modeID)
{
    Snapshot snapshot;
    snapshot.modeID = modeID;
    // The milliseconds aren't zero, so a store that cut off the fraction of a second would fail
    // both the round trip and the savedAt check.
    snapshot.savedAt = QDateTime(QDate(2026, 3, 2), QTime(9, 0, 12, 345), QTimeZone::utc());
    snapshot.apps = {QStringLiteral("editor")};
    snapshot.titles = {QStringLiteral("Editor: Draft")};
    return snapshot;
}

// A short write counts as a failure too. The file closes as the QFile goes out of scope, so the
// bytes are there for a store to read once this returns.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that can't be opened reads the same as an empty one, so callers look for bytes that
// aren't empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ContextStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void snapshotsReadBackAsTheyWereWritten();
    void theFileIsCompactWithSlashesEscapedAndANoteOnlyWhenThereIsOne();
    void aMissingOrNullNoteReadsAsNone();
    void aBadSnapshotIsSkipped_data();
    void aBadSnapshotIsSkipped();
    void anUnreadableFileIsSetAsideBeforeTheNextWrite();
    void theFileIsTheUsersAloneAndMadeWithItsFolder();
};

void ContextStoreTest::snapshotsReadBackAsTheyWereWritten()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Contexts.json"));
    Snapshot writing = makeSnapshot(QStringLiteral("writing"));
    writing.note = QStringLiteral("Drafting the \"launch\" post — naïve \\ café");
    writing.documents = {
        {QStringLiteral("editor"), QUrl::fromLocalFile(QStringLiteral("/home/u/My Draft.txt"))}};
    writing.pages = {{QUrl(QStringLiteral("https://docs.test/a?b=1#c")),
                      QStringLiteral("Quotes \" and \\ and 日本")},
                     {QUrl(QStringLiteral("https://docs.test/")), QString()}};
    writing.titles.append(QStringLiteral("Page: Quotes \" and \\ and 日本"));
    Snapshot social = makeSnapshot(QStringLiteral("social"));
    social.note = QString(); // an empty note is still a note
    const Snapshots snapshots{{writing.modeID, writing}, {social.modeID, social}};
    {
        // Nothing flushes here: the read below finds the file only if the write has reached the
        // disk by the time this store is destroyed.
        ContextStore store(path);
        store.write(snapshots);
    }
    // The document is kept as a URL, with the space in its name percent-encoded, not as a plain
    // path.
    QVERIFY(readFile(path).contains("My%20Draft.txt"));
    ContextStore store(path);
    QCOMPARE(store.load(), snapshots);

    // A store emptied by offers is an empty object.
    store.write({});
    // This store is still alive, so the write must be flushed before the file is read.
    store.flush();
    QCOMPARE(readFile(path), QByteArray("{}"));
}

void ContextStoreTest::theFileIsCompactWithSlashesEscapedAndANoteOnlyWhenThereIsOne()
{
    Snapshot snapshot = makeSnapshot(QStringLiteral("writing"));
    snapshot.pages = {{QUrl(QStringLiteral("https://docs.test/a")), QStringLiteral("é")}};
    const QByteArray bytes = ContextStore::encode({{snapshot.modeID, snapshot}});
    QVERIFY(!bytes.contains('\n'));
    QVERIFY(bytes.contains(R"({"writing":{)"));
    // The backslashes are literal in a raw string. Qt's own JSON writer leaves slashes bare, so
    // encoding with it alone would fail here.
    QVERIFY(bytes.contains(R"("https:\/\/docs.test\/a")"));
    QVERIFY(bytes.contains("\xc3\xa9")); // unescaped UTF-8
    QVERIFY(!bytes.contains("\"note\""));
    // From 2001-01-01 to 2026-03-02 is 9191 days, or 794102400 seconds; 09:00:12.345 adds
    // 32412.345.
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    // Seconds since 2001-01-01 UTC, with the fraction.
    QCOMPARE(object.value(QStringLiteral("writing"))
                 .toObject()
                 .value(QStringLiteral("savedAt"))
                 .toDouble(),
             794134812.345);
}

void ContextStoreTest::aMissingOrNullNoteReadsAsNone()
{
    // "a" has an explicit null and "b" has no note key at all. "b" also carries a key the decoder
    // doesn't know, which must not cost it its place.
    const QByteArray data = R"({"a":{"modeID":"a","savedAt":1.5,"note":null,"apps":[],
        "documents":[],"pages":[],"titles":[]},"b":{"modeID":"b","savedAt":2,"apps":[],
        "documents":[],"pages":[],"titles":[],"unknown":1}})";
    const std::optional<Snapshots> snapshots = ContextStore::decode(data);
    QVERIFY(snapshots);
    // The size is checked first because value() gives a default snapshot for a missing key, and
    // its note is none as well: the note checks would pass without anything having been decoded.
    QCOMPARE(snapshots->size(), 2);
    QCOMPARE(snapshots->value(QStringLiteral("a")).note, std::nullopt);
    QCOMPARE(snapshots->value(QStringLiteral("b")).note, std::nullopt);
    QCOMPARE(snapshots->value(QStringLiteral("a")).savedAt,
             QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), QTimeZone::utc()));
}

void ContextStoreTest::aBadSnapshotIsSkipped_data()
{
    // Each row is one JSON value that is wrong in a single way, to be placed beside a good
    // snapshot.
    QTest::addColumn<QByteArray>("bad");
    QTest::newRow("no titles") << QByteArray(
        R"({"modeID":"x","savedAt":1,"apps":[],"documents":[],"pages":[]})");
    QTest::newRow("a date as text") << QByteArray(
        R"({"modeID":"x","savedAt":"today","apps":[],"documents":[],"pages":[],"titles":[]})");
    QTest::newRow("a page without an address")
        << QByteArray(R"({"modeID":"x","savedAt":1,"apps":[],"documents":[],)"
                      R"("pages":[{"title":"t"}],"titles":[]})");
    // The bracket that opens the IPv6 host is never closed, so QUrl can't parse it. Having some
    // text under "url" is not enough.
    QTest::newRow("an address that isn't one")
        << QByteArray(R"({"modeID":"x","savedAt":1,"apps":[],"documents":[],)"
                      R"("pages":[{"url":"http://[::1","title":"t"}],"titles":[]})");
    // A null note is accepted, but a note of another type spoils the whole snapshot.
    QTest::newRow("a number for a note") << QByteArray(
        R"({"modeID":"x","savedAt":1,"note":3,"apps":[],"documents":[],"pages":[],"titles":[]})");
    QTest::newRow("not an object") << QByteArray("[1]");
}

void ContextStoreTest::aBadSnapshotIsSkipped()
{
    QFETCH(QByteArray, bad);
    const Snapshot good = makeSnapshot(QStringLiteral("good"));
    QJsonObject object =
        QJsonDocument::fromJson(ContextStore::encode({{good.modeID, good}})).object();
    // The brackets let a row of any JSON type be parsed and taken out as one value: "[1]" becomes
    // "[[1]]", whose first element is the array [1]. The key "bad" sorts before "good", so the
    // decoder has to carry on past it.
    object.insert(QStringLiteral("bad"), QJsonDocument::fromJson("[" + bad + "]").array().first());
    int skipped = 0;
    const std::optional<Snapshots> snapshots =
        ContextStore::decode(QJsonDocument(object).toJson(), &skipped);
    QVERIFY(snapshots);
    QCOMPARE(snapshots->keys(), QStringList{good.modeID});
    QCOMPARE(snapshots->value(good.modeID), good);
    QCOMPARE(skipped, 1);
}

void ContextStoreTest::anUnreadableFileIsSetAsideBeforeTheNextWrite()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Contexts.json"));
    // Cut off inside a string, so the document as a whole is not valid JSON.
    const QByteArray damaged("{\"writing\": {\"modeID\": \"wri");
    QVERIFY(writeFile(path, damaged));
    ContextStore store(path);
    QVERIFY(store.load().isEmpty());
    const Snapshot snapshot = makeSnapshot(QStringLiteral("social"));
    store.write({{snapshot.modeID, snapshot}});
    store.flush();

    // The pattern needs a dot after "json", so it matches the file set aside but not the new
    // Contexts.json.
    const QStringList aside = QDir(folder.path()).entryList({QStringLiteral("Contexts.json.*")});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readFile(folder.filePath(aside.first())), damaged);
    QCOMPARE(ContextStore(path).load().keys(), QStringList{snapshot.modeID});
}

void ContextStoreTest::theFileIsTheUsersAloneAndMadeWithItsFolder()
{
    QTemporaryDir folder;
    // The Pelorin folder doesn't exist yet; the write has to make it.
    const QString path = folder.filePath(QStringLiteral("Pelorin/Contexts.json"));
    ContextStore store(path);
    QVERIFY(store.load().isEmpty()); // no file: nothing, silently
    store.write({});
    store.flush();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
        | QFileDevice::ExeOther;
    QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
    // A missing file has no permission bits and would pass the check above, so this one also
    // proves that the file was made.
    QVERIFY(QFile::permissions(path) & QFileDevice::WriteOwner);
}

QTEST_GUILESS_MAIN(ContextStoreTest)
#include "ContextStoreTest.moc"
