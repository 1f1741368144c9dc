#include "Pelorin/Core/Preferences.h"

#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/SystemAppearance.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <limits>

namespace {

const QString dockSizeKey = QStringLiteral("dockSize");
const QString autoHideKey = QStringLiteral("autoHide");
const QString magnifyKey = QStringLiteral("magnify");
const QString focusGlowKey = QStringLiteral("focusGlow");
const QString soundsKey = QStringLiteral("sounds");
const QString focusShortcutKey = QStringLiteral("focusShortcut");
const QString modeModifiersKey = QStringLiteral("modeModifiers");
const QString appModifiersKey = QStringLiteral("appModifiers");
const QString tidyOnSwitchKey = QStringLiteral("tidyOnSwitch");
const QString breakThroughKey = QStringLiteral("breakThrough");
const QString claudePingsKey = QStringLiteral("claudePings");
const QString crashReportsKey = QStringLiteral("crashReports");
const QString clickToHideKey = QStringLiteral("clickToHide");
const QString strictnessKey = QStringLiteral("strictness");
const QString dockPositionKey = QStringLiteral("dockPosition");
const QString dockDisplayKey = QStringLiteral("dockDisplay");
const QString lightAppearanceKey = QStringLiteral("dockAppearance");
const QString darkAppearanceKey = QStringLiteral("dockAppearanceDark");
const QString matchSystemKey = QStringLiteral("matchSystemAppearance");

// Option-F. On Linux the key code is the X keysym (XK_f).
const Shortcut defaultFocusShortcut{0x66, Shortcut::optionKey, QStringLiteral("F")};

template <typename E>
E readCase(const Defaults& defaults, const QString& key, E fallback)
{
    const auto text = defaults.stringValue(key);
    return text ? Preferences::fromRawValue<E>(*text).value_or(fallback) : fallback;
}

int readMask(const Defaults& defaults, const QString& key, int fallback)
{
    const auto value = defaults.integerValue(key);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(*value);
}

// The stored shortcut: no data gives option-F; JSON null (cleared by the user) and data that
// doesn't decode give nothing.
std::optional<Shortcut> readShortcut(const Defaults& defaults)
{
    const auto data = defaults.dataValue(focusShortcutKey);
    if (!data)
        return defaultFocusShortcut;
    // Wrapped in a list, so that a bare null parses as a document.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + *data + "]", &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    const QJsonValue value = document.array().first();
    if (value.isNull())
        return std::nullopt;
    return Shortcut::fromJson(value);
}

DockAppearance readAppearance(const Defaults& defaults, const QString& key, const DockAppearance& fallback)
{
    const auto data = defaults.dataValue(key);
    if (!data)
        return fallback;
    return DockAppearance::fromJson(*data).value_or(fallback);
}

const DockAppearance& midnight()
{
    for (const DockAppearance::Preset& preset : DockAppearance::presets()) {
        if (preset.name == QLatin1String("Midnight"))
            return preset.appearance;
    }
    Q_UNREACHABLE();
}

} // namespace

