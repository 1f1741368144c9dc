#include "Pelorin/Core/DockReplacement.h"

#include "Pelorin/Platform/Defaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QString replaceDockKey = QStringLiteral("replaceDock");
const QString savedSettingsKey = QStringLiteral("savedDockSettings");
const QString autohideField = QStringLiteral("autohide");
const QString delayField = QStringLiteral("delay");

// After hiding, the dock is restarted again at these waits while it still keeps room.
constexpr std::array<double, 3> recheckWaits = {5, 15, 30};

} // namespace

DockReplacement::DockReplacement(SystemDock& dock, Defaults& defaults, Clock& clock,
                                 QObject* parent)
    : QObject(parent),
      m_dock(dock),
      m_defaults(defaults),
      m_clock(clock),
      m_edgeGuard(new DockEdgeGuard(dock, clock, this))
{
    if (!m_dock.isAvailable())
        return;
    m_isOn = m_defaults.boolValue(replaceDockKey).value_or(false);
    m_edgeGuard->setIsOn(m_isOn);
    if (m_isOn) {
        hideDock();
    } else if (saved()) {
        restoreDock(); // left from a run that ended without putting the values back
    } else if (isHiddenState(m_dock.read())) {
        // Hidden by a run that lost the values it saved: give the dock its defaults again.
        write(Settings{});
    }
}

DockReplacement::~DockReplacement() = default;

void DockReplacement::set(bool on)
{
    if (on == m_isOn || !m_dock.isAvailable())
        return;
    m_isOn = on;
    Q_EMIT isOnChanged();
    m_defaults.setBool(replaceDockKey, on);
    m_edgeGuard->setIsOn(on);
    if (on)
        hideDock();
    else
        restoreDock();
}

void DockReplacement::restoreDock()
{
    if (!m_dock.isAvailable())
        return;
    const std::optional<Settings> values = saved();
    if (!values)
        return;
    m_recheck.reset();
    if (*values != m_dock.read())
        write(*values);
    setSaved(std::nullopt);
}

void DockReplacement::hideDock()
{
    const Settings current = m_dock.read();
    const bool hidden = isHiddenState(current);
    if (!saved())
        setSaved(hidden ? Settings{} : current);
    if (hidden)
        return;
    write(Settings{true, hideDelay});
    recheck(0);
}

// Some docks keep their space for a while after they start hidden; restart the dock while it
// still does, at most three times.
void DockReplacement::recheck(int step)
{
    if (step >= int(recheckWaits.size())) {
        m_recheck.reset();
        return;
    }
    QPointer<DockReplacement> self(this);
    m_recheck = m_clock.after(recheckWaits[step], [self, step] {
        if (!self || !self->m_isOn || !isHiddenState(self->m_dock.read())
            || !self->dockSpaceHeld()) {
            if (self)
                self->m_recheck.reset();
            return;
        }
        self->m_dock.restart();
        self->recheck(step + 1);
    });
}

void DockReplacement::write(const Settings& settings)
{
    m_dock.write(settings);
    m_dock.restart();
}

bool DockReplacement::dockSpaceHeld() const
{
    const QList<QMarginsF> rooms = m_dock.heldRoom();
    return std::any_of(rooms.begin(), rooms.end(), [](const QMarginsF& room) {
        return std::max({room.bottom(), room.left(), room.right()}) > roomThreshold;
    });
}

bool DockReplacement::isHiddenState(const Settings& settings)
{
    return settings.autohide == true && settings.delay == hideDelay;
}

std::optional<DockReplacement::Settings> DockReplacement::saved() const
{
    const std::optional<QByteArray> data = m_defaults.dataValue(savedSettingsKey);
    return data ? decode(*data) : std::nullopt;
}

void DockReplacement::setSaved(const std::optional<Settings>& settings)
{
    const std::optional<QByteArray> data = settings ? encode(*settings) : std::nullopt;
    if (data)
        m_defaults.setData(savedSettingsKey, *data);
    else
        m_defaults.remove(savedSettingsKey);
}

std::optional<QByteArray> DockReplacement::encode(const Settings& settings)
{
    QJsonObject object;
    if (settings.autohide)
        object.insert(autohideField, *settings.autohide);
    if (settings.delay) {
        if (!std::isfinite(*settings.delay))
            return std::nullopt;
        object.insert(delayField, *settings.delay);
    }
    // Keys come out sorted, which is the stored order: "autohide", then "delay".
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<DockReplacement::Settings> DockReplacement::decode(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    Settings settings;
    const QJsonValue autohide = object.value(autohideField);
    if (autohide.isBool())
        settings.autohide = autohide.toBool();
    else if (!autohide.isUndefined() && !autohide.isNull())
        return std::nullopt;
    const QJsonValue delay = object.value(delayField);
    if (delay.isDouble())
        settings.delay = delay.toDouble();
    else if (!delay.isUndefined() && !delay.isNull())
        return std::nullopt;
    return settings;
}
