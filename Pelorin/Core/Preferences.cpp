/*
 * Holds the user's settings in memory, reads them from the defaults once at construction, and
 * writes each one back through its setter. A missing value gives the built-in default. The dock's
 * look takes more work, because it depends on two stored looks, the match-system setting, the
 * system's appearance and which look is being edited. Setters that touch any of these take a
 * snapshot with looks before the change and pass it to appearanceMayHaveChanged afterwards, which
 * signals only real differences.
 */
#include "Pelorin/Core/Preferences.h"

#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/SystemAppearance.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <limits>

namespace {

// These names are what is stored on the user's machine: renaming one makes the saved value
// unreachable, and the setting falls back to its default.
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
const QString languageModelAddressKey = QStringLiteral("languageModelAddress");
const QString languageModelNameKey = QStringLiteral("languageModelName");
const QString claudePingsKey = QStringLiteral("claudePings");
const QString crashReportsKey = QStringLiteral("crashReports");
const QString clickToHideKey = QStringLiteral("clickToHide");
const QString strictnessKey = QStringLiteral("strictness");
const QString dockPositionKey = QStringLiteral("dockPosition");
const QString dockDisplayKey = QStringLiteral("dockDisplay");
// The light look is stored under the plain name, without "Light". It is also the one used whenever
// matching the system is off.
const QString lightAppearanceKey = QStringLiteral("dockAppearance");
const QString darkAppearanceKey = QStringLiteral("dockAppearanceDark");
const QString matchSystemKey = QStringLiteral("matchSystemAppearance");

// Super+Alt+F (Alt with a letter or digit belongs to the app in front: its menus and tabs). The
// key code is the X keysym (XK_f).
const Shortcut defaultFocusShortcut{0x66, Preferences::defaultModifiers, QStringLiteral("F")};

// Missing text and text that names no case of E both give the fallback, so an unknown value in the
// store does no more than reset that setting.
template <typename E>
E readCase(const Defaults& defaults, const QString& key, E fallback)
{
    const auto text = defaults.stringValue(key);
    return text ? Preferences::fromRawValue<E>(*text).value_or(fallback) : fallback;
}

// The range is checked before the cast because narrowing could turn a bad number into a meaningful
// one: 4294967296 would become 0, which modeKey and appKey take as switched off.
int readMask(const Defaults& defaults, const QString& key, int fallback)
{
    const auto value = defaults.integerValue(key);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(*value);
}

// The stored shortcut: no data gives Super+Alt+F; JSON null (cleared by the user) and data that
// doesn't decode give nothing.
std::optional<Shortcut> readShortcut(const Defaults& defaults)
{
    const auto data = defaults.dataValue(focusShortcutKey);
    if (!data)
        return defaultFocusShortcut;
    // Wrapped in a list, so that a bare null parses as a document.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + *data + "]", &error);
    // The size check catches what the wrapping lets through: empty data becomes "[]" with no
    // element, and "1,2" becomes a list of two. Both count as data that doesn't decode.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    const QJsonValue value = document.array().first();
    if (value.isNull())
        return std::nullopt;
    return Shortcut::fromJson(value);
}

// Unlike the shortcut, a look that doesn't decode gives the same result as a missing one, since
// there is always a look to show.
DockAppearance readAppearance(const Defaults& defaults, const QString& key, const DockAppearance& fallback)
{
    const auto data = defaults.dataValue(key);
    if (!data)
        return fallback;
    return DockAppearance::fromJson(*data).value_or(fallback);
}

// The name must match a preset exactly. If that preset is renamed or removed, the loop falls
// through to Q_UNREACHABLE, which is undefined behaviour, so change both together. The result
// refers into the list of presets and isn't a copy.
const DockAppearance& midnight()
{
    for (const DockAppearance::Preset& preset : DockAppearance::presets()) {
        if (preset.name == QLatin1String("Midnight"))
            return preset.appearance;
    }
    Q_UNREACHABLE();
}

} // namespace