Preferences::Preferences(Defaults& defaults, SystemAppearance& system, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_system(system)
{
    m_dockSize = readCase(defaults, dockSizeKey, DockSize::medium);
    m_autoHide = defaults.boolValue(autoHideKey).value_or(false);
    m_magnify = defaults.boolValue(magnifyKey).value_or(true);
    m_focusGlow = defaults.boolValue(focusGlowKey).value_or(false);
    m_sounds = defaults.boolValue(soundsKey).value_or(false);
    m_focusShortcut = readShortcut(defaults);
    m_modeModifiers = readMask(defaults, modeModifiersKey, Shortcut::optionKey);
    m_appModifiers = readMask(defaults, appModifiersKey, 0);
    m_tidyOnSwitch = defaults.boolValue(tidyOnSwitchKey).value_or(false);
    m_breakThrough = defaults.stringValue(breakThroughKey).value_or(QStringLiteral("urgent, asap"));
    m_claudePings = defaults.boolValue(claudePingsKey).value_or(true);
    m_crashReports = defaults.boolValue(crashReportsKey).value_or(false);
    m_clickToHide = defaults.boolValue(clickToHideKey).value_or(false);
    m_strictness = readCase(defaults, strictnessKey, Strictness::balanced);
    m_dockPosition = readCase(defaults, dockPositionKey, DockPosition::bottom);
    m_dockDisplay = readCase(defaults, dockDisplayKey, DockDisplay::main);
    m_lightAppearance = readAppearance(defaults, lightAppearanceKey, DockAppearance());
    m_darkAppearance = readAppearance(defaults, darkAppearanceKey, midnight());
    m_matchSystem = defaults.boolValue(matchSystemKey).value_or(false);

    m_systemIsDark = system.isDark();
    connect(&system, &SystemAppearance::changed, this, [this] { setSystemIsDark(m_system.isDark()); });
}

void Preferences::setDockSize(DockSize value)
{
    const bool changed = m_dockSize != value;
    m_dockSize = value;
    m_defaults.setString(dockSizeKey, rawValue(value));
    if (changed)
        Q_EMIT dockSizeChanged();
}

void Preferences::setAutoHide(bool value)
{
    const bool changed = m_autoHide != value;
    m_autoHide = value;
    m_defaults.setBool(autoHideKey, value);
    if (changed)
        Q_EMIT autoHideChanged();
}

void Preferences::setMagnify(bool value)
{
    const bool changed = m_magnify != value;
    m_magnify = value;
    m_defaults.setBool(magnifyKey, value);
    if (changed)
        Q_EMIT magnifyChanged();
}

void Preferences::setFocusGlow(bool value)
{
    const bool changed = m_focusGlow != value;
    m_focusGlow = value;
    m_defaults.setBool(focusGlowKey, value);
    if (changed)
        Q_EMIT focusGlowChanged();
}

void Preferences::setSounds(bool value)
{
    const bool changed = m_sounds != value;
    m_sounds = value;
    m_defaults.setBool(soundsKey, value);
    if (changed)
        Q_EMIT soundsChanged();
}

void Preferences::setFocusShortcut(const std::optional<Shortcut>& value)
{
    const bool changed = m_focusShortcut != value;
    m_focusShortcut = value;
    saveShortcut();
    if (changed)
        Q_EMIT focusShortcutChanged();
}

void Preferences::setModeModifiers(int value)
{
    const bool changed = m_modeModifiers != value;
    m_modeModifiers = value;
    m_defaults.setInteger(modeModifiersKey, value);
    if (changed)
        Q_EMIT modeModifiersChanged();
}

void Preferences::setAppModifiers(int value)
{
    const bool changed = m_appModifiers != value;
    m_appModifiers = value;
    m_defaults.setInteger(appModifiersKey, value);
    if (changed)
        Q_EMIT appModifiersChanged();
}

void Preferences::setTidyOnSwitch(bool value)
{
    const bool changed = m_tidyOnSwitch != value;
    m_tidyOnSwitch = value;
    m_defaults.setBool(tidyOnSwitchKey, value);
    if (changed)
        Q_EMIT tidyOnSwitchChanged();
}

void Preferences::setBreakThrough(const QString& value)
{
    const bool changed = m_breakThrough != value;
    m_breakThrough = value;
    m_defaults.setString(breakThroughKey, value);
    if (changed)
        Q_EMIT breakThroughChanged();
}

void Preferences::setClaudePings(bool value)
{
    const bool changed = m_claudePings != value;
    m_claudePings = value;
    m_defaults.setBool(claudePingsKey, value);
    if (changed)
        Q_EMIT claudePingsChanged();
}

void Preferences::setCrashReports(bool value)
{
    const bool changed = m_crashReports != value;
    m_crashReports = value;
    m_defaults.setBool(crashReportsKey, value);
    if (changed)
        Q_EMIT crashReportsChanged();
}

void Preferences::setClickToHide(bool value)
{
    const bool changed = m_clickToHide != value;
    m_clickToHide = value;
    m_defaults.setBool(clickToHideKey, value);
    if (changed)
        Q_EMIT clickToHideChanged();
}

void Preferences::setStrictness(Strictness value)
{
    const bool changed = m_strictness != value;
    m_strictness = value;
    m_defaults.setString(strictnessKey, rawValue(value));
    if (changed)
        Q_EMIT strictnessChanged();
}

void Preferences::setDockPosition(DockPosition value)
{
    const bool changed = m_dockPosition != value;
    m_dockPosition = value;
    m_defaults.setString(dockPositionKey, rawValue(value));
    if (changed)
        Q_EMIT dockPositionChanged();
}

void Preferences::setDockDisplay(DockDisplay value)
{
    const bool changed = m_dockDisplay != value;
    m_dockDisplay = value;
    m_defaults.setString(dockDisplayKey, rawValue(value));
    if (changed)
        Q_EMIT dockDisplayChanged();
}

void Preferences::setLightAppearance(const DockAppearance& value)
{
    const DockAppearance before = appearance();
    const bool changed = m_lightAppearance != value;
    m_lightAppearance = value;
    saveAppearance(lightAppearanceKey, value);
    if (changed)
        Q_EMIT lightAppearanceChanged();
    appearanceMayHaveChanged(before);
}

void Preferences::setDarkAppearance(const DockAppearance& value)
{
    const DockAppearance before = appearance();
    const bool changed = m_darkAppearance != value;
    m_darkAppearance = value;
    saveAppearance(darkAppearanceKey, value);
    if (changed)
        Q_EMIT darkAppearanceChanged();
    appearanceMayHaveChanged(before);
}

void Preferences::setMatchSystem(bool value)
{
    const DockAppearance before = appearance();
    const bool changed = m_matchSystem != value;
    m_matchSystem = value;
    m_defaults.setBool(matchSystemKey, value);
    if (changed)
        Q_EMIT matchSystemChanged();
    appearanceMayHaveChanged(before);
}

void Preferences::setEditingDark(std::optional<bool> value)
{
    if (m_editingDark == value)
        return;
    const DockAppearance before = appearance();
    m_editingDark = value;
    Q_EMIT editingDarkChanged();
    appearanceMayHaveChanged(before);
}

void Preferences::setSystemIsDark(bool value)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_systemIsDark == value)
        return;
    const DockAppearance before = appearance();
    m_systemIsDark = value;
    Q_EMIT systemIsDarkChanged();
    appearanceMayHaveChanged(before);
}

