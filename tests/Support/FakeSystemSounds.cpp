#include "FakeSystemSounds.h"

namespace {

class FakeSound final : public SystemSounds::Sound {
public:
    FakeSound(QStringList& events, const QString& name) : m_events(events), m_name(name) {}

    void stop() override { m_events.append(QStringLiteral("stop ") + m_name); }
    void setVolume(double volume) override
    {
        m_events.append(QStringLiteral("volume %1 %2").arg(m_name).arg(volume));
    }
    void play() override { m_events.append(QStringLiteral("play ") + m_name); }

private:
    QStringList& m_events;
    QString m_name;
};

} // namespace

std::unique_ptr<SystemSounds::Sound> FakeSystemSounds::load(const QString& name)
{
    events.append(QStringLiteral("load ") + name);
    if (missing.contains(name))
        return nullptr;
    return std::make_unique<FakeSound>(events, name);
}
