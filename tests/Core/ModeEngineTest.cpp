/*
 * Exercises ModeEngine's switching, start-up seeding and editing without real waits, by driving
 * its time with a hand-stepped clock. A test builds a Rig or its own store and engine, calls the
 * engine, steps the clock if a wait is involved, then compares the engine's modes, the callbacks,
 * the signals, the defaults and the stored list. Saves are queued, so the store has to be flushed
 * before its content says anything. A restart is played by building a second engine on the same
 * store and defaults.
 */
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/ModesNotice.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/SteppedClock.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

// The name is the ID in capitals ("b" becomes "B"), which lets a test tell an untouched name from
// an edited one. With the default delay of 0 a switch to the mode commits at once. Sites, widgets
// and budget keep what a new Mode has.
Mode makeMode(const QString& id, double entryDelay = 0, const QStringList& apps = {},
              Tint tint = Tint::graphite)
{
    Mode mode;
    mode.id = id;
    mode.name = id.toUpper();
    mode.symbol = QStringLiteral("star");
    mode.tint = tint;
    mode.apps = apps;
    mode.entryDelay = entryDelay;
    return mode;
}

// Keeps the list's order and any duplicates, so comparing the result checks order as well as
// membership.
QStringList ids(const QList<Mode>& modes)
{
    QStringList result;
    for (const Mode& mode : modes)
        result.append(mode.id);
    return result;
}

// No test mode uses this ID, so a store holding just this mode can't be mistaken for one the
// engine wrote.
const Mode marker = makeMode(QStringLiteral("marker"));

// An engine on an in-memory store and defaults, with the one-time seedings already done so that
// test modes come back as saved.
struct Rig {
    // Everything has to be in place before start(), because the engine reads the store and the
    // defaults while it is built.
    explicit Rig(const QList<Mode>& saved, const QString& currentID = {})
    {
        // With a flag missing, the engine would fill the empty fields of modes that bear a
        // template's ID and save them at start, and comparisons with the saved list would fail.
        for (const char* flag : {"sitesSeeded", "widgetsSeeded", "budgetsSeeded"})
            defaults.setBool(QString::fromLatin1(flag), true);
        if (!currentID.isEmpty())
            defaults.setString(QStringLiteral("currentModeID"), currentID);
        // An empty list is not saved at all, which leaves the store as one that never held modes.
        if (!saved.isEmpty())
            store.save(saved);
        start();
    }
    // Nothing seeded or saved yet, and no engine until `start()`.
    struct Fresh {};
    // Leaves `engine` null, so a test can put values into the defaults first; it must call start()
    // before anything that goes through the engine.
    explicit Rig(Fresh) {}

    // Calling it again plays a relaunch: the store and defaults stay, and the new engine is built
    // before the old one is destroyed. `changes` and `edits` are not reset, so their counts run on
    // across launches.
    void start()
    {
        engine = std::make_unique<ModeEngine>(store, defaults, clock);
        // The callbacks are attached after construction, so what the engine does while starting,
        // such as saving seeded modes, never shows up in `changes` or `edits`.
        engine->onChange = [this](const Mode& mode) { changes.append(mode); };
        engine->onEdit = [this] { ++edits; };
    }

    // What the store holds once the queued saves have run.
    std::optional<QList<Mode>> stored()
    {
        // Without the flush, load() could run ahead of a save still in the queue and return the
        // older list.
        store.flush();
        return store.load().modes;
    }
    // Puts a marker in the store, so that `savedSinceMark` tells whether the engine saved since.
    void mark()
    {
        // Overwrites the stored list while the engine keeps its own modes in memory. Use it after
        // start(), since an engine started afterwards would load the marker as the user's only
        // mode.
        store.save({marker});
        store.flush();
    }
    // Compares content rather than counting writes: any list other than the lone marker means a
    // save took place, even one that wrote the modes unchanged.
    bool savedSinceMark() { return stored() != std::optional<QList<Mode>>(QList<Mode>{marker}); }

    // Looks in the engine's present list on each call, so an index means another mode after a
    // deletion or a move: with a, b, c, d, index 1 is b, and c once b is deleted.
    const Mode& mode(int index) const { return engine->modes().at(index); }

    // Members are destroyed in reverse order, so the engine, declared after the clock, defaults
    // and store it was built on, goes before them. Keep that order when adding members.
    SteppedClock clock;
    Defaults defaults{QString()};
    ModeStore store{true};
    std::unique_ptr<ModeEngine> engine;
    // Modes handed to onChange, oldest first. A switch adds one, while an edit of the current mode
    // adds none.
    QList<Mode> changes;
    // Counts onEdit calls. Some edits that leave the list as it was still count, such as updating
    // a mode with an equal one.
    int edits = 0;
};