bool Preferences::showsDark() const
{
    if (!m_matchSystem)
        return false;
    return m_editingDark.value_or(m_systemIsDark);
}

DockAppearance Preferences::appearance() const
{
    return showsDark() ? m_darkAppearance : m_lightAppearance;
}

void Preferences::setAppearance(const DockAppearance& value)
{
    if (showsDark())
        setDarkAppearance(value);
    else
        setLightAppearance(value);
}

void Preferences::appearanceMayHaveChanged(const DockAppearance& before)
{
    if (appearance() != before)
        Q_EMIT appearanceChanged();
}

std::optional<QString> Preferences::modeShortcut(int index) const
{
    if (index < 0 || index >= 9 || m_modeModifiers == 0)
        return std::nullopt;
    return Shortcut::symbols(m_modeModifiers) + QString::number(index + 1);
}

std::optional<QString> Preferences::appShortcut(int index) const
{
    if (index < 0 || index >= 9 || m_appModifiers == 0 || m_appModifiers == m_modeModifiers)
        return std::nullopt;
    return Shortcut::symbols(m_appModifiers) + QString::number(index + 1);
}

void Preferences::saveShortcut()
{
    const QByteArray json = m_focusShortcut
        ? QJsonDocument(m_focusShortcut->toJson()).toJson(QJsonDocument::Compact)
        : QByteArrayLiteral("null");
    m_defaults.setData(focusShortcutKey, json);
}

void Preferences::saveAppearance(const QString& key, const DockAppearance& value)
{
    // A look that can't be encoded isn't kept: the key goes, and the default look returns at
    // the next start.
    const QByteArray json = value.toJson();
    if (json.isEmpty())
        m_defaults.remove(key);
    else
        m_defaults.setData(key, json);
}