// Assigns the fields directly instead of calling the setters, so loading emits no signals and
// writes nothing back. Defaults therefore stay out of the store until the user changes something.
Preferences::Preferences(Defaults& defaults, SystemAppearance& system, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_system(system)
{
    m_dockSize = readCase(defaults, dockSizeKey, DockSize::medium);
    m_autoHide = defaults.boolValue(autoHideKey).value_or(false);
    m_magnify = defaults.boolValue(magnifyKey).value_or(true);
    m_focusGlow = defaults.boolValue(focusGlowKey).value_or(false);
    m_sounds = defaults.boolValue(soundsKey).value_or(false);
    m_focusShortcut = readShortcut(defaults);
    m_modeModifiers = readMask(defaults, modeModifiersKey, defaultModifiers);
    // 0 means no modifiers, so appKey gives nothing until the user chooses some.
    m_appModifiers = readMask(defaults, appModifiersKey, 0);
    m_tidyOnSwitch = defaults.boolValue(tidyOnSwitchKey).value_or(false);
    m_breakThrough = defaults.stringValue(breakThroughKey).value_or(QStringLiteral("urgent, asap"));
    m_languageModelAddress = defaults.stringValue(languageModelAddressKey)
                                 .value_or(QString::fromLatin1(defaultLanguageModelAddress));
    m_languageModelName = defaults.stringValue(languageModelNameKey).value_or(QString());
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
    // Asks for the state again on each change, and setSystemIsDark ignores a notification that
    // brings no new value.
    connect(&system, &SystemAppearance::changed, this, [this] { setSystemIsDark(m_system.isDark()); });
}

void Preferences::setDockSize(DockSize value)
{
    storeCase(m_dockSize, value, dockSizeKey, &Preferences::dockSizeChanged);
}

void Preferences::setAutoHide(bool value)
{
    storeBool(m_autoHide, value, autoHideKey, &Preferences::autoHideChanged);
}

void Preferences::setMagnify(bool value)
{
    storeBool(m_magnify, value, magnifyKey, &Preferences::magnifyChanged);
}

void Preferences::setFocusGlow(bool value)
{
    storeBool(m_focusGlow, value, focusGlowKey, &Preferences::focusGlowChanged);
}

void Preferences::setSounds(bool value)
{
    storeBool(m_sounds, value, soundsKey, &Preferences::soundsChanged);
}

// An empty value means that the user cleared the shortcut, and it is saved as such. saveShortcut
// reads m_focusShortcut and not `value`, so the field has to be assigned before the save step
// runs.
void Preferences::setFocusShortcut(const std::optional<Shortcut>& value)
{
    store(m_focusShortcut, value, &Preferences::focusShortcutChanged, [&] { saveShortcut(); });
}

// Can change the app keys as well: appKey gives nothing while both masks are equal, so moving this
// one away from the app mask brings those keys back.
void Preferences::setModeModifiers(int value)
{
    store(m_modeModifiers, value, &Preferences::modeModifiersChanged,
          [&] { m_defaults.setInteger(modeModifiersKey, value); });
}

// A mask equal to the mode modifiers is still accepted and stored; appKey is where the clash is
// settled.
void Preferences::setAppModifiers(int value)
{
    store(m_appModifiers, value, &Preferences::appModifiersChanged,
          [&] { m_defaults.setInteger(appModifiersKey, value); });
}

void Preferences::setTidyOnSwitch(bool value)
{
    storeBool(m_tidyOnSwitch, value, tidyOnSwitchKey, &Preferences::tidyOnSwitchChanged);
}

void Preferences::setBreakThrough(const QString& value)
{
    store(m_breakThrough, value, &Preferences::breakThroughChanged,
          [&] { m_defaults.setString(breakThroughKey, value); });
}

void Preferences::setLanguageModelAddress(const QString& value)
{
    store(m_languageModelAddress, value, &Preferences::languageModelAddressChanged,
          [&] { m_defaults.setString(languageModelAddressKey, value); });
}

void Preferences::setLanguageModelName(const QString& value)
{
    store(m_languageModelName, value, &Preferences::languageModelNameChanged,
          [&] { m_defaults.setString(languageModelNameKey, value); });
}

void Preferences::setClaudePings(bool value)
{
    storeBool(m_claudePings, value, claudePingsKey, &Preferences::claudePingsChanged);
}

void Preferences::setCrashReports(bool value)
{
    storeBool(m_crashReports, value, crashReportsKey, &Preferences::crashReportsChanged);
}

void Preferences::setClickToHide(bool value)
{
    storeBool(m_clickToHide, value, clickToHideKey, &Preferences::clickToHideChanged);
}

void Preferences::setStrictness(Strictness value)
{
    storeCase(m_strictness, value, strictnessKey, &Preferences::strictnessChanged);
}

void Preferences::setDockPosition(DockPosition value)
{
    storeCase(m_dockPosition, value, dockPositionKey, &Preferences::dockPositionChanged);
}

void Preferences::setDockDisplay(DockDisplay value)
{
    storeCase(m_dockDisplay, value, dockDisplayKey, &Preferences::dockDisplayChanged);
}

// While the system is dark and matched but the light look is being edited, a new light look
// changes only the edited look, so editedAppearanceChanged is emitted and appearanceChanged isn't.
void Preferences::setLightAppearance(const DockAppearance& value)
{
    const auto before = looks();
    store(m_lightAppearance, value, &Preferences::lightAppearanceChanged,
          [&] { saveAppearance(lightAppearanceKey, value); });
    appearanceMayHaveChanged(before);
}

// With matching off, neither the shown nor the edited look uses this one: it is kept for later,
// and neither of the two look signals follows.
void Preferences::setDarkAppearance(const DockAppearance& value)
{
    const auto before = looks();
    store(m_darkAppearance, value, &Preferences::darkAppearanceChanged,
          [&] { saveAppearance(darkAppearanceKey, value); });
    appearanceMayHaveChanged(before);
}

// Switching this on under a light system changes no look unless the dark one is being edited.
void Preferences::setMatchSystem(bool value)
{
    const auto before = looks();
    storeBool(m_matchSystem, value, matchSystemKey, &Preferences::matchSystemChanged);
    appearanceMayHaveChanged(before);
}

// No value means that editing follows the system. The choice isn't written to the defaults, so it
// starts unset each time.
void Preferences::setEditingDark(std::optional<bool> value)
{
    if (m_editingDark == value)
        return;
    // Taken before the assignment; afterwards the old looks could no longer be worked out.
    const auto before = looks();
    m_editingDark = value;
    Q_EMIT editingDarkChanged();
    appearanceMayHaveChanged(before);
}

void Preferences::setSystemIsDark(bool value)
{
    // The signals below go out directly from here, so the call has to come on the thread this
    // object lives in. The check exists only in builds with assertions.
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_systemIsDark == value)
        return;
    // The edited look moves along only while m_editingDark has no value; the shown look moves
    // whenever matching is on and the two looks differ.
    const auto before = looks();
    m_systemIsDark = value;
    Q_EMIT systemIsDarkChanged();
    appearanceMayHaveChanged(before);
}

