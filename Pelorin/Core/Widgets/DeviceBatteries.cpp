#include "Pelorin/Core/Widgets/DeviceBatteries.h"

#include <QRegularExpression>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

const QString DeviceBatteries::computerName = QStringLiteral("This Computer");

namespace {

// A name for a device that gives none: its type in words.
QString typeTitle(const QString& type)
{
    if (type.isEmpty() || type == QLatin1String("unknown"))
        return QStringLiteral("Device");
    QString title = type;
    title.replace(QLatin1Char('-'), QLatin1Char(' '));
    title[0] = title.at(0).toUpper();
    return title;
}

// The file manager's order: runs of digits compare by their value ("Mouse 2" before "Mouse 10"),
// the rest without regard to case, then by the locale. (A collator's numeric mode needs ICU's
// locale data, which the C locale lacks.)
int naturalCompare(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // Compare the values by their digits without leading zeros: no overflow.
            QStringView da = QStringView(a).mid(i, ei - i), db = QStringView(b).mid(j, ej - j);
            while (da.size() > 1 && da.front() == u'0')
                da = da.mid(1);
            while (db.size() > 1 && db.front() == u'0')
                db = db.mid(1);
            if (da.size() != db.size())
                return da.size() < db.size() ? -1 : 1;
            if (const int c = da.compare(db))
                return c;
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a.at(i).toCaseFolded(), cb = b.at(j).toCaseFolded();
        if (ca != cb) {
            const int c = QString::localeAwareCompare(QString(ca), QString(cb));
            if (c != 0)
                return c < 0 ? -1 : 1;
            return ca.unicode() < cb.unicode() ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}

// The part a device's name ends with ("Buds Left", "Buds (Case)"): the part's name and the
// device's name without it; an empty part for a name that names none.
std::pair<QString, QString> partOf(const QString& name)
{
    static const QRegularExpression ending(
        QStringLiteral("^(.*?)[\\s\\-–·(]*\\b(left|right|case)\\b\\)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = ending.match(name);
    if (!match.hasMatch() || match.captured(1).trimmed().isEmpty())
        return {QString(), name};
    QString part = match.captured(2).toLower();
    part[0] = part.at(0).toUpper();
    return {part, match.captured(1).trimmed()};
}

// A stable name that is an address shared by a device's parts, not a path of its own.
bool sharedAddress(const QString& serial)
{
    return !serial.isEmpty() && !serial.startsWith(QLatin1Char('/'));
}

bool powersTheMachine(const PowerDevices::Device& device)
{
    return device.isPowerSupply
           || device.type == QLatin1String("line-power");
}

} // namespace

DeviceBatteries::DeviceBatteries(PowerDevices& source, Clock& clock, QObject* parent)
    : SwitchedFeed(parent), m_source(source), m_clock(clock)
{
    connect(&m_source, &PowerDevices::changed, this, [this] {
        if (isActive())
            read();
    });
}

DeviceBatteries::~DeviceBatteries() = default;

void DeviceBatteries::start()
{
    m_source.watch(true);
    read();
}

void DeviceBatteries::stop()
{
    // A reading under way still publishes its list; no other follows it.
    m_source.watch(false);
    m_readAgain = false;
    m_retry.reset();
    m_retryDelay = firstRetrySeconds;
}

void DeviceBatteries::read()
{
    if (m_isReading) {
        m_readAgain = true;
        return;
    }
    m_isReading = true;
    m_source.read(this, [this](std::optional<QList<PowerDevices::Device>> found) {
        take(found);
        m_isReading = false;
        if (std::exchange(m_readAgain, false) && isActive())
            read();
    });
}

void DeviceBatteries::take(const std::optional<QList<PowerDevices::Device>>& found)
{
    const bool available = found.has_value();
    m_retry.reset();
    if (available) {
        m_retryDelay = firstRetrySeconds;
    } else if (isActive()) {
        // The service may be starting or busy: ask again later, and follow its changes once it
        // answers (watching needs the bus it may not have had).
        m_retry = m_clock.after(m_retryDelay, [this] {
            m_source.watch(true);
            read();
        });
        m_retryDelay = std::min(m_retryDelay * 2, longestRetrySeconds);
    }
    const QList<Device> devices = found ? devicesFrom(*found) : QList<Device>();
    if (devices != m_devices) {
        m_devices = devices;
        Q_EMIT devicesChanged();
    }
    if (available != m_isAvailable) {
        m_isAvailable = available;
        Q_EMIT isAvailableChanged();
    }
}

QList<DeviceBatteries::Device> DeviceBatteries::devicesFrom(const QList<PowerDevices::Device>& found)
{
    QList<Device> devices;
    const auto level = [](const PowerDevices::Device& device) {
        return int(std::lround(device.percentage));
    };

    // The machine's own battery: the first one that powers it.
    for (const PowerDevices::Device& device : found) {
        if (device.isPowerSupply && device.type == QLatin1String("battery") && device.isPresent
            && device.hasLevel) {
            devices.append({computerName, QStringLiteral("laptopcomputer"), level(device),
                            device.isCharging, QStringLiteral("computer")});
            break;
        }
    }

    QList<Device> peripherals;
    for (const PowerDevices::Device& device : found) {
        if (powersTheMachine(device) || !device.isPresent || !device.hasLevel)
            continue;
        const QString name = device.model.trimmed().isEmpty() ? typeTitle(device.type)
                                                              : device.model.trimmed();
        const QString id = device.serial.isEmpty() ? name : device.serial;
        // A second battery at the same address is a part of the device already listed (some
        // headsets list each earbud and the case on their own).
        const auto same =
            std::find_if(peripherals.begin(), peripherals.end(), [&](const Device& d) {
                return sharedAddress(device.serial) && d.id == id;
            });
        if (same == peripherals.end()) {
            peripherals.append({name, symbol(name, device.type), level(device), false, id});
            continue;
        }
        if (same->parts.isEmpty()) {
            const auto [firstPart, firstName] = partOf(same->name);
            same->parts.append({firstPart.isEmpty() ? same->name : firstPart, same->percent});
            same->name = firstName;
        }
        const QString part = partOf(name).first;
        same->parts.append({part.isEmpty() ? name : part, level(device)});
        // The device is as full as its emptiest part; the case counts only when it is all.
        int lowest = -1;
        for (const Part& each : std::as_const(same->parts)) {
            if (each.name != QLatin1String("Case") && (lowest < 0 || each.percent < lowest))
                lowest = each.percent;
        }
        same->percent = lowest >= 0 ? lowest : same->parts.first().percent;
    }
    std::stable_sort(peripherals.begin(), peripherals.end(), [](const Device& a, const Device& b) {
        return naturalCompare(a.name, b.name) < 0;
    });
    devices.append(peripherals);
    return devices;
}

QString DeviceBatteries::symbol(const QString& name, const QString& type)
{
    const QString n = name.toLower();
    const QString t = type.toLower();
    struct Rule {
        bool byName;
        const char* piece;
        const char* symbol;
    };
    static const Rule rules[] = {
        {true, "airpods max", "airpodsmax"},
        {true, "airpods pro", "airpods.pro"},
        {true, "airpods", "airpods"},
        {false, "headphone", "headphones"},
        {false, "headset", "headphones"},
        {false, "mouse", "magicmouse.fill"},
        {true, "mouse", "magicmouse.fill"},
        {false, "trackpad", "rectangle.and.hand.point.up.left.fill"},
        {true, "trackpad", "rectangle.and.hand.point.up.left.fill"},
        {false, "keyboard", "keyboard.fill"},
        {true, "keyboard", "keyboard.fill"},
        {false, "gamepad", "gamecontroller.fill"},
        {true, "controller", "gamecontroller.fill"},
    };
    for (const Rule& rule : rules) {
        if ((rule.byName ? n : t).contains(QLatin1String(rule.piece)))
            return QLatin1String(rule.symbol);
    }
    return QStringLiteral("dot.radiowaves.left.and.right");
}

QVariantList DeviceBatteries::deviceList() const
{
    QVariantList list;
    for (const Device& device : m_devices) {
        QVariantList parts;
        for (const Part& part : device.parts)
            parts.append(QVariantMap{{QStringLiteral("name"), part.name},
                                     {QStringLiteral("percent"), part.percent}});
        list.append(QVariantMap{{QStringLiteral("name"), device.name},
                                {QStringLiteral("symbol"), device.symbol},
                                {QStringLiteral("percent"), device.percent},
                                {QStringLiteral("isCharging"), device.isCharging},
                                {QStringLiteral("id"), device.id},
                                {QStringLiteral("parts"), parts}});
    }
    return list;
}
