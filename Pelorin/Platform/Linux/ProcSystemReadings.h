#pragma once

#include "Pelorin/Platform/SerialQueue.h"
#include "Pelorin/Platform/SystemReadings.h"

#include <QByteArray>
#include <QString>

// The load figures from /proc/stat, /proc/meminfo, statvfs of the home folder and
// /sys/class/power_supply, read on the serial queue "app.pelorin.system".
class ProcSystemReadings final : public SystemReadings {
public:
    // `root` is prepended to the kernel's paths (a test's fixture folder); `home` is the folder
    // whose file system counts as the disk.
    explicit ProcSystemReadings(const QString& root = QString(), const QString& home = QString());
    ~ProcSystemReadings() override;

    void read(QObject* context, Reply reply) override;

    // Reads everything now, on the calling thread.
    Sample readNow() const;

    // The first line of /proc/stat: "cpu  user nice system idle iowait irq softirq steal …".
    static std::optional<CpuTicks> parseStat(const QByteArray& text);
    // "MemTotal:" and "MemAvailable:" of /proc/meminfo, in kilobytes.
    static void parseMeminfo(const QByteArray& text, Sample& sample);

private:
    PowerSupply readSupply(const QString& folder) const;

    QString m_root;
    QString m_home;
    SerialQueue m_queue{QStringLiteral("app.pelorin.system")};
};
