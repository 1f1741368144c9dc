/*
 * Exercises a key-value store kept as a JSON file: typed reads, when changes reach the disk, what
 * happens to a damaged file, and who may read the result. Most tests write through one store, let
 * sync() or its destruction put the values on disk, then open a second store on the same path, so
 * that they check the file and not the first store's memory. Each test that touches the disk has
 * its own temporary folder, so the tests share no files.
 */
#include "Pelorin/Platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

class DefaultsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typedReadsTellAbsentFromWrongType();
    void dataRoundTrips_data();
    void dataRoundTrips();
    void valuesSurviveARestart();
    void laterChangesWaitForTheNextWrite();
    void damagedFileIsSetAsideNotOverwritten();
    void memoryOnlyWritesNothing();
    void changedIsEmittedOnlyForRealChanges();
    void theFileAndItsFolderAreTheUsersAlone();
    void writingLeavesAPrivateFolderUntouched();
};

void DefaultsTest::typedReadsTellAbsentFromWrongType()
{
    // A store without a path lives in memory, which is enough here as only the typed reads matter.
    Defaults d{QString()};
    d.setString(QStringLiteral("text"), QStringLiteral("hello"));
    d.setNumber(QStringLiteral("fraction"), 2.5);
    d.setInteger(QStringLiteral("whole"), 2048);
    d.setBool(QStringLiteral("flag"), true);

    QVERIFY(!d.contains(QStringLiteral("missing")));
    QCOMPARE(d.boolValue(QStringLiteral("missing")), std::nullopt);
    QVERIFY(d.contains(QStringLiteral("text")));
    QCOMPARE(d.boolValue(QStringLiteral("text")), std::nullopt);
    QCOMPARE(d.integerValue(QStringLiteral("text")), std::nullopt);
    QCOMPARE(d.stringValue(QStringLiteral("text")), QStringLiteral("hello"));
    // A number with a fraction is no integer: 2.5 gives nothing rather than a silent 2, while the
    // next line still reads it as a number.
    QCOMPARE(d.integerValue(QStringLiteral("fraction")), std::nullopt);
    QCOMPARE(d.numberValue(QStringLiteral("fraction")), 2.5);
    QCOMPARE(d.integerValue(QStringLiteral("whole")), 2048);
    QCOMPARE(d.boolValue(QStringLiteral("flag")), true);
    // Text doesn't pass for data either, so a caller can't take a string for bytes it once stored.
    QCOMPARE(d.dataValue(QStringLiteral("text")), std::nullopt);
    QCOMPARE(d.stringValue(QStringLiteral("flag")), std::nullopt);

    d.remove(QStringLiteral("text"));
    QVERIFY(!d.contains(QStringLiteral("text")));
}

void DefaultsTest::dataRoundTrips_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("json object") << QByteArray(R"({"key":"F","keyCode":102,"modifiers":2048})");
    QTest::newRow("json null") << QByteArray("null");
    QTest::newRow("json with spaces") << QByteArray(R"({ "a" : 1 })");
    // The length is given because the first byte is zero: without it the constructor would stop
    // there and yield an empty array. Three escaped bytes and the eight of "not json" make 11.
    QTest::newRow("binary") << QByteArray("\x00\xff\x10not json", 11);
    // Empty data must come back as a present, empty value. Were it dropped on writing, the read
    // would give nullopt and the comparison would fail.
    QTest::newRow("empty") << QByteArray();
}

void DefaultsTest::dataRoundTrips()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    {
        // No sync() here: the end of the block destroys the store, and that alone has to write the
        // pending value before the next store opens the file.
        Defaults d(path);
        d.setData(QStringLiteral("blob"), bytes);
        QCOMPARE(d.dataValue(QStringLiteral("blob")), bytes);
    }
    Defaults reread(path);
    QCOMPARE(reread.dataValue(QStringLiteral("blob")), bytes);
    // The stored form must still mark the value as data after a reading from disk, or bytes such
    // as "null" could come back as an ordinary string.
    QCOMPARE(reread.stringValue(QStringLiteral("blob")), std::nullopt);
}

void DefaultsTest::valuesSurviveARestart()
{
    QTemporaryDir dir;
    // The folder "nested" doesn't exist yet, so the store has to create it before it can write.
    const QString path = dir.filePath(QStringLiteral("nested/defaults.json"));
    {
        Defaults d(path);
        d.setString(QStringLiteral("currentModeID"), QStringLiteral("writing"));
        d.setValue(QStringLiteral("addedApps"),
                   QJsonObject{{QStringLiteral("writing"), QJsonArray{QStringLiteral("xterm")}}});
        d.sync();
        QVERIFY(QFile::exists(path));
    }
    Defaults d(path);
    QCOMPARE(d.stringValue(QStringLiteral("currentModeID")), QStringLiteral("writing"));
    QCOMPARE(d.value(QStringLiteral("addedApps")).toObject().value(QStringLiteral("writing")).toArray().size(), 1);
}

