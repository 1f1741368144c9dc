#include "Pelorin/Platform/Linux/ProcSystemReadings.h"

#include <QDir>
#include <QFile>

#include <sys/statvfs.h>

namespace {

// The kernel's files are small; anything past this is not theirs.
constexpr qint64 fileLimit = 64 * 1024;
// The supplies looked at, at most.
constexpr int supplyLimit = 32;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(fileLimit);
}

std::optional<qint64> number(const QByteArray& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

ProcSystemReadings::ProcSystemReadings(const QString& root, const QString& home)
    : m_root(root), m_home(home.isEmpty() ? QDir::homePath() : home)
{
}

ProcSystemReadings::~ProcSystemReadings() = default;

void ProcSystemReadings::read(QObject* context, Reply reply)
{
    m_queue.run<Sample>([this] { return readNow(); }, context, std::move(reply));
}

SystemReadings::Sample ProcSystemReadings::readNow() const
{
    Sample sample;
    sample.cpu = parseStat(readFile(m_root + QStringLiteral("/proc/stat")));
    parseMeminfo(readFile(m_root + QStringLiteral("/proc/meminfo")), sample);

    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(m_home).constData(), &disk) == 0 && disk.f_frsize > 0) {
        const auto unit = qint64(disk.f_frsize);
        const qint64 used = (qint64(disk.f_blocks) - qint64(disk.f_bfree)) * unit;
        sample.diskUsed = used;
        sample.diskUsable = used + qint64(disk.f_bavail) * unit;
    }

    const QDir supplies(m_root + QStringLiteral("/sys/class/power_supply"));
    const QStringList names = supplies.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System,
                                                 QDir::Name);
    for (const QString& name : names.mid(0, supplyLimit))
        sample.supplies.append(readSupply(supplies.filePath(name)));
    return sample;
}

SystemReadings::PowerSupply ProcSystemReadings::readSupply(const QString& folder) const
{
    const auto field = [&](const char* name) {
        return readFile(folder + QLatin1Char('/') + QLatin1String(name)).trimmed();
    };
    PowerSupply supply;
    const QByteArray type = field("type");
    if (type == "Battery")
        supply.type = PowerSupply::Type::battery;
    else if (type == "Mains")
        supply.type = PowerSupply::Type::mains;
    supply.isPeripheral = field("scope") == "Device";
    supply.isCharging = field("status") == "Charging";
    supply.online = field("online") == "1";
    supply.capacity = number(field("capacity"));
    // Energy (µWh) where the battery reports it, else charge (µAh).
    supply.now = number(field("energy_now"));
    supply.full = number(field("energy_full"));
    if (!supply.now || !supply.full) {
        supply.now = number(field("charge_now"));
        supply.full = number(field("charge_full"));
    }
    return supply;
}

std::optional<SystemReadings::CpuTicks> ProcSystemReadings::parseStat(const QByteArray& text)
{
    const QByteArray line = text.left(text.indexOf('\n'));
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 5 || fields.first() != "cpu")
        return std::nullopt;
    quint64 values[8] = {};
    for (int i = 1; i < fields.size() && i <= 8; ++i) {
        bool ok = false;
        values[i - 1] = fields.at(i).toULongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    // user nice system idle iowait irq softirq steal (guest time is inside user and nice).
    CpuTicks ticks;
    ticks.busy = values[0] + values[1] + values[2] + values[5] + values[6] + values[7];
    ticks.idle = values[3] + values[4];
    return ticks;
}

void ProcSystemReadings::parseMeminfo(const QByteArray& text, Sample& sample)
{
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        if (fields.first() == "MemTotal:")
            sample.memoryTotal = number(fields.at(1));
        else if (fields.first() == "MemAvailable:")
            sample.memoryAvailable = number(fields.at(1));
    }
}