QList<Mode> fourModes()
{
    // The tests lean on these positions and delays: a (0) and d (3) commit at once, b (1) waits 20
    // seconds and c (2) waits 30. With no current ID in the defaults, a is the current mode.
    return {makeMode(QStringLiteral("a")), makeMode(QStringLiteral("b"), 20),
            makeMode(QStringLiteral("c"), 30), makeMode(QStringLiteral("d"))};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a `_data` partner once per row of that
// table. The class has no fields, so each test starts from its own engine, store and clock.
class ModeEngineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Makes QStandardPaths return test locations, so that code asking it for a folder doesn't
    // reach the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // --- switching ---------------------------------------------------------------------------

    void switchWithoutDelayCommitsAtOnce()
    {
        Rig rig(fourModes());
        QSignalSpy current(rig.engine.get(), &ModeEngine::currentChanged);
        QSignalSpy pending(rig.engine.get(), &ModeEngine::pendingChanged);
        rig.engine->requestSwitch(rig.mode(3));
        QCOMPARE(rig.engine->current().id, QStringLiteral("d"));
        QCOMPARE(rig.defaults.stringValue(QStringLiteral("currentModeID")), QStringLiteral("d"));
        QCOMPARE(ids(rig.changes), QStringList{QStringLiteral("d")});
        QCOMPARE(current.count(), 1);
        // An immediate switch never passes through a pending state: no signal is sent, and nothing
        // is left on the clock that could commit a second time.
        QCOMPARE(pending.count(), 0);
        QVERIFY(!rig.engine->pending());
        QCOMPARE(rig.clock.scheduledCount(), 0);
        // The property system hands out the same value.
        QCOMPARE(rig.engine->property("current").value<Mode>(), rig.engine->current());
    }

    void repeatedRequestsCutTheWait()
    {
        Rig rig(fourModes());
        const QDateTime start = rig.clock.now();
        rig.engine->requestSwitch(rig.mode(1));
        QVERIFY(rig.engine->pending());
        QCOMPARE(rig.engine->pending()->mode, rig.mode(1));
        QCOMPARE(rig.engine->pending()->deadline, start.addSecs(20));
        // Each repeat takes 3 seconds off the deadline, whenever it comes: 20 - 3 * 3 = 11 seconds
        // after the first request. The seconds that pass between the requests don't move the
        // deadline themselves.
        for (int i = 0; i < 3; ++i) {
            rig.clock.advance(1);
            rig.engine->requestSwitch(rig.mode(1));
        }
        QCOMPARE(rig.engine->pending()->deadline, start.addSecs(11));
        // Three seconds have gone by in the loop, so 8 remain. Stopping a millisecond short shows
        // that the commit doesn't come early, and the next millisecond that it comes exactly at
        // the deadline.
        rig.clock.advance(11 - 3 - 0.001);
        QVERIFY(rig.changes.isEmpty());
        QCOMPARE(rig.engine->current().id, QStringLiteral("a"));
        rig.clock.advance(0.001);
        QCOMPARE(ids(rig.changes), QStringList{QStringLiteral("b")});
        QCOMPARE(rig.engine->current().id, QStringLiteral("b"));
        QVERIFY(!rig.engine->pending());
        // Runs past the first deadline of 20 seconds too, to show that the superseded wait doesn't
        // commit again.
        rig.clock.advance(60);
        QCOMPARE(rig.changes.size(), 1);
    }

    void seventhRepeatCommitsAtOnce()
    {
        Rig rig(fourModes());
        const QDateTime start = rig.clock.now();
        rig.engine->requestSwitch(rig.mode(1));
        // Six repeats cut 18 of the 20 seconds. Only 0.6 seconds pass here, so the deadline at 2
        // seconds is still ahead and the switch stays pending.
        for (int i = 0; i < 6; ++i) {
            rig.clock.advance(0.1);
            rig.engine->requestSwitch(rig.mode(1));
        }
        QCOMPARE(rig.engine->pending()->deadline, start.addSecs(2));
        QVERIFY(rig.changes.isEmpty());
        // A seventh cut would put the deadline at 20 - 21 = -1 seconds, before the first request.
        // The clock isn't stepped here, so the commit comes from within the request itself.
        rig.engine->requestSwitch(rig.mode(1));
        QCOMPARE(ids(rig.changes), QStringList{QStringLiteral("b")});
        QVERIFY(!rig.engine->pending());
        QCOMPARE(rig.clock.scheduledCount(), 0);
    }

    void thirdModeReplacesTheWait_data()
    {
        QTest::addColumn<int>("third");
        QTest::addColumn<bool>("waits");
        QTest::newRow("with a delay") << 2 << true;
        QTest::newRow("without a delay") << 3 << false;
    }

    void thirdModeReplacesTheWait()
    {
        QFETCH(int, third);
        QFETCH(bool, waits);
        Rig rig(fourModes());
        rig.engine->requestSwitch(rig.mode(1));
        rig.clock.advance(5);
        rig.engine->requestSwitch(rig.mode(third));
        if (waits) {
            QCOMPARE(rig.engine->pending()->mode.id, rig.mode(third).id);
            // The new wait is the full 30 seconds from this request. The 5 seconds already spent
            // waiting for b earn no credit.
            QCOMPARE(rig.engine->pending()->deadline, rig.clock.now().addSecs(30));
            QVERIFY(rig.changes.isEmpty());
        } else {
            QVERIFY(!rig.engine->pending());
        }
        // Long enough for both b's old deadline and c's new one. A leftover wait for b would show
        // as an extra entry in `changes`.
        rig.clock.advance(120);
        QCOMPARE(ids(rig.changes), QStringList{rig.mode(third).id});
        QCOMPARE(rig.engine->current().id, rig.mode(third).id);
    }

    void abandonedWaitNeverCommits_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("request the current mode") << "current";
    }

    void abandonedWaitNeverCommits()
    {
        QFETCH(QString, how);
        Rig rig(fourModes());
        rig.engine->requestSwitch(rig.mode(1));
        rig.clock.advance(3);
        // Created after the request, so the count of 1 below stands for the end of the wait alone
        // and not for its beginning.
        QSignalSpy pending(rig.engine.get(), &ModeEngine::pendingChanged);
        if (how == QLatin1String("cancel"))
            rig.engine->cancelSwitch();
        else
            rig.engine->requestSwitch(rig.engine->current());
        QVERIFY(!rig.engine->pending());
        QCOMPARE(pending.count(), 1);
        rig.clock.advance(60);
        QVERIFY(rig.changes.isEmpty());
        QCOMPARE(rig.engine->current().id, QStringLiteral("a"));
        // The key is written when a switch commits, not when it is requested, and this Rig was
        // given no current ID, so it must still be absent.
        QVERIFY(!rig.defaults.contains(QStringLiteral("currentModeID")));
    }

    void editedPendingModeCommitsAsEdited()
    {
        Rig rig(fourModes());
        rig.engine->requestSwitch(rig.mode(1));
        // Kept to show that editing the awaited mode neither restarts nor shortens its wait.
        const QDateTime deadline = rig.engine->pending()->deadline;
        rig.clock.advance(5);
        Mode renamed = rig.mode(1);
        renamed.name = QStringLiteral("Renamed");
        rig.engine->update(renamed);
        rig.engine->addApp(QStringLiteral("new.app"), rig.mode(1));
        QCOMPARE(rig.engine->pending()->deadline, deadline);
        QCOMPARE(rig.engine->pending()->mode.name, QStringLiteral("B")); // as first asked for
        // 5 + 15 seconds reach the original deadline. The commit takes the listed mode with the
        // same ID, so both edits arrive although the pending copy still has the old name.
        rig.clock.advance(15);
        QCOMPARE(rig.changes.size(), 1);
        QCOMPARE(rig.engine->current().name, QStringLiteral("Renamed"));
        QCOMPARE(rig.engine->current().apps, QStringList{QStringLiteral("new.app")});
        QCOMPARE(rig.changes.first(), rig.engine->current());
    }

    void deletingThePendingModeDropsTheWait()
    {
        Rig rig(fourModes());
        rig.engine->requestSwitch(rig.mode(1));
        rig.engine->deleteMode(rig.mode(1));
        QVERIFY(!rig.engine->pending());
        // The extra parentheses are needed: the preprocessor splits macro arguments at commas
        // inside braces, but not at those inside parentheses.
        QCOMPARE(ids(rig.engine->modes()), (QStringList{"a", "c", "d"}));
        rig.clock.advance(60);
        QVERIFY(rig.changes.isEmpty());
        QCOMPARE(rig.engine->current().id, QStringLiteral("a"));
        // The deletion is the one edit; dropping the wait along with it doesn't count as another.
        QCOMPARE(rig.edits, 1);
    }

    void deletingTheCurrentModeWhileWaiting()
    {
        Rig rig(fourModes(), QStringLiteral("b"));
        QCOMPARE(rig.engine->current().id, QStringLiteral("b"));
        rig.engine->requestSwitch(rig.mode(2));
        QVERIFY(rig.engine->pending());
        // Deleting the current mode makes the first remaining one current, and that counts as a
        // switch, so onChange gets a. It also drops the wait for c, which would otherwise move the
        // user on again 30 seconds later.
        rig.engine->deleteMode(rig.mode(1));
        QCOMPARE(rig.engine->current().id, QStringLiteral("a"));
        QCOMPARE(ids(rig.changes), QStringList{QStringLiteral("a")});
        QVERIFY(!rig.engine->pending());
        // Goes beyond c's 30 seconds, so a wait that had survived the deletion would have added a
        // second change.
        rig.clock.advance(60);
        QCOMPARE(rig.changes.size(), 1);
        QCOMPARE(ids(*rig.stored()), (QStringList{"a", "c", "d"}));
    }

    void lastModeCannotBeDeleted()
    {
        Rig rig({makeMode(QStringLiteral("only"))});
        rig.mark();
        QSignalSpy modes(rig.engine.get(), &ModeEngine::modesChanged);
        // The engine must always have a current mode, so this request does nothing: no signal, no
        // edit and no save.
        rig.engine->deleteMode(rig.mode(0));
        QCOMPARE(ids(rig.engine->modes()), QStringList{QStringLiteral("only")});
        QCOMPARE(modes.count(), 0);
        QCOMPARE(rig.edits, 0);
        QVERIFY(!rig.savedSinceMark());
    }

    void entryDelayHookDecidesTheWait_data()
    {
        // The hook's answer replaces the mode's own 20 seconds. An answer of zero, below zero or
        // NaN means no wait, while infinity is a wait like any other.
        QTest::addColumn<double>("delay");
        QTest::addColumn<bool>("waits");
        QTest::newRow("longer than the mode's own") << 45.0 << true;
        QTest::newRow("zero") << 0.0 << false;
        QTest::newRow("negative") << -3.0 << false;
        QTest::newRow("not a number") << qQNaN() << false;
        QTest::newRow("endless") << qInf() << true;
    }

    void entryDelayHookDecidesTheWait()
    {
        QFETCH(double, delay);
        QFETCH(bool, waits);
        Rig rig(fourModes());
        QList<QString> asked;
        rig.engine->entryDelay = [&](const Mode& mode) {
            asked.append(mode.id);
            return delay;
        };
        rig.engine->requestSwitch(rig.mode(1));
        // Checks that the hook was consulted, but not how often, so the engine may ask more than
        // once for a request.
        QVERIFY(!asked.isEmpty());
        // With the next line this shows that one of two things happened: the switch is pending and
        // nothing changed, or it has been committed and nothing is pending.
        QCOMPARE(bool(rig.engine->pending()), waits);
        QCOMPARE(rig.changes.isEmpty(), waits);
        if (delay == 45.0)
            QCOMPARE(rig.engine->pending()->deadline, rig.clock.now().addSecs(45));
    }

    // The pending switch is the only holder of the target: the commit must not read it after
    // clearing `pending`.
    void unlistedTargetCommitsItself_data()
    {
        QTest::addColumn<int>("repeats");
        // Seven repeats after the first request cut 21 seconds from a wait of 20, so the last one
        // commits without the clock moving.
        QTest::newRow("at the deadline") << 0;
        QTest::newRow("by repeated requests") << 7;
    }

    void unlistedTargetCommitsItself()
    {
        QFETCH(int, repeats);
        Rig rig(fourModes());
        // Builds a new value on every call, so the test holds no copy that would keep the pending
        // mode's data alive. The ID goes through arg() to get memory of its own instead of sharing
        // a literal's static data.
        const auto target = [] {
            Mode mode = makeMode(QStringLiteral("elsewhere-%1").arg(7), 20);
            mode.sites = {QStringLiteral("example.org")};
            return mode;
        };
        rig.engine->requestSwitch(target());
        for (int i = 0; i < repeats; ++i)
            rig.engine->requestSwitch(target());
        rig.clock.advance(repeats ? 0 : 20);
        QCOMPARE(rig.engine->current(), target());
        QCOMPARE(rig.changes, QList<Mode>{target()});
        QCOMPARE(rig.defaults.stringValue(QStringLiteral("currentModeID")), target().id);
        // A mode missing from the list can become current and have its ID saved, but the switch
        // doesn't add it to the list.
        QCOMPARE(rig.engine->modes(), fourModes());
    }

    void waitEndsQuietlyWithItsEngine()
    {
        Rig rig(fourModes());
        rig.engine->requestSwitch(rig.mode(1));
        // The clock outlives the engine here. A callback left on it would run against a destroyed
        // object, so the engine has to withdraw it when it goes.
        rig.engine.reset();
        QCOMPARE(rig.clock.scheduledCount(), 0);
        rig.clock.advance(60);
        QVERIFY(rig.changes.isEmpty());
    }

    // --- start and seeding -------------------------------------------------------------------

    void firstStartSeedsTheStarterModes()
    {
        Rig rig(Rig::Fresh{});
        Defaults& defaults = rig.defaults;
        // Covers the merge rules: an app the template already has is skipped, a repeat within the
        // added list is kept (x.app comes twice), and an entry for an ID with no starter mode is
        // ignored.
        const QJsonObject added{
            {QStringLiteral("writing"),
             QJsonArray{QStringLiteral("x.app"), Mode::writing().apps.first(),
                        QStringLiteral("y.app"), QStringLiteral("x.app")}},
            {QStringLiteral("social"), QJsonArray{QStringLiteral("z.app")}},
            {QStringLiteral("gone"), QJsonArray{QStringLiteral("w.app")}},
        };
        defaults.setValue(QStringLiteral("addedApps"), added);
        rig.start();

        QList<Mode> expected = Mode::starterTemplates();
        // writing is the first starter mode and social the third. The merged apps go after the
        // template's own, in the order they were listed.
        expected[0].apps +=
            QStringList{QStringLiteral("x.app"), QStringLiteral("y.app"), QStringLiteral("x.app")};
        expected[2].apps += QStringList{QStringLiteral("z.app")};
        QCOMPARE(rig.engine->modes(), expected);
        QCOMPARE(rig.engine->current(), expected.first());
        QVERIFY(!rig.engine->hadSavedModes());
        // The starter modes come with their fields filled, so a first start marks all three
        // seedings as done; otherwise a later start could refill what the user had emptied.
        for (const char* flag : {"sitesSeeded", "widgetsSeeded", "budgetsSeeded"})
            QCOMPARE(defaults.boolValue(QString::fromLatin1(flag)), true);
        QVERIFY(!rig.stored()); // nothing saved until the first edit
        // The legacy apps stay until modes holding them are saved: quitting now loses nothing.
        QVERIFY(defaults.contains(QStringLiteral("addedApps")));
        // A second launch without a save reads the same legacy apps again and reaches the same
        // list.
        rig.start();
        QCOMPARE(rig.engine->modes(), expected);

        // Any edit saves the whole list, so the merged apps reach the store although this one
        // touches another mode. After the next start they must be there once, not merged a second
        // time, and the legacy key must be gone.
        rig.engine->addSite(QStringLiteral("example.org"), rig.mode(1));
        QCOMPARE(rig.edits, 1);
        rig.start();
        QVERIFY(rig.engine->hadSavedModes());
        QCOMPARE(rig.engine->modes().first().apps, expected.first().apps);
        QVERIFY(!defaults.contains(QStringLiteral("addedApps")));
    }

    void legacyAppsOfAnotherShapeCountAsNone_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("a list") << QJsonValue(QJsonArray{QStringLiteral("x.app")});
        QTest::newRow("a text") << QJsonValue(QStringLiteral("writing"));
        QTest::newRow("a value that is no list")
            << QJsonValue(QJsonObject{{QStringLiteral("writing"), QStringLiteral("x.app")}});
        // One bad entry voids the whole value: the list for social is well formed, yet z.app isn't
        // merged either.
        QTest::newRow("a list with a number") << QJsonValue(
            QJsonObject{{QStringLiteral("social"), QJsonArray{QStringLiteral("z.app")}},
                        {QStringLiteral("writing"), QJsonArray{QStringLiteral("x.app"), 3}}});
    }

    void legacyAppsOfAnotherShapeCountAsNone()
    {
        QFETCH(QJsonValue, value);
        Rig rig(Rig::Fresh{});
        rig.defaults.setValue(QStringLiteral("addedApps"), value);
        rig.start();
        QCOMPARE(rig.engine->modes(), Mode::starterTemplates());
    }

    void currentModeComesFromTheDefaults_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("current");
        QTest::newRow("known") << "c"
                               << "c";
        // An ID that no saved mode has falls back to the first mode rather than leaving the engine
        // without a current one.
        QTest::newRow("stale") << "zz"
                               << "a";
        QTest::newRow("absent") << ""
                                << "a";
    }

    void currentModeComesFromTheDefaults()
    {
        QFETCH(QString, saved);
        QFETCH(QString, current);
        Rig rig(fourModes(), saved);
        QCOMPARE(rig.engine->current().id, current);
        QVERIFY(rig.engine->hadSavedModes());
        QVERIFY(rig.changes.isEmpty());
        QCOMPARE(rig.edits, 0);
    }

    // Each one-time seeding fills a template-named mode's empty field once; after that the user's
    // empty value stays.
    void oneTimeSeedings_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::newRow("sites") << "sitesSeeded";
        QTest::newRow("widgets") << "widgetsSeeded";
        QTest::newRow("budgets") << "budgetsSeeded";
    }

    void oneTimeSeedings()
    {
        QFETCH(QString, flag);
        // Clears the field the flag is about; tells whether it is empty.
        const auto clear = [&](Mode mode) {
            // Works on a copy taken by value and returns it, so the same template can serve both
            // as the emptied input and as the filled expectation.
            if (flag == QLatin1String("sitesSeeded"))
                mode.sites.clear();
            else if (flag == QLatin1String("widgetsSeeded"))
                mode.widgets.clear();
            else
                mode.dailyBudget = 0;
            return mode;
        };
        Mode social = clear(Mode::social());
        // Bears a template's ID but has values of its own, which seeding must leave alone. The
        // budget of -5 shows that only 0 counts as empty.
        Mode building = Mode::building(); // has its own values
        building.sites = {QStringLiteral("mine.dev")};
        building.widgets = {WidgetItem{DockWidget::sky, WidgetSize::small}};
        building.dailyBudget = -5;
        // Has no template to take values from, so its empty field has to stay empty.
        Mode custom = clear(makeMode(QStringLiteral("custom")));
        Mode writing = clear(Mode::writing());

        // This first start has all three flags set and seeds nothing. Removing one flag and
        // starting again then runs that single seeding, apart from the other two.
        Rig rig({social, building, custom, writing});
        rig.defaults.remove(flag);
        rig.start();
        const QList<Mode> expected{Mode::social(), building, custom, Mode::writing()};
        QCOMPARE(rig.engine->modes(), expected);
        QCOMPARE(rig.defaults.boolValue(flag), true);
        QCOMPARE(rig.stored(), std::optional<QList<Mode>>(expected)); // saved at start

        // The user empties the field again; the next start leaves it so.
        rig.engine->update(clear(rig.mode(0)));
        // The flag is set by now, which is what keeps this start from filling the empty field
        // again.
        rig.start();
        QCOMPARE(rig.mode(0), clear(Mode::social()));
    }

    void unreadableStoreKeepsTheUsersModes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Modes.store"));
        // The bytes vary along the file, so comparing the whole content later would reveal a
        // partial overwrite or a truncation.
        QByteArray garbage(3000, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = static_cast<char>(i * 37 % 256);
        {
            // The inner block closes the file, and so writes out its buffer, before a store opens
            // the same path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        SteppedClock clock;
        Defaults defaults{QString()};
        defaults.setValue(
            QStringLiteral("addedApps"),
            QJsonObject{{QStringLiteral("writing"), QJsonArray{QStringLiteral("x.app")}}});
        defaults.setString(QStringLiteral("currentModeID"), QStringLiteral("social"));
        {
            ModeStore store(false, path);
            ModeEngine engine(store, defaults, clock);
            // Equal to the plain templates, so x.app was not merged: the legacy apps are left for
            // a start that can read the store.
            QCOMPARE(engine.modes(), Mode::starterTemplates());
            QCOMPARE(engine.current().id, QStringLiteral("social"));
            QVERIFY(engine.hadSavedModes()); // no first-run onboarding over the user's modes
            // With the user's modes unread, the seeding can't be called done; the flag stays unset
            // so that it can still run on them later.
            QVERIFY(!defaults.contains(QStringLiteral("sitesSeeded")));
            QVERIFY(defaults.contains(QStringLiteral("addedApps")));
            // Runs any queued save now, so that the comparison below would catch a start that had
            // written over the file.
            store.flush();
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), garbage);
        file.close();

        ModeStore store(false, path);
        ModeEngine engine(store, defaults, clock);
        // The first edit is what brings a save. Before the new list takes the path, the unreadable
        // file is moved aside under a new name with its bytes unchanged.
        const Mode added = engine.addMode();
        store.flush();
        const QStringList aside =
            QDir(dir.path()).entryList({QStringLiteral("Modes.store.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile asideFile(dir.filePath(aside.first()));
        QVERIFY(asideFile.open(QIODevice::ReadOnly));
        QCOMPARE(asideFile.readAll(), garbage);
        ModeStore reopened(false, path);
        QCOMPARE(reopened.load().modes,
                 std::optional<QList<Mode>>(Mode::starterTemplates() + QList<Mode>{added}));
    }

    // A store that holds more modes, or a mode more apps, than Pelorin uses: the engine works
    // from the first ones, the user is told what was left out, and what was left out stays in
    // the file through the launch's own save and every edit.
    void aStoreBeyondItsBoundsIsUsedInPartAndKeptWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Modes.store"));
        QList<Mode> saved;
        // The message checked below gives the bounds as 100 modes and 200 apps, so this makes 120
        // modes, and the third of them gets 250 apps.
        for (int i = 0; i < ModeStore::maximumModes + 20; ++i)
            saved.append(makeMode(QStringLiteral("m%1").arg(i)));
        for (int i = 0; i < ModeStore::maximumApps + 50; ++i)
            saved[2].apps.append(QStringLiteral("app%1").arg(i));
        saved[2].name = QStringLiteral("Crowded");
        {
            // There is no flush in this block, so the checks below also rely on the save having
            // reached the file by the time the store is destroyed.
            ModeStore store(false, path);
            store.save(saved);
        }
        SteppedClock clock;
        Defaults defaults{QString()};
        {
            ModeStore store(false, path);
            ModeEngine engine(store, defaults, clock);
            QCOMPARE(int(engine.modes().size()), ModeStore::maximumModes);
            QCOMPARE(engine.modes().first(), saved.first());
            QCOMPARE(engine.modes().at(2).apps, saved.at(2).apps.mid(0, ModeStore::maximumApps));
            // Counts the modes in the file, not those in use; the difference is what the notice
            // reports.
            QCOMPARE(engine.modesSaved(), ModeStore::maximumModes + 20);
            QCOMPARE(engine.appsCutIn(), QStringList{QStringLiteral("Crowded")});
            const auto notice = ModesNotice::atLaunch(engine);
            QVERIFY(notice);
            QVERIFY2(notice->message.contains(QStringLiteral("holds 120 modes"))
                         && notice->message.contains(QStringLiteral("first 100"))
                         && notice->message.contains(QStringLiteral("\u201cCrowded\u201d"))
                         && notice->message.contains(QStringLiteral("first 200 apps")),
                     qPrintable(notice->message));
            engine.deleteMode(engine.modes().at(0));
            // The crowded mode has moved from index 2 to 1, since the first mode was deleted just
            // above.
            engine.removeApp(QStringLiteral("app0"), engine.modes().at(1));
            store.flush();
        }
        ModeStore reopened(false, path);
        const ModeStore::LoadResult loaded = reopened.load();
        // 120 - 1 = 119: the one deleted mode is gone, and the 20 beyond the bound were written
        // back.
        QCOMPARE(loaded.modesSaved, ModeStore::maximumModes + 19);
        QCOMPARE(loaded.appsCutIn, QStringList{QStringLiteral("Crowded")});
        // With app0 removed the first 200 apps are app1 to app200. app200 lay beyond the bound
        // before, so finding it here proves that the surplus survived the save. 249 apps remain,
        // hence the mode still counts as cut.
        QCOMPARE(loaded.modes->at(1).apps, saved.at(2).apps.mid(1, ModeStore::maximumApps));
        // A store within its bounds tells nothing.
        ModeStore small(true);
        // The first two modes only; the crowded one is the third, so neither bound is exceeded.
        small.save(saved.mid(0, 2));
        ModeEngine quiet(small, defaults, clock);
        QVERIFY(!ModesNotice::atLaunch(quiet));
    }

    // --- edits and lookups -------------------------------------------------------------------

    void addingAnAppAlreadyThereSavesNothing()
    {
        Rig rig({makeMode(QStringLiteral("a"), 0, {QStringLiteral("x"), QStringLiteral("y")})});
        rig.mark();
        QSignalSpy modes(rig.engine.get(), &ModeEngine::modesChanged);
        rig.engine->addApp(QStringLiteral("y"), rig.mode(0));
        // An edit naming a mode that isn't in the list is dropped, not turned into a new mode.
        rig.engine->addSite(QStringLiteral("s"), makeMode(QStringLiteral("unknown")));
        rig.engine->addApp(QStringLiteral("z"), makeMode(QStringLiteral("unknown")));
        rig.engine->update(makeMode(QStringLiteral("unknown")));
        QCOMPARE(rig.edits, 0);
        QCOMPARE(modes.count(), 0);
        QVERIFY(!rig.savedSinceMark());

        // The edit works on the engine's own copy, not on the argument's other fields.
        Mode stale = rig.mode(0);
        stale.name = QStringLiteral("Stale");
        stale.apps.clear();
        // The engine finds the mode by its ID alone. Taking the argument as the new value would
        // lose x and y and rename the mode.
        rig.engine->addApp(QStringLiteral("z"), stale);
        QCOMPARE(rig.mode(0).apps, (QStringList{"x", "y", "z"}));
        QCOMPARE(rig.mode(0).name, QStringLiteral("A"));
        // The current mode has to follow an edit to its entry in the list, or the two would drift
        // apart.
        QCOMPARE(rig.engine->current(), rig.mode(0));
        QCOMPARE(rig.edits, 1);
        QCOMPARE(rig.stored(), std::optional<QList<Mode>>(rig.engine->modes()));
    }

    // A site is kept as the host it names, whoever adds it; nothing that names no host is kept.
    void sitesAreStoredAsHosts_data()
    {
        QTest::addColumn<QString>("given");
        // Holds what the call should add after the news.com already there; an empty list means
        // that nothing is added, and then no edit is counted either.
        QTest::addColumn<QStringList>("sites");
        QTest::newRow("host") << "example.org" << QStringList{"example.org"};
        QTest::newRow("address") << "https://WWW.Example.org:8443/a?b#c"
                                 << QStringList{"example.org"};
        QTest::newRow("trailing dot") << "Example.org." << QStringList{"example.org"};
        QTest::newRow("one label") << "intranet" << QStringList{"intranet"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("blanks") << "   " << QStringList{};
        QTest::newRow("blank inside") << "a b.org" << QStringList{};
        // The comparison with existing sites comes after the host is put in lower case, so
        // "News.com" counts as news.com.
        QTest::newRow("present already") << "News.com" << QStringList{};
    }

    void sitesAreStoredAsHosts()
    {
        QFETCH(QString, given);
        QFETCH(QStringList, sites);
        Mode mode = makeMode(QStringLiteral("a"), 0);
        mode.sites = {QStringLiteral("news.com")};
        Rig rig({mode});
        rig.mark();
        rig.engine->addSite(given, rig.mode(0));
        QCOMPARE(rig.mode(0).sites, QStringList{QStringLiteral("news.com")} + sites);
        QCOMPARE(rig.edits, sites.isEmpty() ? 0 : 1);
    }

    void removingAnAbsentAppStillSaves()
    {
        Rig rig({makeMode(QStringLiteral("a"), 0,
                          {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("x")})});
        rig.mark();
        // Unlike adding an app that is already there, this counts as an edit and is saved although
        // the list stays the same.
        rig.engine->removeApp(QStringLiteral("nope"), rig.mode(0));
        QCOMPARE(rig.edits, 1);
        QVERIFY(rig.savedSinceMark());
        // Removes every occurrence, here both the first and the third entry.
        rig.engine->removeApp(QStringLiteral("x"), rig.mode(0));
        QCOMPARE(rig.mode(0).apps, QStringList{QStringLiteral("y")});
        QCOMPARE(rig.edits, 2);
    }

    void moveApp_data()
    {
        QTest::addColumn<QStringList>("apps");
        QTest::addColumn<QString>("moved");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<bool>("after");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("saves");
        QTest::newRow("before") << QStringList{"B", "C", "A"} << "A"
                                << "B" << false << QStringList{"A", "B", "C"} << true;
        QTest::newRow("after") << QStringList{"B", "C", "A"} << "A"
                               << "B" << true << QStringList{"B", "A", "C"} << true;
        // Without the anchor there is no place to move to, so the app isn't added either.
        QTest::newRow("no anchor") << QStringList{"C", "D"} << "A"
                                   << "B" << false << QStringList{"C", "D"} << false;
        QTest::newRow("moved app is new") << QStringList{"B", "C"} << "A"
                                          << "B" << true << QStringList{"B", "A", "C"} << true;
        QTest::newRow("onto itself") << QStringList{"A", "B"} << "A"
                                     << "A" << true << QStringList{"A", "B"} << false;
        // The place is relative to the anchor once the moved app is taken out: A, B, C becomes B,
        // C, and after C gives B, C, A.
        QTest::newRow("after the last") << QStringList{"A", "B", "C"} << "A"
                                        << "C" << true << QStringList{"B", "C", "A"} << true;
        // Both copies of A go before the one is put back: B, C, then A before C gives B, A, C.
        QTest::newRow("duplicates folded") << QStringList{"A", "B", "A", "C"} << "A"
                                           << "C" << false << QStringList{"B", "A", "C"} << true;
    }

    void moveApp()
    {
        QFETCH(QStringList, apps);
        QFETCH(QString, moved);
        QFETCH(QString, anchor);
        QFETCH(bool, after);
        QFETCH(QStringList, expected);
        QFETCH(bool, saves);
        Rig rig({makeMode(QStringLiteral("m"), 0, apps)});
        rig.mark();
        rig.engine->moveApp(moved, anchor, after, rig.mode(0));
        QCOMPARE(rig.mode(0).apps, expected);
        QCOMPARE(rig.edits, saves ? 1 : 0);
        QCOMPARE(rig.savedSinceMark(), saves);
    }

    void owner_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("expected");
        // The current mode is passed over even when it holds the app, so the answer is another
        // mode; among several, the first in list order wins.
        QTest::newRow("held by the current mode and mode 3") << "both.app"
                                                             << "c";
        QTest::newRow("held by modes 2 and 4") << "two.app"
                                               << "b";
        QTest::newRow("held by the current mode only") << "own.app"
                                                       << "";
        QTest::newRow("held by none") << "none.app"
                                      << "";
        // App IDs are compared exactly, so a difference in case means no match.
        QTest::newRow("other letter case") << "TWO.app"
                                           << "";
    }

    void owner()
    {
        QFETCH(QString, app);
        QFETCH(QString, expected);
        Rig rig(
            {makeMode(QStringLiteral("a"), 0,
                      {QStringLiteral("both.app"), QStringLiteral("own.app")}),
             makeMode(QStringLiteral("b"), 0, {QStringLiteral("two.app")}),
             makeMode(QStringLiteral("c"), 0, {QStringLiteral("x"), QStringLiteral("both.app")}),
             makeMode(QStringLiteral("d"), 0, {QStringLiteral("two.app")})});
        const auto owner = rig.engine->owner(app);
        // No owner is turned into an empty string, so that one column can express both outcomes.
        QCOMPARE(owner ? owner->id : QString(), expected);
    }

    void addModeTakesTheFirstFreeTint_data()
    {
        QTest::addColumn<QList<Tint>>("used");
        QTest::addColumn<Tint>("expected");
        // Graphite is free here too, yet coral is chosen: the free tints are tried in an order
        // that graphite doesn't lead. The explicit Tint(...) gives the streamed value the column's
        // type, which Qt Test checks.
        QTest::newRow("amber and pink used")
            << QList<Tint>{Tint::amber, Tint::pink} << Tint(Tint::coral);
        QTest::newRow("all but green")
            << QList<Tint>{Tint::graphite, Tint::teal,  Tint::blue, Tint::purple,
                           Tint::pink,     Tint::coral, Tint::amber}
            << Tint(Tint::green);
        // When every tint is taken, graphite is used again.
        QTest::newRow("all eight used") << Tint::allCases() << Tint(Tint::graphite);
    }

    void addModeTakesTheFirstFreeTint()
    {
        QFETCH(QList<Tint>, used);
        QFETCH(Tint, expected);
        QList<Mode> modes;
        // The list's size before each append makes the IDs m0, m1 and so on, so that they are all
        // different.
        for (const Tint tint : used)
            modes.append(makeMode(QStringLiteral("m%1").arg(modes.size()), 0, {}, tint));
        Rig rig(modes);
        const Mode added = rig.engine->addMode();
        QCOMPARE(added.tint, expected);
        QCOMPARE(added.name, QStringLiteral("New Mode"));
        QCOMPARE(added.symbol, QStringLiteral("star"));
        // fromString() gives a null UUID for text it can't parse, so this checks that the ID has
        // the form of a UUID.
        QVERIFY(!QUuid::fromString(added.id).isNull());
        QVERIFY(added.apps.isEmpty() && added.sites.isEmpty() && added.widgets.isEmpty());
        QCOMPARE(added.entryDelay, 0.0);
        QCOMPARE(added.dailyBudget, 0.0);
        QCOMPARE(rig.engine->modes().last(), added);
        QCOMPARE(rig.edits, 1);
        QCOMPARE(rig.stored(), std::optional<QList<Mode>>(rig.engine->modes()));
        QVERIFY(rig.engine->addMode().id != added.id);
    }

    void updateTellsOnlyOfChanges()
    {
        Rig rig(fourModes());
        QSignalSpy modes(rig.engine.get(), &ModeEngine::modesChanged);
        QSignalSpy current(rig.engine.get(), &ModeEngine::currentChanged);
        rig.engine->update(rig.mode(0)); // equal: saved, but nobody is told
        QCOMPARE(rig.edits, 1);
        QCOMPARE(modes.count(), 0);
        QCOMPARE(current.count(), 0);
        Mode edited = rig.mode(0);
        edited.symbol = QStringLiteral("hammer");
        rig.engine->update(edited);
        QCOMPARE(modes.count(), 1);
        QCOMPARE(current.count(), 1);
        QCOMPARE(rig.engine->current(), edited);
        // The current mode was edited, not switched, so onChange stays silent although
        // currentChanged was sent.
        QVERIFY(rig.changes.isEmpty());
    }

    void moveModes_data()
    {
        QTest::addColumn<QList<int>>("offsets");
        // A position between items, counted in the list before anything is taken out: 0 is the
        // front and 4 the end of four modes. Moving a to 2 puts it before c, giving b, a, c, d.
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first down one") << QList<int>{0} << 2 << QStringList{"b", "a", "c", "d"};
        QTest::newRow("last to the front") << QList<int>{3} << 0 << QStringList{"d", "a", "b", "c"};
        QTest::newRow("first to the end") << QList<int>{0} << 4 << QStringList{"b", "c", "d", "a"};
        QTest::newRow("onto itself") << QList<int>{1} << 1 << QStringList{"a", "b", "c", "d"};
        // The moved modes keep their order in the list, not that of the offsets: a and d are taken
        // out, b stays ahead of position 2, and the result is b, a, d, c.
        QTest::newRow("two, keeping their order")
            << QList<int>{3, 0} << 2 << QStringList{"b", "a", "d", "c"};
        QTest::newRow("out of range ignored")
            << QList<int>{9, -1, 2} << 0 << QStringList{"c", "a", "b", "d"};
    }

    void moveModes()
    {
        QFETCH(QList<int>, offsets);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        Rig rig(fourModes());
        rig.engine->moveModes(offsets, to);
        QCOMPARE(ids(rig.engine->modes()), expected);
        QCOMPARE(ids(*rig.stored()), expected);
        QCOMPARE(rig.engine->current().id, QStringLiteral("a"));
        // Holds for each row, so a move that changes nothing also counts as an edit.
        QCOMPARE(rig.edits, 1);
    }

    void replaceModes()
    {
        Rig rig(fourModes());
        rig.mark();
        // An empty list is refused outright, since the engine would be left without a mode to be
        // current.
        rig.engine->replaceModes({});
        QCOMPARE(rig.engine->modes().size(), 4);
        QCOMPARE(rig.edits, 0);
        QVERIFY(!rig.savedSinceMark());

        rig.engine->requestSwitch(rig.mode(1));
        const QList<Mode> chosen{Mode::meeting(), Mode::study()};
        // Neither a, the current mode, nor b, the awaited one, is in the new list. The wait is
        // dropped and the first new mode becomes current, which is reported as a switch.
        rig.engine->replaceModes(chosen);
        QVERIFY(!rig.engine->pending());
        QCOMPARE(rig.engine->modes(), chosen);
        QCOMPARE(rig.engine->current(), Mode::meeting());
        QCOMPARE(ids(rig.changes), QStringList{QStringLiteral("meeting")});
        QCOMPARE(rig.edits, 1);
        QCOMPARE(rig.stored(), std::optional<QList<Mode>>(chosen));
        rig.clock.advance(60);
        QCOMPARE(rig.changes.size(), 1);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc file has to be
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ModeEngineTest)
#include "ModeEngineTest.moc"
