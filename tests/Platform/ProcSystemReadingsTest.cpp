/*
 * Checks the figures ProcSystemReadings takes from the kernel's files: processor ticks, memory,
 * disk and power supplies. The first test writes a small tree of such files with known numbers and
 * reads it at once, the second feeds broken processor lines to the parser alone, and the last
 * reads the real machine through the asynchronous call, where only plausible values can be asked
 * for.
 */
#include "Pelorin/Platform/Linux/ProcSystemReadings.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes the folders on the way, and is true only if the whole text was taken.
bool write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

class ProcSystemReadingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheKernelsFiles()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString r = root.path();
        // The ninth number, guest time, is 7 and must stay out of the sum, as the kernel already
        // counts it as user time: busy is 18, not 25. The cpu0 line must not be taken for the
        // total.
        QVERIFY(write(r + "/proc/stat", "cpu  10 2 3 100 5 1 1 1 7 0\ncpu0 1 1 1 1 1 1 1 1 0 0\n"));
        // MemFree is far from MemAvailable, so mixing up the two would show.
        QVERIFY(write(r + "/proc/meminfo", "MemTotal:       16000000 kB\nMemFree:  1 kB\n"
                                           "MemAvailable:    4000000 kB\n"));
        // A laptop battery that reports energy, one that reports only charge, a mouse's, the
        // adapter.
        QVERIFY(write(r + "/sys/class/power_supply/AC/type", "Mains\n"));
        QVERIFY(write(r + "/sys/class/power_supply/AC/online", "1\n"));
        QVERIFY(write(r + "/sys/class/power_supply/BAT0/type", "Battery\n"));
        QVERIFY(write(r + "/sys/class/power_supply/BAT0/status", "Charging\n"));
        QVERIFY(write(r + "/sys/class/power_supply/BAT0/energy_now", "21000000\n"));
        QVERIFY(write(r + "/sys/class/power_supply/BAT0/energy_full", "50000000\n"));
        QVERIFY(write(r + "/sys/class/power_supply/BAT0/capacity", "42\n"));
        QVERIFY(write(r + "/sys/class/power_supply/BAT1/type", "Battery\n"));
        QVERIFY(write(r + "/sys/class/power_supply/BAT1/charge_now", "1000\n"));
        QVERIFY(write(r + "/sys/class/power_supply/BAT1/charge_full", "4000\n"));
        QVERIFY(write(r + "/sys/class/power_supply/hidpp_battery_0/type", "Battery\n"));
        QVERIFY(write(r + "/sys/class/power_supply/hidpp_battery_0/scope", "Device\n"));
        QVERIFY(write(r + "/sys/class/power_supply/hidpp_battery_0/capacity", "70\n"));

        const ProcSystemReadings readings(r, r);
        const SystemReadings::Sample sample = readings.readNow();
        // user nice system irq softirq steal are busy; idle and iowait are not.
        QCOMPARE(sample.cpu, (SystemReadings::CpuTicks{10 + 2 + 3 + 1 + 1 + 1, 100 + 5}));
        QCOMPARE(sample.memoryTotal, std::optional<qint64>(16000000));
        QCOMPARE(sample.memoryAvailable, std::optional<qint64>(4000000));
        // Nothing in the tree gives the disk figures, so they can't be compared with fixed
        // numbers.
        QVERIFY(sample.diskUsable.value_or(0) > 0);
        QVERIFY(sample.diskUsed.has_value());
        // The checks below go by position, which takes the supplies to be sorted by name: AC,
        // BAT0, BAT1, hidpp_battery_0.
        QCOMPARE(sample.supplies.size(), 4);
        using Type = SystemReadings::PowerSupply::Type;
        QCOMPARE(sample.supplies.at(0).type, Type::mains);
        QVERIFY(sample.supplies.at(0).online);
        const SystemReadings::PowerSupply& bat0 = sample.supplies.at(1);
        QCOMPARE(bat0.type, Type::battery);
        QVERIFY(bat0.isCharging);
        QCOMPARE(bat0.now, std::optional<qint64>(21000000));
        QCOMPARE(bat0.full, std::optional<qint64>(50000000));
        // BAT1 has no energy files, so its charge fills the same two fields. The units differ from
        // BAT0's, but 1000 of 4000 is still a quarter.
        QCOMPARE(sample.supplies.at(2).now, std::optional<qint64>(1000));
        QCOMPARE(sample.supplies.at(2).full, std::optional<qint64>(4000));
        // Follows from the scope "Device", which the laptop's own batteries don't have here.
        QVERIFY(sample.supplies.at(3).isPeripheral);
        QCOMPARE(sample.supplies.at(3).capacity, std::optional<qint64>(70));
    }

    void strangeFilesGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("stat");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not the total line") << QByteArray("cpu0 1 2 3 4 5\n");
        QTest::newRow("too few fields") << QByteArray("cpu 1 2 3\n");
        // One bad field spoils the line; the good numbers around it are not used.
        QTest::newRow("not a number") << QByteArray("cpu 1 2 x 4 5 6 7 8\n");
    }
    void strangeFilesGiveNothing()
    {
        QFETCH(QByteArray, stat);
        QCOMPARE(ProcSystemReadings::parseStat(stat), std::nullopt);
    }

    void readsThisMachineOnItsQueue()
    {
        ProcSystemReadings readings;
        QObject context;
        std::optional<SystemReadings::Sample> sample;
        // The callback stores the sample after read() has returned, and the wait below runs the
        // event loop that delivers it.
        readings.read(&context, [&](SystemReadings::Sample s) { sample = s; });
        QTRY_VERIFY(sample.has_value());
        QVERIFY(sample->cpu.has_value());
        QVERIFY(sample->memoryTotal.value_or(0) > 0);
        QVERIFY(sample->memoryAvailable.has_value());
        QVERIFY(sample->diskUsable.value_or(0) > 0);
    }
};

QTEST_GUILESS_MAIN(ProcSystemReadingsTest)
#include "ProcSystemReadingsTest.moc"