// A tally set every few seconds is written within the delay, or with the next prompt change, or
// when the store goes: never lost, never a write per tick.
void DefaultsTest::laterChangesWaitForTheNextWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    // Opens a fresh store for each look, so it sees only what is on disk. Asking d would return
    // the new tally at once and prove nothing.
    const auto stored = [&](const QString& key) { return Defaults(path).numberValue(key); };
    const QString tally = QStringLiteral("timeInModeToday");
    {
        Defaults d(path);
        // Long enough that the look after 100 ms falls well before the write, short enough for the
        // QTRY checks to see it arrive.
        d.setLaterWriteDelay(std::chrono::milliseconds(300));
        d.setNumber(QStringLiteral("first"), 1);
        // The first prompt write must be over before the tally is set. Were it still pending, it
        // would take the tally along and the "not yet" check would fail.
        QTRY_VERIFY(QFile::exists(path));
        d.setValue(tally, 5, Defaults::Write::later);
        QTest::qWait(100);
        QCOMPARE(stored(tally), std::nullopt); // not yet
        QTRY_COMPARE(stored(tally), 5.0);      // within the delay

        d.setValue(tally, 10, Defaults::Write::later);
        d.setNumber(QStringLiteral("second"), 2); // a prompt change takes the tally along
        QTRY_COMPARE(stored(QStringLiteral("second")), 2.0);
        // Checked without waiting: once "second" is on disk the tally must be there too, since
        // both belong to the same write.
        QCOMPARE(stored(tally), 10.0);

        // Nothing waits for this one; the store goes at the end of the block, long before the 300
        // ms are up.
        d.setValue(tally, 15, Defaults::Write::later);
    }
    QCOMPARE(stored(tally), 15.0); // written as the store went
}

void DefaultsTest::damagedFileIsSetAsideNotOverwritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    // Cut off in the middle of an object, so it doesn't parse, though the start still looks like a
    // setting.
    const QByteArray damaged = "{\"dockSize\": \"large\", trunc";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    {
        Defaults d(path);
        // Nothing is salvaged from a damaged file: the store starts empty even for the key that
        // could be made out.
        QVERIFY(!d.contains(QStringLiteral("dockSize")));
        d.setString(QStringLiteral("dockSize"), QStringLiteral("small"));
        d.sync();
    }
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("defaults.json.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QFile kept(dir.filePath(aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The copy set aside keeps the damaged bytes exactly, so the user's old settings can still be
    // recovered by hand.
    QCOMPARE(kept.readAll(), damaged);
    QCOMPARE(Defaults(path).stringValue(QStringLiteral("dockSize")), QStringLiteral("small"));
}

void DefaultsTest::memoryOnlyWritesNothing()
{
    QTemporaryDir dir;
    // A write to an empty or relative path would land in the current folder, so that is made an
    // empty one which can be listed afterwards.
    QDir::setCurrent(dir.path());
    Defaults d{QString()};
    d.setBool(QStringLiteral("flag"), true);
    d.sync();
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

void DefaultsTest::changedIsEmittedOnlyForRealChanges()
{
    Defaults d{QString()};
    QSignalSpy spy(&d, &Defaults::changed);
    d.setInteger(QStringLiteral("modeModifiers"), 2048);
    d.setInteger(QStringLiteral("modeModifiers"), 2048);
    d.remove(QStringLiteral("absent"));
    d.setInteger(QStringLiteral("modeModifiers"), 0);
    d.remove(QStringLiteral("modeModifiers"));
    // The three are the first 2048, the change to 0 and the removal. Setting 2048 again and
    // removing an absent key are silent. A stored 0 is a value like others, so removing it counts.
    QCOMPARE(spy.count(), 3);
}

namespace {

// The owner's, group's and others' bits alone.
QFile::Permissions modeOf(const QString& path)
{
    // Qt also reports what the current user may do, as separate bits. They are masked out, or a
    // comparison with plain owner bits would fail.
    return QFile::permissions(path)
        & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
           | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
           | QFile::ExeOther);
}

} // namespace

// Usage figures live in the settings: no other user may read them, whether the folder and file
// are new or were left open by an earlier version.
void DefaultsTest::theFileAndItsFolderAreTheUsersAlone()
{
    // The folder needs the execute bit as well: without it the owner couldn't reach the file
    // inside.
    constexpr auto folderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    constexpr auto fileMode = QFile::ReadOwner | QFile::WriteOwner;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Pelorin/app.pelorin.Pelorin.json"));
    {
        Defaults d(path);
        d.setString(QStringLiteral("currentModeID"), QStringLiteral("writing"));
        d.sync();
    }
    QCOMPARE(modeOf(QFileInfo(path).absolutePath()), folderMode);
    QCOMPARE(modeOf(path), fileMode);

    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    // Opens the folder to 0755 and the file to 0644. Both exist by now, so the next write has to
    // tighten them itself; setting the mode only on creation would fail here.
    QVERIFY(QFile::setPermissions(QFileInfo(path).absolutePath(),
                                  open | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(path, open));
    Defaults d(path);
    d.setString(QStringLiteral("currentModeID"), QStringLiteral("reading"));
    d.sync();
    QCOMPARE(modeOf(QFileInfo(path).absolutePath()), folderMode);
    QCOMPARE(modeOf(path), fileMode);
}

// The settings are written every few seconds while a mode runs; a folder that is already the
// user's alone is left as it is, so that nothing watching the folder above it (the desktop's list
// of apps watches the config folder) hears of a change each time.
void DefaultsTest::writingLeavesAPrivateFolderUntouched()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Pelorin/app.pelorin.Pelorin.json"));
    Defaults d(path);
    d.setString(QStringLiteral("currentModeID"), QStringLiteral("writing"));
    // Creates the folder and settles its mode before the watch starts, so those changes don't
    // count as events below.
    d.sync();

    // Non-blocking, so that the read below returns -1 at once when no event is queued instead of
    // hanging the test.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    // Watches the parent, which reports attribute changes of the folders directly in it. Setting a
    // mode that is already right still raises IN_ATTRIB, so the store has to look before it sets.
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_ATTRIB) >= 0);
    d.setString(QStringLiteral("currentModeID"), QStringLiteral("reading"));
    d.sync();
    alignas(inotify_event) char events[4096];
    const ssize_t read = ::read(watch, events, sizeof events);
    ::close(watch);
    QCOMPARE(read, ssize_t(-1)); // nothing to read: no event
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("reading")); // it was written all the same
}

QTEST_GUILESS_MAIN(DefaultsTest)
#include "DefaultsTest.moc"
