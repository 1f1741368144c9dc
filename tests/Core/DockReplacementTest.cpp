#include "Pelorin/Core/DockReplacement.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/FakeSystemDock.h"
#include "Support/SteppedClock.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using Settings = SystemDock::Settings;
using Values = SystemDock::Values;
Q_DECLARE_METATYPE(Settings)
Q_DECLARE_METATYPE(std::optional<Settings>)

namespace {

const QString replaceDockKey = QStringLiteral("replaceDock");
const QString savedKey = QStringLiteral("savedDockSettings");
const QString plankDock = QStringLiteral("plank:dock1");
const QString gnomeDock = QStringLiteral("dash-to-dock");
const QMarginsF roomAtBottom(0, 0, 0, 70);

const Values plankHiding{{"hide-mode", "auto"}, {"unhide-delay", 1000000}};
const Values gnomeHiding{{"autohide", true},
                         {"dock-fixed", false},
                         {"intellihide", false},
                         {"require-pressure-to-show", false},
                         {"show-delay", 1000}};
// As the user set them: one of the dock's own hide modes, and a fixed dock.
const Values plankUsual{{"hide-mode", "window-dodge"}, {"unhide-delay", 250}};
const Values gnomeUsual{{"dock-fixed", true}, {"show-delay", 0.5}};

Settings docks(const Values& plank, const Values& gnome)
{
    return Settings{{{plankDock, plank}, {gnomeDock, gnome}}};
}

const Settings hidden = docks(plankHiding, gnomeHiding);
const Settings usual = docks(plankUsual, gnomeUsual);
const Settings noneOfTheirOwn = docks({}, {});

// Both docks there, with these values.
void setUp(FakeSystemDock& dock, const Settings& values)
{
    dock.values = values;
    dock.hiding = hidden;
}

std::optional<Settings> savedIn(const Defaults& defaults)
{
    const std::optional<QByteArray> data = defaults.dataValue(savedKey);
    return data ? DockReplacement::decode(*data) : std::nullopt;
}

} // namespace

class DockReplacementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedForm_data();
    void storedForm();
    void decodesOnlyTheStoredShape_data();
    void decodesOnlyTheStoredShape();
    void startUpBringsTheDocksInLine_data();
    void startUpBringsTheDocksInLine();
    void aLateStartUpReadDoesNotUndoSwitchingOn();
    void switchingOnAndOffPutsTheValuesBack_data();
    void switchingOnAndOffPutsTheValuesBack();
    void switchingToTheSameValueDoesNothing();
    void recheckRestartsWhileTheDockKeepsRoom_data();
    void recheckRestartsWhileTheDockKeepsRoom();
    void recheckEndsWhenSwitchedOff();
};

void DockReplacementTest::storedForm_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("each dock's own values")
        << usual
        << QByteArray(R"({"dash-to-dock":{"dock-fixed":true,"show-delay":0.5},)"
                      R"("plank:dock1":{"hide-mode":"window-dodge","unhide-delay":250}})");
    QTest::newRow("a dock without values of its own")
        << Settings{{{plankDock, Values{}}}} << QByteArray(R"({"plank:dock1":{}})");
    QTest::newRow("no dock") << Settings{} << QByteArray("{}");
}

void DockReplacementTest::storedForm()
{
    QFETCH(Settings, settings);
    QFETCH(QByteArray, json);
    QCOMPARE(DockReplacement::encode(settings), json);
    QCOMPARE(DockReplacement::decode(json), settings);
    // Only yes/no, numbers and names are stored.
    QCOMPARE(DockReplacement::encode(Settings{{{plankDock, Values{{"x", QJsonArray{1}}}}}}),
             std::nullopt);
}

void DockReplacementTest::decodesOnlyTheStoredShape_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("values not by dock") << QByteArray(R"({"autohide":false,"delay":0.2})");
    QTest::newRow("a list as a value") << QByteArray(R"({"plank:dock1":{"hide-mode":["auto"]}})");
    QTest::newRow("a null value") << QByteArray(R"({"plank:dock1":{"hide-mode":null}})");
    QTest::newRow("an array") << QByteArray("[]");
    QTest::newRow("not JSON") << QByteArray("plank");
    QTest::newRow("empty") << QByteArray();
}

void DockReplacementTest::decodesOnlyTheStoredShape()
{
    QFETCH(QByteArray, json);
    QCOMPARE(DockReplacement::decode(json), std::nullopt);
}

