/*
 * Checks the model behind the miniature dock in the settings: its icon size, corner radius, app
 * list and light or dark look, and the clock text of the panel above it. The calculations are
 * static functions, tested from tables or small lists without a controller. The last test joins
 * them: it hands the stage a controller over a DockRig, changes preferences, installed apps and
 * the current mode in turn, and reads the stage after each step. Its steps build on one another,
 * so their order matters.
 */
#include "Pelorin/UI/Settings/DockStageModel.h"

#include "Pelorin/UI/Kit/ClockFormat.h"

#include "Support/DockRig.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

using DockSize = Preferences::DockSize;
using DockPosition = Preferences::DockPosition;

// QTest keeps table values by their metatype, so the two enums need one for addColumn and QFETCH.
// The macro specialises a Qt template and therefore stands outside the anonymous namespace.
Q_DECLARE_METATYPE(Preferences::DockSize)
Q_DECLARE_METATYPE(Preferences::DockPosition)

namespace {

// What the stage reads of the controller.
class FakeController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* preferences READ preferences CONSTANT)
    Q_PROPERTY(QObject* engine READ engine CONSTANT)
    Q_PROPERTY(QObject* workspace READ workspace CONSTANT)

public:
    // Keeps a reference only: the rig has to be built before the controller and outlive it.
    explicit FakeController(DockRig& rig) : m_rig(rig) {}
    QObject* preferences() const { return &m_rig.preferences; }
    QObject* engine() const { return &m_rig.engine; }
    QObject* workspace() const { return &m_rig.workspace; }

private:
    DockRig& m_rig;
};

Mode makeMode(const QString& id, const QStringList& apps, int widgets = 0)
{
    Mode mode;
    mode.id = id;
    mode.name = id;
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::teal;
    mode.apps = apps;
    for (int i = 0; i < widgets; ++i)
        mode.widgets.append(WidgetItem{});
    return mode;
}

// Reduces the stage's app maps to their ids, in order. An entry without a "bundleID" gives an
// empty string and is not skipped, so it shows up as a difference in the comparison.
QStringList bundleIDs(const QVariantList& apps)
{
    QStringList ids;
    for (const QVariant& app : apps)
        ids.append(app.toMap().value(QStringLiteral("bundleID")).toString());
    return ids;
}

} // namespace

class DockStageModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // At the bottom the size alone decides: 22.32, 27.28 or 34.72, whatever the number of apps. On
    // a side the column's length sets a limit, which for five apps is 144 / 5.8, about 24.83:
    // medium and large come down to it, while small is already below and keeps 22.32. Three apps
    // leave room for the full 34.72.
    void iconSide_data()
    {
        QTest::addColumn<DockSize>("size");
        QTest::addColumn<DockPosition>("position");
        QTest::addColumn<int>("apps");
        QTest::addColumn<double>("side");
        QTest::newRow("bottom small") << DockSize::small << DockPosition::bottom << 5 << 22.32;
        QTest::newRow("bottom medium, none")
            << DockSize::medium << DockPosition::bottom << 0 << 27.28;
        QTest::newRow("bottom large") << DockSize::large << DockPosition::bottom << 5 << 34.72;
        QTest::newRow("left medium, five")
            << DockSize::medium << DockPosition::left << 5 << 144.0 / 5.8;
        QTest::newRow("right large, three cut")
            << DockSize::large << DockPosition::right << 3 << 34.72;
        QTest::newRow("left small, five cut")
            << DockSize::small << DockPosition::left << 5 << 22.32;
        QTest::newRow("left large, five")
            << DockSize::large << DockPosition::left << 5 << 144.0 / 5.8;
        // No apps means no limit from the column, so the size's own side is used.
        QTest::newRow("left, no apps") << DockSize::large << DockPosition::left << 0 << 34.72;
    }

    void iconSide()
    {
        QFETCH(DockSize, size);
        QFETCH(DockPosition, position);
        QFETCH(int, apps);
        QFETCH(double, side);
        // The expected 144 / 5.8 is itself a rounded double, so the results are compared within a
        // tolerance and not for equality.
        QVERIFY(std::abs(DockStageModel::iconSide(size, position, apps) - side) < 1e-9);
    }

    // The rows fit 0.7 times the corner, but not less than 10: a corner of 20 gives 14 and 30
    // gives 21, while 10 would give 7 and is raised to 10.
    void dockRadius_data()
    {
        QTest::addColumn<double>("corner");
        QTest::addColumn<double>("radius");
        QTest::newRow("0") << 0.0 << 10.0;
        QTest::newRow("10") << 10.0 << 10.0;
        QTest::newRow("20") << 20.0 << 14.0;
        QTest::newRow("30") << 30.0 << 21.0;
        // Comparisons with NaN are false, so it could slip past a lower bound; the result has to
        // be the bound, not NaN passed on to the drawing.
        QTest::newRow("not a number") << double(NAN) << 10.0;
    }

    void dockRadius()
    {
        QFETCH(double, corner);
        QFETCH(double, radius);
        QVERIFY(std::abs(DockStageModel::dockRadius(corner) - radius) < 1e-9);
    }

    // The mock panel's clock: the locale's short time, never its seconds (the C locale's short
    // time has them).
    void clockShowsHoursAndMinutes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        QTest::newRow("C") << QStringLiteral("C") << QStringLiteral("13:05");
        QTest::newRow("English (US)") << QStringLiteral("en_US") << QStringLiteral("1:05 PM");
        QTest::newRow("German") << QStringLiteral("de_DE") << QStringLiteral("13:05");
        QTest::newRow("Finnish") << QStringLiteral("fi_FI") << QStringLiteral("13.05");
    }

    // The time carries 42 seconds, so a seconds part left in the text would read 13:05:42 in the C
    // locale and fail the row.
    void clockShowsHoursAndMinutes()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        // Newer locale data puts a narrow space before the period.
        QCOMPARE(ClockFormat::hoursAndMinutes(QTime(13, 5, 42), QLocale(locale)).replace(QChar(0x202F), u' '),
                 shown);
    }

    // Uninstalled apps are dropped before the five are taken.
    void firstFiveInstalledApps()
    {
        // "gone" stands second on purpose. Taking five first would give a, gone, b, c, d and leave
        // four after the drop; dropping first lets "e" move up and fill the fifth place.
        const QStringList apps{"a", "gone", "b", "c", "d", "e", "f", "g"};
        const auto installed = [](const QString& id) { return id != QLatin1String("gone"); };
        QCOMPARE(DockStageModel::shownApps(apps, installed),
                 QStringList({"a", "b", "c", "d", "e"}));
        // A default-made predicate gives an empty list: with nothing to ask, no app counts as
        // installed.
        QCOMPARE(DockStageModel::shownApps(apps, {}), QStringList());
    }

    // Only a dark contrast draws the miniature dark.
    void schemeByContrast()
    {
        DockAppearance look;
        // Runs through the whole enum, so a contrast added later has to draw light as well or this
        // test fails.
        for (const auto contrast : DockAppearance::allCases<DockAppearance::Contrast>()) {
            look.contrast = contrast;
            QCOMPARE(DockStageModel::schemeIsDark(look),
                     contrast == DockAppearance::Contrast::dark);
        }
    }

    // The stage follows the current mode, the edge and the look being edited.
    void followsTheControllersModels()
    {
        // The first mode lists seven apps, of which "gone" is not installed, and two widgets; the
        // second has neither. This lets the switch at the end empty the stage.
        DockRig rig(
            {makeMode("write", {"a", "gone", "b", "c", "d", "e", "f"}, 2), makeMode("rest", {})},
            {"a", "b", "c", "d", "e", "f"});
        FakeController controller(rig);
        DockStageModel stage;
        stage.setController(&controller);
        QCOMPARE(stage.modeID(), QStringLiteral("write"));
        QCOMPARE(bundleIDs(stage.apps()), QStringList({"a", "b", "c", "d", "e"}));
        QVERIFY(stage.showsWidgetTile());
        // Still at the bottom with the medium size, so the five apps do not reduce the side. The
        // move to the left below brings the same apps down to about 24.83.
        QCOMPARE(stage.iconSide(), 27.28);

        QSignalSpy changed(&stage, &DockStageModel::changed);
        rig.preferences.setDockPosition(DockPosition::left);
        QVERIFY(!changed.isEmpty());
        QVERIFY(stage.vertical());
        QCOMPARE(stage.position(), QStringLiteral("left"));
        QVERIFY(!stage.showsWidgetTile()); // no tile on a side dock
        QVERIFY(std::abs(stage.iconSide() - 144.0 / 5.8) < 1e-9);

        // Magnification and the behaviour switches leave the stage alone.
        changed.clear();
        rig.preferences.setMagnify(false);
        rig.preferences.setAutoHide(true);
        QVERIFY(changed.isEmpty());

        // Which look shows: the light one unless the system's look is matched and dark is
        // edited (or followed).
        DockAppearance dark;
        dark.contrast = DockAppearance::Contrast::dark;
        rig.preferences.setDarkAppearance(dark);
        // Editing the dark look is not enough while the system's look is not matched. The steps go
        // through the pairs: editing without matching is light, both together are dark, matching
        // without editing is light again here.
        rig.preferences.setEditingDark(true);
        QVERIFY(!stage.dark());
        rig.preferences.setMatchSystem(true);
        QVERIFY(stage.dark());
        rig.preferences.setEditingDark(false);
        QVERIFY(!stage.dark());

        // An app installed while the stage shows takes its place.
        rig.platform.appDirectory.add(QStringLiteral("gone"), QStringLiteral("Gone"));
        rig.platform.appDirectory.setReady(true); // the directory tells of the change
        // The new app appears in its place in the mode's list, second, and not at the end; "e"
        // drops out, as five are shown.
        QCOMPARE(bundleIDs(stage.apps()), QStringList({"a", "gone", "b", "c", "d"}));

        rig.engine.requestSwitch(rig.engine.modes().at(1));
        QCOMPARE(stage.modeID(), QStringLiteral("rest"));
        QVERIFY(stage.apps().isEmpty());
        QCOMPARE(stage.iconSide(), 27.28); // no apps: the size's own side
    }
};

QTEST_MAIN(DockStageModelTest)
#include "DockStageModelTest.moc"
