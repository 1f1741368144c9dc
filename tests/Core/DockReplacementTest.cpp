#include "Pelorin/Core/DockReplacement.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/FakeSystemDock.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using Settings = SystemDock::Settings;
Q_DECLARE_METATYPE(Settings)
Q_DECLARE_METATYPE(std::optional<Settings>)

namespace {

const QString replaceDockKey = QStringLiteral("replaceDock");
const QString savedKey = QStringLiteral("savedDockSettings");
const Settings hidden{true, 1000.0};
const Settings usual{false, 0.2};
const QMarginsF roomAtBottom(0, 0, 0, 70);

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
    void nonFiniteDelayIsNotStored();
    void startUpBringsTheDockInLine_data();
    void startUpBringsTheDockInLine();
    void switchingOnAndOffPutsTheValuesBack_data();
    void switchingOnAndOffPutsTheValuesBack();
    void switchingToTheSameValueDoesNothing();
    void recheckRestartsWhileTheDockKeepsRoom_data();
    void recheckRestartsWhileTheDockKeepsRoom();
    void recheckEndsWhenSwitchedOff();
    void unavailableDockStaysOff();
};

void DockReplacementTest::storedForm_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("both") << usual << QByteArray(R"({"autohide":false,"delay":0.2})");
    QTest::newRow("hidden") << hidden << QByteArray(R"({"autohide":true,"delay":1000})");
    QTest::newRow("only autohide") << Settings{true, {}} << QByteArray(R"({"autohide":true})");
    QTest::newRow("only delay") << Settings{{}, 0.5} << QByteArray(R"({"delay":0.5})");
    QTest::newRow("neither") << Settings{} << QByteArray("{}");
}

void DockReplacementTest::storedForm()
{
    QFETCH(Settings, settings);
    QFETCH(QByteArray, json);
    QCOMPARE(DockReplacement::encode(settings), json);
    QCOMPARE(DockReplacement::decode(json), settings);
}

void DockReplacementTest::decodesOnlyTheStoredShape_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<Settings>>("expected");
    QTest::newRow("nulls read as absent")
        << QByteArray(R"({"autohide":null,"delay":null})") << std::optional<Settings>(Settings{});
    QTest::newRow("other keys ignored") << QByteArray(R"({"delay":2,"orientation":"left"})")
                                        << std::optional<Settings>(Settings{{}, 2.0});
    QTest::newRow("autohide not a boolean")
        << QByteArray(R"({"autohide":1})") << std::optional<Settings>();
    QTest::newRow("delay not a number")
        << QByteArray(R"({"delay":"0.2"})") << std::optional<Settings>();
    QTest::newRow("an array") << QByteArray("[]") << std::optional<Settings>();
    QTest::newRow("not JSON") << QByteArray("autohide") << std::optional<Settings>();
    QTest::newRow("empty") << QByteArray() << std::optional<Settings>();
}

void DockReplacementTest::decodesOnlyTheStoredShape()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<Settings>, expected);
    QCOMPARE(DockReplacement::decode(json), expected);
}

void DockReplacementTest::nonFiniteDelayIsNotStored()
{
    QCOMPARE(DockReplacement::encode(Settings{false, std::numeric_limits<double>::quiet_NaN()}),
             std::nullopt);
    Defaults defaults(QString{});
    FakeSystemDock dock;
    dock.values = Settings{false, std::numeric_limits<double>::infinity()};
    SteppedClock clock;
    DockReplacement replacement(dock, defaults, clock);
    replacement.set(true);
    QVERIFY(!defaults.contains(savedKey));
    QCOMPARE(dock.values, hidden);
}

void DockReplacementTest::startUpBringsTheDockInLine_data()
{
    QTest::addColumn<bool>("replaceDock");
    QTest::addColumn<QByteArray>("saved"); // stored data; empty: no key
    QTest::addColumn<Settings>("dockValues");
    QTest::addColumn<QList<Settings>>("writes");
    QTest::addColumn<int>("restarts");
    QTest::addColumn<std::optional<Settings>>("savedAfter");

    const QByteArray usualJSON = *DockReplacement::encode(usual);
    QTest::newRow("off, nothing saved, dock as the user set it")
        << false << QByteArray() << usual << QList<Settings>{} << 0 << std::optional<Settings>();
    QTest::newRow("off, nothing saved, dock left hidden: both keys removed")
        << false << QByteArray() << hidden << QList<Settings>{Settings{}} << 1
        << std::optional<Settings>();
    QTest::newRow("off, saved values put back")
        << false << usualJSON << hidden << QList<Settings>{usual} << 1 << std::optional<Settings>();
    QTest::newRow("off, saved values already in place")
        << false << usualJSON << usual << QList<Settings>{} << 0 << std::optional<Settings>();
    QTest::newRow("off, unreadable saved value counts as none")
        << false << QByteArray("{\"delay\":") << hidden << QList<Settings>{Settings{}} << 1
        << std::optional<Settings>();
    QTest::newRow("on, dock hidden afresh")
        << true << QByteArray() << usual << QList<Settings>{hidden} << 1
        << std::optional<Settings>(usual);
    QTest::newRow("on, dock still hidden from the last run")
        << true << usualJSON << hidden << QList<Settings>{} << 0 << std::optional<Settings>(usual);
}