void DockReplacementTest::startUpBringsTheDocksInLine_data()
{
    QTest::addColumn<bool>("replaceDock");
    QTest::addColumn<QByteArray>("saved"); // stored data; empty: no key
    QTest::addColumn<Settings>("dockValues");
    QTest::addColumn<QList<Settings>>("writes");
    QTest::addColumn<std::optional<Settings>>("savedAfter");

    const QByteArray usualJSON = *DockReplacement::encode(usual);
    const std::optional<Settings> none;
    QTest::newRow("off, nothing saved, docks as the user set them")
        << false << QByteArray() << usual << QList<Settings>{} << none;
    QTest::newRow("off, nothing saved, one dock left hidden: only its values reset")
        << false << QByteArray() << docks(plankHiding, gnomeUsual)
        << QList<Settings>{Settings{{{plankDock, Values{}}}}} << none;
    QTest::newRow("off, saved values put back")
        << false << usualJSON << hidden << QList<Settings>{usual} << none;
    QTest::newRow("off, saved values put back, a dock gone since left alone")
        << false << usualJSON << Settings{{{plankDock, plankHiding}}}
        << QList<Settings>{Settings{{{plankDock, plankUsual}}}} << none;
    QTest::newRow("off, saved values already in place")
        << false << usualJSON << usual << QList<Settings>{} << none;
    QTest::newRow("off, unreadable saved value counts as none")
        << false << QByteArray("{\"plank:dock1\":") << hidden << QList<Settings>{noneOfTheirOwn}
        << none;
    QTest::newRow("on, docks hidden afresh")
        << true << QByteArray() << usual << QList<Settings>{hidden} << std::optional(usual);
    QTest::newRow("on, docks still hidden from the last run")
        << true << usualJSON << hidden << QList<Settings>{} << std::optional(usual);
    QTest::newRow("on, a dock installed since the last run is saved too")
        << true << *DockReplacement::encode(Settings{{{plankDock, plankUsual}}})
        << docks(plankHiding, gnomeUsual) << QList<Settings>{Settings{{{gnomeDock, gnomeHiding}}}}
        << std::optional(usual);
}

void DockReplacementTest::startUpBringsTheDocksInLine()
{
    QFETCH(bool, replaceDock);
    QFETCH(QByteArray, saved);
    QFETCH(Settings, dockValues);
    QFETCH(QList<Settings>, writes);
    QFETCH(std::optional<Settings>, savedAfter);

    Defaults defaults(QString{});
    defaults.setBool(replaceDockKey, replaceDock);
    if (!saved.isEmpty())
        defaults.setData(savedKey, saved);
    FakeSystemDock dock;
    setUp(dock, dockValues);
    dock.displayBounds = {QRectF(0, 0, 1280, 800)};
    SteppedClock clock;
    DockReplacement replacement(dock, defaults, clock);

    QCOMPARE(replacement.isOn(), replaceDock);
    QCOMPARE(replacement.edgeGuard().isOn(), replaceDock);
    QCOMPARE(replacement.edgeGuard().hasFilter(), replaceDock);
    QCOMPARE(dock.writes, writes);
    QCOMPARE(dock.restarts, int(writes.size()));
    QCOMPARE(savedIn(defaults), savedAfter);
}

// The start-up look for docks left hidden answers later; switched on meanwhile, the docks stay
// hidden and what was saved stays.
void DockReplacementTest::aLateStartUpReadDoesNotUndoSwitchingOn()
{
    Defaults defaults(QString{});
    FakeSystemDock dock;
    setUp(dock, docks(plankHiding, gnomeUsual));
    dock.deferReads = true;
    dock.displayBounds = {QRectF(0, 0, 1280, 800)};
    SteppedClock clock;
    DockReplacement replacement(dock, defaults, clock);
    QCOMPARE(dock.pendingReads.size(), 1);
    QVERIFY(dock.writes.isEmpty());

    replacement.set(true);
    const QList<Settings> writes = dock.writes;
    const std::optional<Settings> saved = savedIn(defaults);
    QCOMPARE(saved, std::optional(docks({}, gnomeUsual)));
    dock.answerRead();
    QCOMPARE(dock.writes, writes);
    QCOMPARE(dock.read(), hidden);
    QCOMPARE(savedIn(defaults), saved);
}

void DockReplacementTest::switchingOnAndOffPutsTheValuesBack_data()
{
    QTest::addColumn<Settings>("before");
    QTest::addColumn<QByteArray>("savedJSON");
    QTest::addColumn<int>("writesOn");
    QTest::newRow("docks without values of their own")
        << noneOfTheirOwn << QByteArray(R"({"dash-to-dock":{},"plank:dock1":{}})") << 1;
    QTest::newRow("docks with values") << usual << *DockReplacement::encode(usual) << 1;
    // Already hidden by our values: saved as having none of its own, and not written again.
    QTest::newRow("one dock already hidden")
        << docks(plankHiding, gnomeUsual)
        << QByteArray(R"({"dash-to-dock":{"dock-fixed":true,"show-delay":0.5},"plank:dock1":{}})")
        << 1;
    QTest::newRow("every dock already hidden")
        << hidden << QByteArray(R"({"dash-to-dock":{},"plank:dock1":{}})") << 0;
    // Pelorin is then the whole dock; there is nothing to hide or put back.
    QTest::newRow("no other dock") << Settings{} << QByteArray("{}") << 0;
}

