/*
 * Shows the toggles, system and batteries cards as real QML in a test window, with fake services
 * behind their models. Input goes in at two ends: clicks and pointer moves on the card, and
 * answers or clock steps on the fakes. Results are read from the items' properties, the shown
 * texts, the accessible name or the drawn pixels. A model is made active before its card is shown,
 * and the batteries' and first system readings are answered before that too. Animated states are
 * waited for, since they settle over several frames.
 */
#include "Pelorin/Core/Widgets/DeviceBatteries.h"
#include "Pelorin/Core/Widgets/QuickToggles.h"
#include "Pelorin/Core/Widgets/SystemStats.h"
#include "Pelorin/UI/Widgets/Everyday/BatteriesFace.h"
#include "Pelorin/UI/Widgets/WidgetContext.h"

#include "Support/FakeColorScheme.h"
#include "Support/FakeDesktopIcons.h"
#include "Support/FakeKeepAwake.h"
#include "Support/FakePowerDevices.h"
#include "Support/FakeSoundServer.h"
#include "Support/FakeSystemReadings.h"
#include "Support/QmlViewRig.h"
#include "Support/SteppedClock.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Links in the static QML plugin; with nothing else referring to it, the linker could drop it and
// the cards' types would not be found.
Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// The description of a placed card as the QML side takes it: its kind and size under those two
// keys.
QVariantMap widget(const QString& kind, const QString& size)
{
    return {{"kind", kind}, {"size", size}};
}

// The toggles card shown on its own, its model live.
struct Toggles {
    // The fakes and the clock come before the model that is built on them. The rig comes last, so
    // the window and its items are destroyed before the model and context they were given.
    FakeKeepAwake keepAwake;
    FakeColorScheme colorScheme;
    FakeSoundServer sound;
    FakeDesktopIcons desktopIcons;
    SteppedClock clock;
    QuickToggles model{keepAwake, colorScheme, sound, desktopIcons, clock};
    WidgetContext context;
    QmlViewRig rig;

    Toggles()
    {
        // Switched on here, before show(), so the card meets a working model from its first
        // binding.
        model.setIsActive(true);
        context.setCardHeight(64);
    }

    QQuickItem* show(const QString& size)
    {
        // The size is passed twice, inside the item and on its own, and both come from the same
        // argument so they can't disagree.
        return rig.show(QStringLiteral("TogglesCard.qml"),
                        {{"model", QVariant::fromValue<QObject*>(&model)},
                         {"item", widget("toggles", size)},
                         {"size", size},
                         {"context", QVariant::fromValue(&context)}});
    }
};

using PowerDevice = PowerDevices::Device;
using PowerList = std::optional<QList<PowerDevice>>;

// This computer's battery, and a wireless device's.
PowerDevice computer(double percent, bool charging)
{
    PowerDevice device;
    device.type = QStringLiteral("battery");
    device.serial = QStringLiteral("BAT0");
    device.percentage = percent;
    device.hasLevel = true;
    // This flag sets the computer's own battery apart: the card calls it This Computer, while a
    // wireless device goes by its model name.
    device.isPowerSupply = true;
    device.isCharging = charging;
    return device;
}
PowerDevice wireless(const QString& name, const QString& type, double percent)
{
    PowerDevice device;
    device.type = type;
    device.model = name;
    // Builds a device path from type and name, such as mouse_mouse for the mouse, so devices with
    // different names or types get different serials.
    device.serial = QStringLiteral("/org/freedesktop/UPower/devices/") + type + QLatin1Char('_')
        + name.toLower();
    device.percentage = percent;
    device.hasLevel = true;
    return device;
}

// The batteries card shown on its own, its model reading what the power service answers.
struct Batteries {
    // Same order rule as for the toggles: the fake service and the clock must exist before the
    // model and outlive it.
    FakePowerDevices power;
    SteppedClock clock;
    DeviceBatteries model{power, clock};
    WidgetContext context;
    QmlViewRig rig;