void DockReplacementTest::startUpBringsTheDockInLine()
{
    QFETCH(bool, replaceDock);
    QFETCH(QByteArray, saved);
    QFETCH(Settings, dockValues);
    QFETCH(QList<Settings>, writes);
    QFETCH(int, restarts);
    QFETCH(std::optional<Settings>, savedAfter);

    Defaults defaults(QString{});
    defaults.setBool(replaceDockKey, replaceDock);
    if (!saved.isEmpty())
        defaults.setData(savedKey, saved);
    FakeSystemDock dock;
    dock.values = dockValues;
    dock.displayBounds = {QRectF(0, 0, 1280, 800)};
    SteppedClock clock;
    DockReplacement replacement(dock, defaults, clock);

    QCOMPARE(replacement.isOn(), replaceDock);
    QCOMPARE(replacement.edgeGuard().isOn(), replaceDock);
    QCOMPARE(replacement.edgeGuard().hasFilter(), replaceDock);
    QCOMPARE(dock.writes, writes);
    QCOMPARE(dock.restarts, restarts);
    QCOMPARE(savedIn(defaults), savedAfter);
}

void DockReplacementTest::switchingOnAndOffPutsTheValuesBack_data()
{
    QTest::addColumn<Settings>("before");
    QTest::addColumn<QByteArray>("savedJSON");
    QTest::addColumn<int>("restartsOn");
    QTest::newRow("dock without values") << Settings{} << QByteArray("{}") << 1;
    QTest::newRow("dock with values")
        << usual << QByteArray(R"({"autohide":false,"delay":0.2})") << 1;
    // Already hidden by our values: saved as none of them, nothing written or restarted.
    QTest::newRow("dock already hidden") << hidden << QByteArray("{}") << 0;
}

void DockReplacementTest::switchingOnAndOffPutsTheValuesBack()
{
    QFETCH(Settings, before);
    QFETCH(QByteArray, savedJSON);
    QFETCH(int, restartsOn);

    Defaults defaults(QString{});
    FakeSystemDock dock;
    SteppedClock clock;
    DockReplacement replacement(dock, defaults, clock);
    QSignalSpy changed(&replacement, &DockReplacement::isOnChanged);
    dock.values = before;

    replacement.set(true);
    QVERIFY(replacement.isOn());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(defaults.boolValue(replaceDockKey), true);
    QCOMPARE(defaults.dataValue(savedKey), savedJSON);
    QCOMPARE(dock.values, hidden);
    QCOMPARE(dock.restarts, restartsOn);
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
    dock.values = usual;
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
    dock.room = {roomAtBottom};
    SteppedClock clock;
    auto replacement = std::make_unique<DockReplacement>(dock, defaults, clock);
    replacement->set(true);
    replacement->set(false);
    const int restarts = dock.restarts;
    clock.advance(60);
    QCOMPARE(dock.restarts, restarts);

    // Gone while the check waits.
    replacement->set(true);
    replacement.reset();
    clock.advance(60);
    QCOMPARE(clock.scheduledCount(), 0);
}

void DockReplacementTest::unavailableDockStaysOff()
{
    Defaults defaults(QString{});
    defaults.setBool(replaceDockKey, true);
    defaults.setData(savedKey, "{}");
    FakeSystemDock dock;
    dock.available = false;
    dock.values = hidden;
    SteppedClock clock;
    DockReplacement replacement(dock, defaults, clock);
    QVERIFY(!replacement.isAvailable());
    QVERIFY(!replacement.isOn());

    replacement.set(true);
    replacement.restoreDock();
    QVERIFY(!replacement.isOn());
    QVERIFY(!replacement.edgeGuard().isOn());
    QCOMPARE(dock.writes.size(), 0);
    QCOMPARE(dock.filterRequests, 0);
    QCOMPARE(defaults.boolValue(replaceDockKey),
             true); // the user's choice is kept for a dock that comes back
}

QTEST_GUILESS_MAIN(DockReplacementTest)
#include "DockReplacementTest.moc"