void DockReplacementTest::switchingOnAndOffPutsTheValuesBack()
{
    QFETCH(Settings, before);
    QFETCH(QByteArray, savedJSON);
    QFETCH(int, writesOn);

    Defaults defaults(QString{});
    FakeSystemDock dock;
    SteppedClock clock;
    DockReplacement replacement(dock, defaults, clock);
    QSignalSpy changed(&replacement, &DockReplacement::isOnChanged);
    setUp(dock, before);

    replacement.set(true);
    QVERIFY(replacement.isOn());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(defaults.boolValue(replaceDockKey), true);
    QCOMPARE(defaults.dataValue(savedKey), savedJSON);
    QCOMPARE(dock.values, before.docks.isEmpty() ? Settings{} : hidden);
    QCOMPARE(dock.writes.size(), writesOn);
    QCOMPARE(dock.restarts, writesOn);
    QVERIFY(replacement.edgeGuard().isOn());

    replacement.set(false);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(defaults.boolValue(replaceDockKey), false);
    QVERIFY(!defaults.contains(savedKey));
    QCOMPARE(dock.values, *DockReplacement::decode(savedJSON));
    QVERIFY(!replacement.edgeGuard().isOn());
    QVERIFY(!dock.filter);
}

void DockReplacementTest::switchingToTheSameValueDoesNothing()
{
    Defaults defaults(QString{});
    FakeSystemDock dock;
    setUp(dock, usual);
    SteppedClock clock;
    DockReplacement replacement(dock, defaults, clock);
    QSignalSpy changed(&replacement, &DockReplacement::isOnChanged);

    replacement.set(false);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!defaults.contains(replaceDockKey));

    replacement.set(true);
    replacement.set(true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(dock.writes.size(), 1);
    QCOMPARE(dock.restarts, 1);

    // Quitting puts the values back but leaves the switch on for the next start.
    replacement.restoreDock();
    QCOMPARE(dock.values, usual);
    QCOMPARE(defaults.boolValue(replaceDockKey), true);
    replacement.restoreDock();
    QCOMPARE(dock.writes.size(), 2);
}

void DockReplacementTest::recheckRestartsWhileTheDockKeepsRoom_data()
{
    QTest::addColumn<QList<double>>("roomGoneAt"); // seconds after hiding; empty: never
    QTest::addColumn<QList<int>>("restartsAt5_20_50_60");
    QTest::newRow("room kept throughout: three restarts")
        << QList<double>{} << QList<int>{1, 2, 3, 3};
    QTest::newRow("room gone before the first check") << QList<double>{4} << QList<int>{0, 0, 0, 0};
    QTest::newRow("room gone after the first restart")
        << QList<double>{10} << QList<int>{1, 1, 1, 1};
}

void DockReplacementTest::recheckRestartsWhileTheDockKeepsRoom()
{
    QFETCH(QList<double>, roomGoneAt);
    QFETCH(QList<int>, restartsAt5_20_50_60);

    Defaults defaults(QString{});
    FakeSystemDock dock;
    setUp(dock, usual);
    dock.room = {QMarginsF(), roomAtBottom};
    SteppedClock clock;
    DockReplacement replacement(dock, defaults, clock);
    replacement.set(true);
    const int atHide = dock.restarts;

    double elapsed = 0;
    const QList<double> checkpoints = {5, 20, 50, 60};
    for (int i = 0; i < checkpoints.size(); ++i) {
        for (double gone : roomGoneAt) {
            if (gone > elapsed && gone <= checkpoints[i]) {
                clock.advance(gone - elapsed);
                elapsed = gone;
                dock.room = {QMarginsF(0, 0, 0, 20)}; // 20 points is not more than 20
            }
        }
        clock.advance(checkpoints[i] - elapsed);
        elapsed = checkpoints[i];
        QCOMPARE(dock.restarts - atHide, restartsAt5_20_50_60[i]);
    }
    QCOMPARE(dock.writes.size(), 1); // the task only restarts, never writes
}

void DockReplacementTest::recheckEndsWhenSwitchedOff()
{
    Defaults defaults(QString{});
    FakeSystemDock dock;
    setUp(dock, usual);
    dock.room = {roomAtBottom};
    SteppedClock clock;
    auto replacement = std::make_unique<DockReplacement>(dock, defaults, clock);
    replacement->set(true);
    replacement->set(false);
    const int restarts = dock.restarts;
    clock.advance(60);
    QCOMPARE(dock.restarts, restarts);

    // A dock the user changed meanwhile is no longer held hidden by us.
    replacement->set(true);
    dock.values.docks[plankDock] = plankUsual;
    clock.advance(60);
    QCOMPARE(dock.restarts, restarts + 1);

    // Gone while the check waits.
    dock.values = hidden;
    replacement->set(false);
    replacement->set(true);
    replacement.reset();
    clock.advance(60);
    QCOMPARE(clock.scheduledCount(), 0);
}

QTEST_GUILESS_MAIN(DockReplacementTest)
#include "DockReplacementTest.moc"
