#include "Pelorin/Core/Widgets/DeviceBatteries.h"
#include "Support/FakePowerDevices.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Found = QList<PowerDevices::Device>;
using Shown = QList<DeviceBatteries::Device>;

PowerDevices::Device found(const QString& type, const QString& model, double percentage,
                           bool powerSupply = false, bool charging = false)
{
    PowerDevices::Device device;
    device.type = type;
    device.model = model;
    device.serial = model.isEmpty() ? QStringLiteral("/dev/") + type : model + QStringLiteral("-id");
    device.percentage = percentage;
    device.hasLevel = true;
    device.isPowerSupply = powerSupply;
    device.isCharging = charging;
    return device;
}

QStringList names(const Shown& devices)
{
    QStringList list;
    for (const DeviceBatteries::Device& device : devices)
        list.append(device.name + QLatin1Char(' ') + QString::number(device.percent));
    return list;
}

} // namespace

Q_DECLARE_METATYPE(Found)

class DeviceBatteriesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsTheComputerFirstThenDevicesByName_data()
    {
        QTest::addColumn<Found>("devices");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing") << Found{} << QStringList{};
        QTest::newRow("desktop: adapter only") << Found{found("line-power", "", 0, true)} << QStringList{};
        QTest::newRow("laptop and devices")
            << Found{found("mouse", "Mouse 10", 45), found("battery", "BAT0", 42.5, true),
                     found("keyboard", "Keyboard K380", 80), found("mouse", "Mouse 2", 70)}
            << QStringList{"This Computer 43", "Keyboard K380 80", "Mouse 2 70", "Mouse 10 45"};
        QTest::newRow("second machine battery is not listed again")
            << Found{found("battery", "BAT0", 10, true), found("battery", "BAT1", 90, true)}
            << QStringList{"This Computer 10"};
        QTest::newRow("a device without a name is named by its type")
            << Found{found("headset", "", 55)} << QStringList{"Headset 55"};
        QTest::newRow("a computer charging above full")
            << Found{found("battery", "", 104, true, true)} << QStringList{"This Computer 104"};
        PowerDevices::Device absent = found("battery", "BAT0", 50, true);
        absent.isPresent = false;
        PowerDevices::Device noLevel = found("mouse", "Mouse", 0);
        noLevel.hasLevel = false;
        QTest::newRow("absent battery and no level")
            << Found{absent, noLevel, found("ups", "UPS", 90, true)} << QStringList{};
    }
    void listsTheComputerFirstThenDevicesByName()
    {
        QFETCH(Found, devices);
        QFETCH(QStringList, expected);
        QCOMPARE(names(DeviceBatteries::devicesFrom(devices)), expected);
    }

    void computerRowKeepsItsCharging()
    {
        const Shown shown = DeviceBatteries::devicesFrom(
            {found("battery", "BAT0", 60, true, true), found("mouse", "M", 20, false, true)});
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).symbol, QStringLiteral("laptopcomputer"));
        QVERIFY(shown.at(0).isCharging);
        // A device's own charging isn't told apart.
        QVERIFY(!shown.at(1).isCharging);
    }

    // Batteries the power service lists one by one at one address are the parts of one device:
    // shown as its level (the emptiest part but the case) with each part's own.
    void partsAtOneAddressAreOneDevice()
    {
        const auto part = [](const QString& model, double level, const QString& address) {
            PowerDevices::Device device = found(QStringLiteral("headset"), model, level);
            device.serial = address;
            return device;
        };
        const QString buds = QStringLiteral("AA:BB:CC:DD:EE:01");
        const Shown shown = DeviceBatteries::devicesFrom(
            {part("Galaxy Buds (Left)", 80, buds), part("Galaxy Buds (Right)", 64, buds),
             part("Galaxy Buds Case", 30, buds), part("Headset", 55, "AA:BB:CC:DD:EE:02"),
             found("mouse", "Mouse", 70)});
        QCOMPARE(names(shown), (QStringList{"Galaxy Buds 64", "Headset 55", "Mouse 70"}));
        QCOMPARE(shown.at(0).id, buds);
        QCOMPARE(shown.at(0).parts,
                 (QList<DeviceBatteries::Part>{{"Left", 80}, {"Right", 64}, {"Case", 30}}));
        QVERIFY(shown.at(1).parts.isEmpty());

        // Devices named only by their paths are never joined.
        PowerDevices::Device a = found("mouse", "", 40);
        PowerDevices::Device b = found("mouse", "", 50);
        b.serial = a.serial;
        QCOMPARE(DeviceBatteries::devicesFrom({a, b}).size(), 2);
    }

    void picturesEachDevice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("keyboard") << "Magic Keyboard" << "keyboard" << "keyboard.fill";
        QTest::newRow("buds by name, any case") << "Ada's AIRPODS PRO" << "headset" << "airpods.pro";
        QTest::newRow("buds max") << "AirPods Max" << "headphones" << "airpodsmax";
        QTest::newRow("headset") << "WH-1000XM4" << "headset" << "headphones";
        QTest::newRow("mouse by type") << "MX Master 3" << "mouse" << "magicmouse.fill";
        QTest::newRow("trackpad") << "Touchpad" << "trackpad" << "rectangle.and.hand.point.up.left.fill";
        QTest::newRow("gamepad") << "Xbox Wireless" << "gamepad" << "gamecontroller.fill";
        QTest::newRow("controller by name") << "Pro Controller" << "unknown" << "gamecontroller.fill";
        QTest::newRow("anything else") << "Pen" << "pen" << "dot.radiowaves.left.and.right";
    }
    void picturesEachDevice()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, symbol);
        QCOMPARE(DeviceBatteries::symbol(name, type), symbol);
    }

    void readsWhileShownAndOnEveryChange()
    {
        FakePowerDevices source;
        SteppedClock clock;
        DeviceBatteries batteries(source, clock);
        QSignalSpy devices(&batteries, &DeviceBatteries::devicesChanged);
        Q_EMIT source.changed();
        QCOMPARE(source.pending(), 0); // nothing while no card shows

        batteries.setIsActive(true);
        QVERIFY(source.watching);
        QCOMPARE(source.pending(), 1);
        // A change heard during a reading reads once more after it, not twice at once.
        Q_EMIT source.changed();
        Q_EMIT source.changed();
        QCOMPARE(source.pending(), 1);
        QVERIFY(source.answer(Found{found("battery", "BAT0", 42, true)}));
        QCOMPARE(names(batteries.devices()), QStringList{"This Computer 42"});
        QCOMPARE(source.pending(), 1);
        QVERIFY(source.answer(Found{found("battery", "BAT0", 42, true)}));
        QCOMPARE(devices.count(), 1); // an equal list tells nobody
        QCOMPARE(source.pending(), 0);

        QVariantMap first = batteries.property("devices").toList().first().toMap();
        QCOMPARE(first.value("percent").toInt(), 42);
        QCOMPARE(first.value("name").toString(), DeviceBatteries::computerName);

        // Switched off: no more watching, the list stays.
        batteries.setIsActive(false);
        QVERIFY(!source.watching);
        Q_EMIT source.changed();
        QCOMPARE(source.pending(), 0);
        QCOMPARE(batteries.devices().size(), 1);
    }

    void aMissingServiceIsUnavailableAndAskedAgain()
    {
        FakePowerDevices source;
        SteppedClock clock;
        DeviceBatteries batteries(source, clock);
        batteries.setIsActive(true);
        QVERIFY(source.answer(std::nullopt));
        QVERIFY(!batteries.isAvailable());
        QVERIFY(batteries.devices().isEmpty());
        QCOMPARE(source.pending(), 0);

        // Asked again after a wait that grows while the service stays away.
        clock.advance(DeviceBatteries::firstRetrySeconds - 0.1);
        QCOMPARE(source.pending(), 0);
        clock.advance(0.1);
        QCOMPARE(source.pending(), 1);
        QVERIFY(source.answer(std::nullopt));
        clock.advance(DeviceBatteries::firstRetrySeconds);
        QCOMPARE(source.pending(), 0);
        clock.advance(DeviceBatteries::firstRetrySeconds);
        QCOMPARE(source.pending(), 1);

        // The service comes back: so does the feed, and nothing more is scheduled.
        QVERIFY(source.answer(Found{found("mouse", "Mouse", 5)}));
        QVERIFY(batteries.isAvailable());
        QCOMPARE(names(batteries.devices()), QStringList{"Mouse 5"});
        clock.advance(DeviceBatteries::longestRetrySeconds * 2);
        QCOMPARE(source.pending(), 0);

        // No card shows: no more asking.
        Q_EMIT source.changed();
        QVERIFY(source.answer(std::nullopt));
        batteries.setIsActive(false);
        clock.advance(DeviceBatteries::longestRetrySeconds * 2);
        QCOMPARE(source.pending(), 0);
    }
};

QTEST_GUILESS_MAIN(DeviceBatteriesTest)
#include "DeviceBatteriesTest.moc"
