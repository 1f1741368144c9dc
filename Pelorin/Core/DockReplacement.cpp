#include "Pelorin/Core/DockReplacement.h"

#include "Pelorin/Platform/Defaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <array>

namespace {

const QString replaceDockKey = QStringLiteral("replaceDock");
const QString savedSettingsKey = QStringLiteral("savedDockSettings");

// After hiding, the docks are restarted again at these waits while one still keeps room.
constexpr std::array<double, 3> recheckWaits = {5, 15, 30};

bool isStorable(const QJsonValue& value)
{
    return value.isBool() || value.isDouble() || value.isString();
}

} // namespace

DockReplacement::DockReplacement(SystemDock& dock, Defaults& defaults, Clock& clock,
                                 QObject* parent)
    : QObject(parent),
      m_dock(dock),
      m_defaults(defaults),
      m_clock(clock),
      m_edgeGuard(new DockEdgeGuard(dock, clock, this))
{
    m_isOn = m_defaults.boolValue(replaceDockKey).value_or(false);
    m_edgeGuard->setIsOn(m_isOn);
    if (m_isOn) {
        hideDock();
    } else if (saved()) {
        restoreDock(); // left from a run that ended without putting the values back
    } else {
        // Hidden by a run that lost the values it saved: give those docks their defaults again.
        m_dock.readLater(this, [this](const Settings& current, const Settings& hiding) {
            if (m_isOn || saved())
                return; // switched on meanwhile: the values saved then are the ones to keep
            Settings reset;
            for (const QString& name : hiddenDocks(current, hiding))
                reset.docks.insert(name, Values{});
            if (!reset.docks.isEmpty())
                write(reset);
        });
    }
}

DockReplacement::~DockReplacement() = default;

QStringList DockReplacement::otherDocks() const
{
    return m_dock.read().docks.keys();
}

void DockReplacement::set(bool on)
{
    if (on == m_isOn)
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
    const std::optional<Settings> values = saved();
    if (!values)
        return;
    m_recheck.reset();
    // Only the docks whose values changed are written; a dock that is gone is left alone.
    const Settings current = m_dock.read();
    Settings changed;
    for (auto it = values->docks.cbegin(); it != values->docks.cend(); ++it) {
        const auto now = current.docks.constFind(it.key());
        if (now != current.docks.cend() && *now != it.value())
            changed.docks.insert(it.key(), it.value());
    }
    if (!changed.docks.isEmpty())
        write(changed);
    setSaved(std::nullopt);
}

void DockReplacement::hideDock()
{
    const Settings current = m_dock.read();
    const Settings hiding = m_dock.hidingValues();
    // Each dock's values from before Pelorin first hid it; one already hidden by these values
    // (left so by a run that lost what it saved) is saved as having none of its own.
    const std::optional<Settings> stored = saved();
    Settings toSave = stored.value_or(Settings{});
    for (auto it = current.docks.cbegin(); it != current.docks.cend(); ++it) {
        if (toSave.docks.contains(it.key()))
            continue;
        const auto hidden = hiding.docks.constFind(it.key());
        const bool isHidden = hidden != hiding.docks.cend() && *hidden == it.value();
        toSave.docks.insert(it.key(), isHidden ? Values{} : it.value());
    }
    if (!stored || toSave != *stored)
        setSaved(toSave);

    Settings toHide;
    for (auto it = hiding.docks.cbegin(); it != hiding.docks.cend(); ++it) {
        if (current.docks.value(it.key()) != it.value())
            toHide.docks.insert(it.key(), it.value());
    }
    if (toHide.docks.isEmpty())
        return;
    write(toHide);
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
        if (!self || !self->m_isOn || !self->isHidden() || !self->dockSpaceHeld()) {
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

bool DockReplacement::isHidden() const
{
    const Settings hiding = m_dock.hidingValues();
    return hiddenDocks(m_dock.read(), hiding).size() == hiding.docks.size();
}

QStringList DockReplacement::hiddenDocks(const Settings& current, const Settings& hiding)
{
    QStringList names;
    for (auto it = hiding.docks.cbegin(); it != hiding.docks.cend(); ++it) {
        const auto now = current.docks.constFind(it.key());
        if (now != current.docks.cend() && *now == it.value())
            names.append(it.key());
    }
    return names;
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
    for (auto it = settings.docks.cbegin(); it != settings.docks.cend(); ++it) {
        for (const QJsonValue& value : it.value()) {
            if (!isStorable(value))
                return std::nullopt;
        }
        object.insert(it.key(), it.value());
    }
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
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        const QJsonObject values = it.value().toObject();
        for (const QJsonValue& value : values) {
            if (!isStorable(value))
                return std::nullopt;
        }
        settings.docks.insert(it.key(), values);
    }
    return settings;
}