    explicit Batteries(const PowerList& found)
    {
        // Activation comes before the answer, because the answer must reach a model that is
        // reading. A failed one ends the process: QVERIFY in a constructor would merely leave the
        // constructor, and the test would carry on with a card that has no data.
        model.setIsActive(true);
        if (!power.answer(found))
            qFatal("the batteries were not read");
        context.setCardHeight(96);
    }

    QQuickItem* show(const QString& size)
    {
        return rig.show(QStringLiteral("BatteriesCard.qml"),
                        {{"model", QVariant::fromValue<QObject*>(&model)},
                         {"item", widget("batteries", size)},
                         {"size", size},
                         {"context", QVariant::fromValue(&context)}});
    }
};

} // namespace

// Lets the test tables store this type in a column. It has to stand outside the unnamed namespace.
// An empty optional means no power service, an empty list a service that reports no devices.
Q_DECLARE_METATYPE(PowerList)

class DeskCardsQmlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and data row. Any warning fails the test, so a broken QML
    // binding can't pass unnoticed behind a correct text.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void aSmallTogglesCardFlipsKeepAwake()
    {
        Toggles toggles;
        QmlViewRig& rig = toggles.rig;
        QQuickItem* card = toggles.show(QStringLiteral("small"));
        auto* label = QmlViewRig::child<QQuickItem>(card, QStringLiteral("awakeLabel"));
        // Checked before the click, so the change to AWAKE below is known to come from it.
        QCOMPARE(label->property("text").toString(), QStringLiteral("SLEEP OK"));
        rig.click(card);
        QVERIFY(toggles.model.isOn(QuickToggles::Switch::awake));
        QCOMPARE(label->property("text").toString(), QStringLiteral("AWAKE"));
        // A grant other than 0 shows that the request reached the keep-awake service and that the
        // model didn't just change its own state.
        QVERIFY(toggles.keepAwake.grant() != 0);
        // The click flips; it doesn't open the details.
        QCOMPARE(QmlViewRig::find(card, QStringLiteral("cardTile"))->parentItem()->property("showing").toBool(), false);
        rig.click(card);
        QVERIFY(!toggles.model.isOn(QuickToggles::Switch::awake));
        // The second click must hand the grant back exactly once.
        QCOMPARE(toggles.keepAwake.released.size(), 1);
    }

    // While the card springs under the pointer it scales one picture of itself; at rest it draws
    // itself again, sharp at its lifted scale.
    void aCardSpringsAsOnePictureAndRestsDrawnAnew()
    {
        Toggles toggles;
        QmlViewRig& rig = toggles.rig;
        QQuickItem* card = toggles.show(QStringLiteral("small"));
        QQuickItem* tile = QmlViewRig::find(card, QStringLiteral("cardTile"));
        QQuickItem* body = QmlViewRig::find(card, QStringLiteral("cardBody"));
        // Reads whether the body is drawn through a layer, which is the single picture being
        // scaled. It is a lambda because the value changes during the test and has to be read
        // afresh.
        const auto picture = [body] {
            return body->property("layer").value<QObject*>()->property("enabled").toBool();
        };
        // The window's far corner, off the card.
        const QSize window = rig.window()->size();
        const QPointF away = card->mapFromScene(QPointF(window.width() - 1, window.height() - 1));
        // If the window were no larger than the card, this corner would lie on it and the pointer
        // could not leave.
        QVERIFY(!card->contains(away));
        // Starts from a known rest state, as the pointer may already be over the card when the
        // window opens.
        rig.moveTo(card, away);
        QTRY_COMPARE(tile->scale(), 1.0);
        QVERIFY(!picture());
        rig.moveTo(card, QPointF(card->width() / 2, card->height() / 2));
        // Waits just until the scale leaves 1, so the next check falls in the middle of the
        // movement, while the layer is still on.
        QTRY_VERIFY(tile->scale() > 1);
        QVERIFY(picture());
        // The lifted scale is the end of the spring, and the layer must be off as soon as it is
        // reached.
        QTRY_COMPARE(tile->scale(), 1.025);
        QVERIFY(!picture());
        rig.moveTo(card, away);
        // The way back is checked in the same manner: a layer during the movement and none once
        // the scale is 1 again.
        QTRY_VERIFY(tile->scale() < 1.025);
        QVERIFY(picture());
        QTRY_COMPARE(tile->scale(), 1.0);
        QVERIFY(!picture());
    }

    void aButtonOnALargerCardFlipsOnlyItsSwitch_data()
    {
        QTest::addColumn<QString>("size");
        QTest::newRow("medium") << "medium";
        QTest::newRow("large") << "large";
    }
    void aButtonOnALargerCardFlipsOnlyItsSwitch()
    {
        QFETCH(QString, size);
        Toggles toggles;
        QmlViewRig& rig = toggles.rig;
        QQuickItem* card = toggles.show(size);
        // The tile's parent is the shell, which holds the flag for open details.
        QQuickItem* shell = QmlViewRig::find(card, QStringLiteral("cardTile"))->parentItem();
        rig.click(QmlViewRig::child(card, QStringLiteral("toggle:dark")));
        QVERIFY(toggles.model.isOn(QuickToggles::Switch::dark));
        QVERIFY(toggles.colorScheme.dark);
        // Counting the switches that are on catches a click that also reached the card behind the
        // button, which would flip or open something else.
        QCOMPARE(toggles.model.on().size(), 1);
        QVERIFY(!shell->property("showing").toBool());
        // The next button flips its own switch and leaves the first one on.
        rig.click(QmlViewRig::child(card, QStringLiteral("toggle:desktop")));
        QVERIFY(toggles.model.isOn(QuickToggles::Switch::desktop));
        QVERIFY(toggles.model.isOn(QuickToggles::Switch::dark));
        QCOMPARE(toggles.model.on().size(), 2);
        // The medium card's eyebrow names the switches that are on, joined by a middle dot; the
        // large card is not checked for it.
        if (size == QLatin1String("medium")) {
            QCOMPARE(QmlViewRig::child(card, QStringLiteral("eyebrowText"))->property("text").toString(),
                     QStringLiteral("DARK MODE \u00B7 HIDE DESKTOP"));
        }
    }

    void theSystemCardShowsTheSampler()
    {
        FakeSystemReadings readings;
        SteppedClock clock;
        // The readings and clock are declared before the stats, and the view after them, so the
        // card is gone before its model.
        SystemStats stats(readings, clock);
        stats.setIsActive(true);
        SystemReadings::Sample sample;
        // One pair of tick counts has no earlier pair to compare with, so no load can be worked
        // out yet and the card shows a dash.
        sample.cpu = SystemReadings::CpuTicks{10, 10};
        sample.memoryTotal = 100;
        // Used memory is what isn't available: 100 − 37 = 63 percent.
        sample.memoryAvailable = 37;
        QVERIFY(readings.answer(sample));
        WidgetContext context;
        context.setCardHeight(64);
        QmlViewRig rig;
        QQuickItem* card = rig.show(QStringLiteral("SystemCard.qml"),
                                    {{"model", QVariant::fromValue<QObject*>(&stats)},
                                     {"item", widget("system", "medium")},
                                     {"size", "medium"},
                                     {"context", QVariant::fromValue(&context)}});
        // No battery: CPU and memory only; the CPU unknown until the second sample.
        QVERIFY(!QmlViewRig::child(card, QStringLiteral("batteryVial"))->isVisible());
        // Looks up the vial first and the value inside it, because the vials share the name
        // vialValue for their numbers.
        const auto value = [&](const QString& vial) {
            return QmlViewRig::child(QmlViewRig::child(card, vial), QStringLiteral("vialValue"))
                ->property("text")
                .toString();
        };
        QCOMPARE(value(QStringLiteral("cpuVial")), QStringLiteral("–"));
        QCOMPARE(value(QStringLiteral("memoryVial")), QStringLiteral("63"));
        // Moving the clock by one interval makes the next reading due; the answer below depends on
        // that.
        clock.advance(SystemStats::interval);
        // The counts rose by 10 and 20 since the first sample, so the load is 10 / (10 + 20),
        // shown as 33.
        sample.cpu = SystemReadings::CpuTicks{20, 30};
        SystemReadings::PowerSupply battery;
        battery.type = SystemReadings::PowerSupply::Type::battery;
        battery.capacity = 20;
        // The battery appears only in this second sample, which shows that the vial comes into
        // view on a card already open.
        sample.supplies = {battery};
        QVERIFY(readings.answer(sample));
        QCOMPARE(value(QStringLiteral("cpuVial")), QStringLiteral("33"));
        QVERIFY(QmlViewRig::child(card, QStringLiteral("batteryVial"))->isVisible());
        QCOMPARE(value(QStringLiteral("batteryVial")), QStringLiteral("20"));
    }

    // The batteries card at each size: the emptiest battery's number in its ring when small;
    // one device's name and level, or a ring and level for each of the first three (medium) or
    // five (large). Without a battery or a power service the card says so. Its name on the
    // accessibility bus names every device.
    void batteriesFaces_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<PowerList>("found");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("help");
        // The mouse is given before the keyboard, yet the expected text has them the other way
        // round: the computer leads and the others follow by name.
        const QList<PowerDevice> three{computer(80, false), wireless("Mouse", "mouse", 35),
                                       wireless("Keyboard", "keyboard", 35)};
        const QString threeHelp = QStringLiteral("This Computer 80% · Keyboard 35% · Mouse 35%");
        // The additions are out of order as well. Sorted, the six are computer, Headset, Keyboard,
        // Mouse, Pad and Trackpad.
        const QList<PowerDevice> six = three
            + QList<PowerDevice>{wireless("Headset", "headset", 60), wireless("Pad", "gamepad", 90),
                                 wireless("Trackpad", "trackpad", 10)};
        const QString sixHelp = QStringLiteral("This Computer 80% · Headset 60% · Keyboard 35% · "
                                               "Mouse 35% · Pad 90% · Trackpad 10%");
        QTest::newRow("small, no power service")
            << "small" << PowerList() << QStringList{"No UPower"} << "Batteries";
        QTest::newRow("medium, no power service")
            << "medium" << PowerList()
            << QStringList{"BATTERIES", "Can\u2019t read batteries", "UPower isn\u2019t running"}
            << "Batteries";
        QTest::newRow("small, none")
            << "small" << PowerList(QList<PowerDevice>{}) << QStringList{"None"} << "Batteries";
        QTest::newRow("large, none")
            << "large" << PowerList(QList<PowerDevice>{})
            << QStringList{"BATTERIES", "Nothing to show", "Connect AirPods or a mouse"}
            << "Batteries";
        // With one device the eyebrow becomes its name in capitals, and the word charging is added
        // while it charges.
        QTest::newRow("medium, one charging")
            << "medium" << PowerList(QList<PowerDevice>{computer(80, true)})
            << QStringList{"THIS COMPUTER", "80%", "charging"} << "This Computer 80%";
        QTest::newRow("large, one")
            << "large" << PowerList(QList<PowerDevice>{wireless("Mouse", "mouse", 45)})
            << QStringList{"MOUSE", "45%"} << "Mouse 45%";
        // Mouse and keyboard tie at 35, below the computer's 80, so the ring shows 35 whichever of
        // them is taken.
        QTest::newRow("small, the first of the emptiest")
            << "small" << PowerList(three) << QStringList{"35"} << threeHelp;
        // Selection follows the sorted order and not the level: the Trackpad is the emptiest at
        // 10% but comes last, so it is missing here and in the large card, and still appears in
        // the help text.
        QTest::newRow("medium, three of six")
            << "medium" << PowerList(six) << QStringList{"80%", "60%", "35%"} << sixHelp;
        QTest::newRow("large, five of six")
            << "large" << PowerList(six) << QStringList{"80%", "60%", "35%", "35%", "90%"}
            << sixHelp;
    }
    void batteriesFaces()
    {
        QFETCH(QString, size);
        QFETCH(PowerList, found);
        QFETCH(QStringList, texts);
        QFETCH(QString, help);
        Batteries batteries(found);
        QQuickItem* card = batteries.show(size);
        // The whole list of visible texts is compared, so a leftover or extra label fails as well
        // as a missing one.
        QCOMPARE(QmlViewRig::shownTexts(card), texts);
        QCOMPARE(QmlViewRig::cardName(card), help);
    }

    // Over a device's column the tooltip names that device; elsewhere on the card, all of them.
    void aDeviceColumnIsNamedUnderThePointer()
    {
        // The three levels differ, so a percentage text identifies one column below.
        Batteries batteries(PowerList(QList<PowerDevice>{
            computer(80, false), wireless("Headset", "headset", 60), wireless("Mouse", "mouse", 35)}));
        QQuickItem* card = batteries.show(QStringLiteral("medium"));
        // The columns are waited for, because the pointer positions below are taken from their
        // laid-out items.
        QTRY_COMPARE(QmlViewRig::shownTexts(card), (QStringList{"80%", "60%", "35%"}));
        QQuickItem* shell = QmlViewRig::child(card, QStringLiteral("cardTile"))->parentItem();
        for (const auto& [level, name] : {std::pair{"60%", "Headset"}, std::pair{"35%", "Mouse"}}) {
            QQuickItem* percent = QmlViewRig::shownText(card, QString::fromUtf8(level));
            QVERIFY(percent);
            // Aims at the middle of the percentage, which lies inside the device's column.
            batteries.rig.moveTo(percent, QPointF(percent->width() / 2, percent->height() / 2));
            QTRY_COMPARE(shell->property("partHelp").toString(), QString::fromUtf8(name));
        }
        // Three pixels in from the top right corner is still on the card but outside the columns,
        // so the part's name must be cleared.
        batteries.rig.moveTo(card, QPointF(card->width() - 3, 3));
        QTRY_COMPARE(shell->property("partHelp").toString(), QString());
        // The accessible name doesn't follow the pointer and keeps listing the three devices.
        QCOMPARE(QmlViewRig::cardName(card),
                 QStringLiteral("This Computer 80% · Headset 60% · Mouse 35%"));
    }

    // The ring (and the bolt while charging) in the level's colour: red at 20 % or less, amber
    // above while charging, green at rest.
    void batteryRingColours_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("charging");
        QTest::addColumn<QString>("colour");
        // The low level wins over charging: at 20 the ring is red even with the charger connected,
        // and one percent more turns it amber.
        QTest::newRow("20 %, charging") << 20 << true << "red";
        QTest::newRow("21 %, charging") << 21 << true << "amber";
        QTest::newRow("21 %, at rest") << 21 << false << "green";
        QTest::newRow("80 %, at rest") << 80 << false << "green";
    }
    void batteryRingColours()
    {
        QFETCH(int, percent);
        QFETCH(bool, charging);
        QFETCH(QString, colour);
        // The colours are taken from the face itself, so a changed shade needs no change here.
        const QMap<QString, QColor> colours{{QStringLiteral("red"), BatteriesFace::red},
                                            {QStringLiteral("amber"), BatteriesFace::amber},
                                            {QStringLiteral("green"), BatteriesFace::green}};
        Batteries batteries(PowerList(QList<PowerDevice>{computer(percent, charging)}));
        batteries.show(QStringLiteral("small"));
        // The face shows a few frames after the window.
        QImage picture;
        // The comma expression draws a new picture on each try and then counts its pixels, so the
        // loop below examines the very picture that passed.
        QTRY_VERIFY((picture = batteries.rig.draw(),
                     QmlViewRig::pixelsNear(picture, colours.value(colour)) > 20));
        // The other two colours must stay at or below the same limit of 20 pixels, which leaves
        // room for a few blended edge pixels while ruling out a ring in the wrong colour.
        for (auto other = colours.cbegin(); other != colours.cend(); ++other) {
            if (other.key() != colour)
                QVERIFY2(QmlViewRig::pixelsNear(picture, other.value()) <= 20,
                         qPrintable(other.key()));
        }
    }
};

QTEST_MAIN(DeskCardsQmlTest)
#include "DeskCardsQmlTest.moc"