bool Preferences::showsDark() const
{
    return m_matchSystem && m_systemIsDark;
}

// Differs from showsDark only while matching is on and m_editingDark disagrees with the system.
// With matching off, both give the light look.
bool Preferences::editsDark() const
{
    return m_matchSystem && m_editingDark.value_or(m_systemIsDark);
}

DockAppearance Preferences::appearance() const
{
    return showsDark() ? m_darkAppearance : m_lightAppearance;
}

DockAppearance Preferences::editedAppearance() const
{
    return editsDark() ? m_darkAppearance : m_lightAppearance;
}

// Uses the same test as editedAppearance, so what is written here is what that method returns
// next.
void Preferences::setAppearance(const DockAppearance& value)
{
    if (editsDark())
        setDarkAppearance(value);
    else
        setLightAppearance(value);
}

// Returns copies, because a snapshot that referred to the fields would change along with them.
std::pair<DockAppearance, DockAppearance> Preferences::looks() const
{
    return {appearance(), editedAppearance()};
}

// Compares the looks themselves and not which one is chosen: going from light to dark emits
// nothing when both are equal.
void Preferences::appearanceMayHaveChanged(const std::pair<DockAppearance, DockAppearance>& before)
{
    const auto now = looks();
    if (now.first != before.first)
        Q_EMIT appearanceChanged();
    if (now.second != before.second)
        Q_EMIT editedAppearanceChanged();
}

// Nine keys at most, for the indexes 0 to 8. Without modifiers there is none, since a bare digit
// would be taken from whatever the user is typing in.
std::optional<Shortcut> Preferences::modeKey(int index) const
{
    if (index < 0 || index >= 9 || m_modeModifiers == 0)
        return std::nullopt;
    return Shortcut::digit(index, m_modeModifiers);
}

// With equal masks both sets would claim the same digits, so the mode keys win and the app keys
// give nothing.
std::optional<Shortcut> Preferences::appKey(int index) const
{
    if (index < 0 || index >= 9 || m_appModifiers == 0 || m_appModifiers == m_modeModifiers)
        return std::nullopt;
    return Shortcut::digit(index, m_appModifiers);
}

// Empty exactly when modeKey is, so a label is never given for a key that doesn't exist.
std::optional<QString> Preferences::modeShortcut(int index) const
{
    const std::optional<Shortcut> key = modeKey(index);
    return key ? std::optional(key->text()) : std::nullopt;
}

std::optional<QString> Preferences::appShortcut(int index) const
{
    const std::optional<Shortcut> key = appKey(index);
    return key ? std::optional(key->text()) : std::nullopt;
}

// The save step holds references to `key` and `value`, so it has to run before this call returns
// and can't be kept for later.
void Preferences::storeBool(bool& field, bool value, const QString& key, Signal changed)
{
    store(field, value, changed, [&] { m_defaults.setBool(key, value); });
}

void Preferences::saveString(const QString& key, const QString& text)
{
    m_defaults.setString(key, text);
}

// A cleared shortcut is written as "null" and not removed: with the key missing, readShortcut
// would bring Super+Alt+F back at the next start.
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
    // Removing the key also drops the look saved earlier, so an older one doesn't come back in
    // place of the default.
    if (json.isEmpty())
        m_defaults.remove(key);
    else
        m_defaults.setData(key, json);
}
