/*
 * Checks the values that the system, batteries and toggles faces compute for display: colours,
 * short texts, symbols and one shape path. The calls are made on the classes themselves, so no
 * view is built and no state passes from one test to the next. The colour test runs once per row
 * of its data table, while the text tests compare fixed inputs with exact strings.
 */
#include "Pelorin/UI/Widgets/Core/SystemFace.h"
#include "Pelorin/UI/Widgets/Everyday/BatteriesFace.h"
#include "Pelorin/UI/Widgets/Everyday/TogglesFace.h"

#include <QTest>
#include <QVariantMap>

namespace {

QVariantMap device(const QString& name, int percent)
{
    return {{"name", name}, {"percent", percent}, {"symbol", "magicmouse.fill"}, {"isCharging", false}};
}

} // namespace

class DeskFacesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void colourTheBatteries_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("charging");
        QTest::addColumn<bool>("onPower");
        // The two faces get a column each because they rank low charge, charging and external
        // power differently.
        QTest::addColumn<QColor>("system");
        QTest::addColumn<QColor>("device");
        // Low includes 20 itself: the next row, at 21, is already green on both faces.
        QTest::newRow("20 % on the battery") << 20 << false << false << SystemFace::red << BatteriesFace::red;
        QTest::newRow("21 %") << 21 << false << false << SystemFace::batteryGreen << BatteriesFace::green;
        // External power alone keeps the system battery green even at 5 %; the device colour takes
        // no such argument and turns red.
        QTest::newRow("5 % on the adapter, not charging")
            << 5 << false << true << SystemFace::batteryGreen << BatteriesFace::red;
        QTest::newRow("charging at 21 %") << 21 << true << true << SystemFace::chargingAmber << BatteriesFace::amber;
        // Charging outranks low charge for the system battery, but low charge outranks charging
        // for a device, so 15 % gives amber and red.
        QTest::newRow("charging at 15 % on the adapter")
            << 15 << true << true << SystemFace::chargingAmber << BatteriesFace::red;
    }
    void colourTheBatteries()
    {
        QFETCH(int, percent);
        QFETCH(bool, charging);
        QFETCH(bool, onPower);
        QFETCH(QColor, system);
        QFETCH(QColor, device);
        QCOMPARE(SystemFace::batteryColor(percent, charging, onPower), system);
        QCOMPARE(BatteriesFace::deviceColor(percent, charging), device);
    }

    void systemTexts()
    {
        // An invalid QVariant stands for a reading not there yet: a dash here, an ellipsis in the
        // load line, and 0.0 as a level.
        QCOMPARE(SystemFace::gaugeText(QVariant()), QStringLiteral("–"));
        QCOMPARE(SystemFace::gaugeText(87), QStringLiteral("87"));
        QCOMPARE(SystemFace::level(QVariant()), 0.0);
        // The level is percent / 100 without an upper clamp, so 120 gives 1.2.
        QCOMPARE(SystemFace::level(120), 1.2);
        QCOMPARE(SystemFace::batteryLine(80, true, true), QStringLiteral("80% · charging"));
        QCOMPARE(SystemFace::batteryLine(100, false, true), QStringLiteral("100% · on power"));
        QCOMPARE(SystemFace::batteryLine(64, false, false), QStringLiteral("64%"));
        QCOMPARE(SystemFace::loadLine(QVariant()), QStringLiteral("…"));
        QCOMPARE(SystemFace::loadLine(7), QStringLiteral("7%"));
        QCOMPARE(SystemFace::usedLine(63), QStringLiteral("63% used"));
        QCOMPARE(SystemFace::batterySymbol(true), QStringLiteral("bolt.fill"));
        QCOMPARE(SystemFace::batterySymbol(false), QStringLiteral("battery.75percent"));
        // The liquid stays inside the rounded tile: nothing at all when empty.
        QVERIFY(SystemFace::cardLiquid(96, 96, 0.5, 18).startsWith(QStringLiteral("M ")));
        // The width is zero here while the level stays 0.5, so it is the tile without area that
        // yields no path.
        QVERIFY(SystemFace::cardLiquid(0, 96, 0.5, 18).isEmpty());
    }

    void batteriesTexts()
    {
        QCOMPARE(BatteriesFace::help({}), QStringLiteral("Batteries"));
        QCOMPARE(BatteriesFace::help({device("This Computer", 80), device("Mouse", 45)}),
                 QStringLiteral("This Computer 80% · Mouse 45%"));
        QCOMPARE(BatteriesFace::lowest({}), -1);
        // The result is an index into the list, the first one on a tie: B and C both have 35, and
        // B at 1 wins. An empty list gives -1.
        QCOMPARE(BatteriesFace::lowest({device("A", 80), device("B", 35), device("C", 35)}), 1);
        QCOMPARE(BatteriesFace::status(60, true), QStringLiteral("60% · charging"));
        QCOMPARE(BatteriesFace::status(60, false), QStringLiteral("60%"));
        // These maps hold just a name and a percent, which is all the parts line needs.
        const auto part = [](const char* name, int percent) {
            return QVariantMap{{QStringLiteral("name"), QString::fromLatin1(name)},
                               {QStringLiteral("percent"), percent}};
        };
        QCOMPARE(BatteriesFace::partsLine({part("Left", 80), part("Right", 75), part("Case", 40)}),
                 QStringLiteral("Left 80% · Right 75% · Case 40%"));
        QCOMPARE(BatteriesFace::partsLine({}), QString());
    }

    void togglesTexts()
    {
        QCOMPARE(TogglesFace::eyebrow({}), QStringLiteral("Toggles"));
        // The names come out in the face's own order, not the argument's: mute is passed first but
        // shown last.
        QCOMPARE(TogglesFace::eyebrow({"mute", "awake"}), QStringLiteral("Keep Awake · Mute"));
        QCOMPARE(TogglesFace::eyebrow({"awake", "dark", "desktop", "mute"}),
                 QStringLiteral("Keep Awake · Dark Mode · Hide Desktop · Mute"));
        QCOMPARE(TogglesFace::help("small", true), QStringLiteral("Keep Awake: on"));
        QCOMPARE(TogglesFace::help("small", false), QStringLiteral("Keep Awake: off"));
        // The large size names the whole group, even with the flag on, where the small one reports
        // Keep Awake's state.
        QCOMPARE(TogglesFace::help("large", true), QStringLiteral("Quick toggles"));
        QCOMPARE(TogglesFace::symbol("dark", true), QStringLiteral("moon.fill"));
    }
};

QTEST_GUILESS_MAIN(DeskFacesTest)
#include "DeskFacesTest.moc"
