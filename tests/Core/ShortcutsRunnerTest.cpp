/*
 * Checks how scripts in a folder are listed, pinned and run. Listing goes to real files in
 * temporary folders, partly through the static list() and partly through a runner that reports by
 * signal, so those tests wait on the event loop. Runs use either real processes or a fake tool
 * runner that records the calls. The time a finished mark stays is measured on the stepped clock,
 * which moves only when a test advances it, however long a real process takes.
 */
#include "Pelorin/Core/Widgets/ShortcutsRunner.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/Linux/InotifyFolderChanges.h"
#include "Pelorin/Platform/Linux/ProcessGroupToolRunner.h"
#include "Support/FakeToolRunner.h"
#include "Support/FakeUrlOpener.h"
#include "Support/SteppedClock.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes a script (or a plain file when `executable` is false) into `folder`.
void writeFile(const QString& folder, const QString& name, const QByteArray& body = "#!/bin/sh\n",
               bool executable = true)
{
    // The script is closed before it is made runnable, because Linux refuses to execute a file
    // that is still open for writing. A failed check returns from this helper alone, not from the
    // test.
    QFile file(folder + u'/' + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(body);
    file.close();
    QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        mode |= QFile::ExeOwner;
    QVERIFY(file.setPermissions(mode));
}

// A runner over a temporary folder, with the real folder listening and a tool runner of the
// test's choice (the real one unless a fake is given).
struct Rig {
    explicit Rig(ToolRunner* tools = nullptr, const QString& sub = QStringLiteral("Shortcuts"))
        : folder(home.path() + u'/' + sub),
          runner(folder, defaults, tools ? *tools : realTools, changes, opener, clock)
    {
    }

    // Members are built in this order whatever the constructor's list says: folder needs the path
    // of home, and runner needs all the others. The runner is destroyed first, before the objects
    // it was given and before the temporary folder is removed.
    QTemporaryDir home;
    QString folder;
    Defaults defaults{QString()};
    ProcessGroupToolRunner realTools;
    InotifyFolderChanges changes;
    FakeUrlOpener opener;
    SteppedClock clock;
    ShortcutsRunner runner;

    // Waits until a listing is there, for at most 5 seconds. One that has already arrived counts
    // at once, since no further signal may come.
    bool listed()
    {
        QSignalSpy spy(&runner, &ShortcutsRunner::allChanged);
        return runner.all() || spy.wait(5000);
    }
};

} // namespace

class ShortcutsRunnerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode points the standard paths at separate places, away from the user's own
        // settings and data. The fixed locale keeps anything that follows the default locale from
        // differing between machines.
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void listsTheRunnableFilesInOrder_data()
    {
        QTest::addColumn<QStringList>("scripts");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QStringList>("expected");

        // Compared by character codes, "Beta" would come before "alpha" and "Item 10" before "Item
        // 9".
        QTest::newRow("case ignored, numbers by value")
            << QStringList{"Beta", "alpha", "Item 10", "Item 9"} << QStringList{}
            << QStringList{"alpha", "Beta", "Item 9", "Item 10"};
        // .hidden has the execute bit and is still left out because of its name; notes.txt is left
        // out because it lacks the bit.
        QTest::newRow("plain files, hidden scripts and folders are not shortcuts")
            << QStringList{"Backup", ".hidden"} << QStringList{"notes.txt"}
            << QStringList{"Backup"};
        QTest::newRow("an empty folder") << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("names kept as they are")
            << QStringList{" Leading blank", "Café ☕", "a\\b"} << QStringList{}
            << QStringList{" Leading blank", "a\\b", "Café ☕"};
    }

    void listsTheRunnableFilesInOrder()
    {
        QFETCH(QStringList, scripts);
        QFETCH(QStringList, others);
        QFETCH(QStringList, expected);

        QTemporaryDir dir;
        for (const QString& name : std::as_const(scripts))
            writeFile(dir.path(), name);
        for (const QString& name : std::as_const(others))
            writeFile(dir.path(), name, "text", false);
        // Every row gets this folder and none expects it. Directories normally carry execute bits
        // too, so testing the permission alone would list it.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Folder")));

        QCOMPARE(ShortcutsRunner::list(dir.path()), std::optional<QStringList>(expected));
    }

    // Two results are kept apart: a folder that isn't there gives an empty list, while a path that
    // can't be listed gives no list at all.
    void aMissingFolderListsNoShortcuts()
    {
        QTemporaryDir dir;
        QCOMPARE(ShortcutsRunner::list(dir.path() + "/absent"),
                 std::optional<QStringList>(QStringList()));
        // A file where the folder should be can't be listed.
        writeFile(dir.path(), QStringLiteral("file"));
        QCOMPARE(ShortcutsRunner::list(dir.path() + "/file"), std::nullopt);
    }

    void aLinkToAScriptIsAShortcut()
    {
        QTemporaryDir dir;
        writeFile(dir.path(), QStringLiteral("target"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Shortcuts")));
        // The target lies outside the listed folder, so "Linked" can only come from the link,
        // under the link's own name. The second link leads nowhere and must be dropped.
        QVERIFY(QFile::link(dir.path() + "/target", dir.path() + "/Shortcuts/Linked"));
        QVERIFY(QFile::link(dir.path() + "/missing", dir.path() + "/Shortcuts/Dangling"));
        QCOMPARE(ShortcutsRunner::list(dir.path() + "/Shortcuts"),
                 std::optional<QStringList>(QStringList{"Linked"}));
    }

    void storedPinsAreReadWhole_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QStringList>("pinned");

        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QStringList{};
        QTest::newRow("not a list") << QJsonValue(QStringLiteral("Backup")) << QStringList{};
        // One entry that isn't text voids the whole list; "Backup" is not rescued from it.
        QTest::newRow("not all texts") << QJsonValue(QJsonArray{"Backup", 3}) << QStringList{};
        // The limit of four applies to pinning, not to reading, so five stored names all stay.
        QTest::newRow("more than four")
            << QJsonValue(QJsonArray{"a", "b", "c", "d", "e"})
            << QStringList{"a", "b", "c", "d", "e"};
    }

    void storedPinsAreReadWhole()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QStringList, pinned);

        Defaults defaults{QString()};
        // Undefined stands for a key that was never written, so nothing is stored in that row.
        if (!stored.isUndefined())
            defaults.setValue(ShortcutsRunner::pinnedKey, stored);
        FakeToolRunner tools;
        FolderChanges changes;
        FakeUrlOpener opener;
        SteppedClock clock;
        // The pins are read during construction, so they have to be in the defaults by now.
        // Construction alone doesn't list the folder, as the last check shows.
        ShortcutsRunner runner(QStringLiteral("/nonexistent"), defaults, tools, changes, opener,
                               clock);
        QCOMPARE(runner.pinned(), pinned);
        QVERIFY(!runner.all());
    }

    void pinningKeepsOrderAndTheLimit()
    {
        Rig rig;
        QSignalSpy changed(&rig.runner, &ShortcutsRunner::pinnedChanged);
        for (const char* name : {"a", "b", "c", "d"})
            rig.runner.togglePin(QString::fromLatin1(name));
        QCOMPARE(changed.count(), 4);

        // A fifth is refused, but the list is still written.
        rig.defaults.remove(ShortcutsRunner::pinnedKey);
        // The stored value was removed just before, so finding it again below proves that the
        // refused pin still wrote the list.
        rig.runner.togglePin(QStringLiteral("e"));
        QCOMPARE(rig.runner.pinned(), (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(changed.count(), 4);
        QCOMPARE(rig.defaults.value(ShortcutsRunner::pinnedKey),
                 QJsonValue(QJsonArray{"a", "b", "c", "d"}));

        // Unpinning then pinning moves a name to the end.
        rig.runner.togglePin(QStringLiteral("b"));
        // With "b" gone three names are left, so this toggle finds room and appends it.
        rig.runner.togglePin(QStringLiteral("b"));
        QCOMPARE(rig.runner.pinned(), (QStringList{"a", "c", "d", "b"}));
        QCOMPARE(rig.defaults.value(ShortcutsRunner::pinnedKey),
                 QJsonValue(QJsonArray{"a", "c", "d", "b"}));
    }

    void aListingDropsPinsOfVanishedScriptsUnlessEmpty()
    {
        Rig rig;
        QVERIFY(QDir().mkpath(rig.folder));
        rig.defaults.setValue(ShortcutsRunner::pinnedKey, QJsonArray{"Gone", "Kept"});
        // The rig's own runner read its pins before these two were stored, so a second runner over
        // the same defaults is needed to see them.
        ShortcutsRunner runner(rig.folder, rig.defaults, rig.realTools, rig.changes, rig.opener,
                               rig.clock);

        // An empty folder keeps every pin.
        QSignalSpy listed(&runner, &ShortcutsRunner::allChanged);
        runner.load();
        // The listing arrives through the event loop, after load() has returned. The spy has to
        // exist before load() so that the signal can't be missed.
        QVERIFY(listed.wait(5000));
        QCOMPARE(runner.all(), std::optional<QStringList>(QStringList()));
        QCOMPARE(runner.pinned(), (QStringList{"Gone", "Kept"}));

        writeFile(rig.folder, QStringLiteral("Kept"));
        runner.load();
        QVERIFY(listed.wait(5000));
        // Now that the folder holds something, "Gone" is known to be missing. It is dropped from
        // the pins and from the stored list as well.
        QCOMPARE(runner.pinned(), QStringList{"Kept"});
        QCOMPARE(rig.defaults.value(ShortcutsRunner::pinnedKey), QJsonValue(QJsonArray{"Kept"}));
    }

    void listsOnlyWhileShownAndFollowsTheFolder()
    {
        // The folder doesn't exist yet when the card comes.
        Rig rig;
        QSignalSpy listed(&rig.runner, &ShortcutsRunner::allChanged);
        // Turns the event loop long enough for an unwanted listing to show itself; nothing should
        // be listed before the card is shown.
        QTest::qWait(50);
        QVERIFY(!rig.runner.all());

        rig.runner.setIsActive(true);
        QVERIFY(rig.listed());
        QCOMPARE(rig.runner.all(), std::optional<QStringList>(QStringList()));

        // Made, then a script written and made runnable: each heard without asking.
        QVERIFY(QDir().mkpath(rig.folder));
        writeFile(rig.folder, QStringLiteral("Deploy"));
        // Polls for the final state instead of counting signals, since making the folder, writing
        // the file and setting its permissions may each cause a listing of their own.
        QTRY_COMPARE_WITH_TIMEOUT(rig.runner.all(),
                                  std::optional<QStringList>(QStringList{"Deploy"}), 5000);
        QVERIFY(QFile::rename(rig.folder + "/Deploy", rig.folder + "/Build"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.runner.all(),
                                  std::optional<QStringList>(QStringList{"Build"}), 5000);

        // Hidden, nothing is heard; shown again, the folder is listed again.
        rig.runner.setIsActive(false);
        writeFile(rig.folder, QStringLiteral("Late"));
        // Gives a change that should go unheard time to arrive, so the check below doesn't pass
        // merely by being early.
        QTest::qWait(200);
        QCOMPARE(rig.runner.all(), std::optional<QStringList>(QStringList{"Build"}));
        rig.runner.setIsActive(true);
        QTRY_COMPARE_WITH_TIMEOUT(rig.runner.all(),
                                  std::optional<QStringList>(QStringList{"Build", "Late"}), 5000);
    }

    void aRunEndsInAMarkThatGoesAfterTwoSeconds_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeded");

        QTest::newRow("success with no output") << QByteArray("#!/bin/sh\nexit 0\n") << true;
        QTest::newRow("success with output") << QByteArray("#!/bin/sh\necho done\n") << true;
        // The exit code decides the outcome. Output doesn't: of the two successful rows one prints
        // and one is silent.
        QTest::newRow("failure") << QByteArray("#!/bin/sh\necho no >&2\nexit 3\n") << false;
        // The file has the execute bit but no #! line, and its words are no command. It must end
        // in a failure mark like any other, not stay running.
        QTest::newRow("not a program") << QByteArray("plain words\n") << false;
    }

    void aRunEndsInAMarkThatGoesAfterTwoSeconds()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeded);

        Rig rig;
        QVERIFY(QDir().mkpath(rig.folder));
        writeFile(rig.folder, QStringLiteral("Job"), body);
        QSignalSpy running(&rig.runner, &ShortcutsRunner::runningChanged);
        rig.runner.run(QStringLiteral("Job"));
        QVERIFY(rig.runner.running().contains(QStringLiteral("Job")));
        // The script is a real process and takes real time, but the stepped clock stands still
        // meanwhile, so the mark is still fresh for the next check.
        QTRY_VERIFY_WITH_TIMEOUT(rig.runner.running().isEmpty(), 10000);
        QCOMPARE(rig.runner.finished(), (QHash<QString, bool>{{"Job", succeeded}}));

        rig.clock.advance(1.9);
        QCOMPARE(rig.runner.finished().size(), 1);
        // 1.9 + 0.2 is 2.1 s, just past the two seconds.
        rig.clock.advance(0.2);
        QVERIFY(rig.runner.finished().isEmpty());
        // One change at the start and one at the end; the mark going away doesn't count as a
        // change of what is running.
        QCOMPARE(running.count(), 2);
    }

    void aRunIsOneCommandWithoutArgumentsAndATimeLimit()
    {
        FakeToolRunner tools;
        Rig rig(&tools);
        rig.runner.run(QStringLiteral("Job"));
        // The event loop doesn't turn between the two calls, so "Job" is still running and the
        // second call starts nothing.
        rig.runner.run(QStringLiteral("Job"));
        QCOMPARE(tools.calls.size(), 1);
        QCOMPARE(tools.calls[0].path, rig.folder + "/Job");
        QVERIFY(tools.calls[0].arguments.isEmpty());
        QCOMPARE(tools.calls[0].timeout, std::optional<double>(120));

        // A name that would leave the folder is never run.
        for (const char* name : {"../Job", "", ".", ".."})
            rig.runner.run(QString::fromLatin1(name));
        // Joined to the folder, these names would mean a file beside it, the folder itself or its
        // parent. They reach neither the tool runner nor the set of running names.
        QCOMPARE(tools.calls.size(), 1);
        QCOMPARE(rig.runner.running(), QSet<QString>{"Job"});
    }

    void aNewRunOwnsTheMarkOfAnEarlierOne()
    {
        FakeToolRunner tools;
        Rig rig(&tools);
        // With an output set for this path the fake run succeeds. Removing it further down makes
        // the second run fail, so the two marks can be told apart.
        tools.outputs.insert(rig.folder + "/Job", QString());
        rig.runner.run(QStringLiteral("Job"));
        QTRY_VERIFY(rig.runner.running().isEmpty());
        QCOMPARE(rig.runner.finished().value(QStringLiteral("Job")), true);

        // Run again 1.5 s later: the mark goes at once; the first wait leaves the new mark be.
        rig.clock.advance(1.5);
        tools.outputs.remove(rig.folder + "/Job");
        rig.runner.run(QStringLiteral("Job"));
        // The earlier mark was due to stay another 0.5 s; starting the new run removes it.
        QVERIFY(rig.runner.finished().isEmpty());
        QTRY_VERIFY(rig.runner.running().isEmpty());
        // The first wait ends at 2.0 s and the clock is now at 2.1 s. The new mark was set at 1.5
        // s and stays until 3.5 s, so the last advance, to 3.6 s, clears it.
        rig.clock.advance(0.6);
        // The fallback is true, so a mark that had wrongly been removed would fail this check
        // instead of passing as false.
        QCOMPARE(rig.runner.finished().value(QStringLiteral("Job"), true), false);
        rig.clock.advance(1.5);
        QVERIFY(rig.runner.finished().isEmpty());
    }

    void openFolderMakesItFirst()
    {
        Rig rig;
        rig.runner.openFolder();
        // The rig creates only the home folder, so the shortcuts folder doesn't exist until
        // openFolder() makes it. The address may reach the opener later, hence the retrying check.
        QTRY_COMPARE(rig.opener.opened, QList<QUrl>{QUrl::fromLocalFile(rig.folder)});
        QVERIFY(QFileInfo(rig.folder).isDir());
        QVERIFY(rig.runner.folderText().endsWith(QStringLiteral("/Shortcuts")));
    }
};

// The core application supplies the event loop that the signal waits and retrying checks turn.
QTEST_GUILESS_MAIN(ShortcutsRunnerTest)
#include "ShortcutsRunnerTest.moc"
