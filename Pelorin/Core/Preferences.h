#pragma once

#include "Pelorin/Core/Shortcut.h"
#include "Pelorin/Models/DockAppearance.h"
#include "Pelorin/Models/StoredNames.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

class Defaults;
class SystemAppearance;

// The user's settings. Each one is read from the defaults when the object is made and written
// back on every assignment (even of the same value); observers hear only of real changes.
// Besides the plain settings it keeps the dock's light and dark looks, follows the system's
// light or dark style, and renders the labels of the mode and app hot keys. Main thread only.
class Preferences final : public QObject {
    Q_OBJECT
    Q_PROPERTY(DockSize dockSize READ dockSize WRITE setDockSize NOTIFY dockSizeChanged)
    Q_PROPERTY(bool autoHide READ autoHide WRITE setAutoHide NOTIFY autoHideChanged)
    Q_PROPERTY(bool magnify READ magnify WRITE setMagnify NOTIFY magnifyChanged)
    Q_PROPERTY(bool focusGlow READ focusGlow WRITE setFocusGlow NOTIFY focusGlowChanged)
    Q_PROPERTY(bool sounds READ sounds WRITE setSounds NOTIFY soundsChanged)
    Q_PROPERTY(std::optional<Shortcut> focusShortcut READ focusShortcut WRITE setFocusShortcut NOTIFY focusShortcutChanged)
    Q_PROPERTY(int modeModifiers READ modeModifiers WRITE setModeModifiers NOTIFY modeModifiersChanged)
    Q_PROPERTY(int appModifiers READ appModifiers WRITE setAppModifiers NOTIFY appModifiersChanged)
    Q_PROPERTY(bool tidyOnSwitch READ tidyOnSwitch WRITE setTidyOnSwitch NOTIFY tidyOnSwitchChanged)
    Q_PROPERTY(QString breakThrough READ breakThrough WRITE setBreakThrough NOTIFY breakThroughChanged)
    Q_PROPERTY(QString languageModelAddress READ languageModelAddress WRITE setLanguageModelAddress
                   NOTIFY languageModelAddressChanged)
    Q_PROPERTY(QString languageModelName READ languageModelName WRITE setLanguageModelName NOTIFY
                   languageModelNameChanged)
    Q_PROPERTY(bool claudePings READ claudePings WRITE setClaudePings NOTIFY claudePingsChanged)
    Q_PROPERTY(bool crashReports READ crashReports WRITE setCrashReports NOTIFY crashReportsChanged)
    Q_PROPERTY(bool clickToHide READ clickToHide WRITE setClickToHide NOTIFY clickToHideChanged)
    Q_PROPERTY(Strictness strictness READ strictness WRITE setStrictness NOTIFY strictnessChanged)
    Q_PROPERTY(DockPosition dockPosition READ dockPosition WRITE setDockPosition NOTIFY dockPositionChanged)
    Q_PROPERTY(DockDisplay dockDisplay READ dockDisplay WRITE setDockDisplay NOTIFY dockDisplayChanged)
    Q_PROPERTY(DockAppearance lightAppearance READ lightAppearance WRITE setLightAppearance NOTIFY lightAppearanceChanged)
    Q_PROPERTY(DockAppearance darkAppearance READ darkAppearance WRITE setDarkAppearance NOTIFY darkAppearanceChanged)
    Q_PROPERTY(bool matchSystem READ matchSystem WRITE setMatchSystem NOTIFY matchSystemChanged)
    Q_PROPERTY(bool systemIsDark READ systemIsDark NOTIFY systemIsDarkChanged)
    Q_PROPERTY(std::optional<bool> editingDark READ editingDark WRITE setEditingDark NOTIFY editingDarkChanged)
    Q_PROPERTY(DockAppearance appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)

public:
    enum class DockSize { small, medium, large };
    Q_ENUM(DockSize)
    enum class DockPosition { bottom, left, right };
    Q_ENUM(DockPosition)
    enum class DockDisplay { main, active, all };
    Q_ENUM(DockDisplay)
    enum class Strictness { gentle, balanced, strict };
    Q_ENUM(Strictness)

    // Stored names (the case names) and cases in declaration order.
    template <typename E>
    static QString rawValue(E value)
    {
        return names<E>().name(value);
    }
    template <typename E>
    static const QList<E>& allCases()
    {
        return names<E>().cases();
    }
    // The case whose stored name equals `name` exactly (case-sensitive).
    template <typename E>
    static std::optional<E> fromRawValue(const QString& name)
    {
        return names<E>().value(name);
    }

    // The modifiers of the mode keys and of the focus key until the user picks others: Super+Alt,
    // since Alt with a letter or digit belongs to the app in front.
    static constexpr int defaultModifiers = Shortcut::cmdKey | Shortcut::optionKey;
    // Where llama.cpp's server listens unless told otherwise.
    static constexpr auto defaultLanguageModelAddress = "http://127.0.0.1:8080/v1";

    // Reads every setting from `defaults` and starts following `system`.
    Preferences(Defaults& defaults, SystemAppearance& system, QObject* parent = nullptr);

    // The store the settings live in, for the few keys a page writes beside them.
    Defaults& defaults() const { return m_defaults; }

    DockSize dockSize() const { return m_dockSize; }
    bool autoHide() const { return m_autoHide; }
    bool magnify() const { return m_magnify; }
    bool focusGlow() const { return m_focusGlow; }
    bool sounds() const { return m_sounds; }
    // Nothing: no focus hot key.
    std::optional<Shortcut> focusShortcut() const { return m_focusShortcut; }
    // Modifier masks of the mode and app hot keys; 0 switches that family off.
    int modeModifiers() const { return m_modeModifiers; }
    int appModifiers() const { return m_appModifiers; }
    bool tidyOnSwitch() const { return m_tidyOnSwitch; }
    // The words that let a notification through while it would be held.
    QString breakThrough() const { return m_breakThrough; }
    // The address of the local model server (its chat-completions interface) and the name of
    // the model there; an empty name takes the first model the server lists.
    QString languageModelAddress() const { return m_languageModelAddress; }
    QString languageModelName() const { return m_languageModelName; }
    bool claudePings() const { return m_claudePings; }
    bool crashReports() const { return m_crashReports; }
    bool clickToHide() const { return m_clickToHide; }
    Strictness strictness() const { return m_strictness; }
    DockPosition dockPosition() const { return m_dockPosition; }
    DockDisplay dockDisplay() const { return m_dockDisplay; }
    DockAppearance lightAppearance() const { return m_lightAppearance; }
    DockAppearance darkAppearance() const { return m_darkAppearance; }
    // Whether the dark look follows the system; off: the light look is always used.
    bool matchSystem() const { return m_matchSystem; }
    bool systemIsDark() const { return m_systemIsDark; }
    // Set while the settings window edits one of the two looks: true for the dark one.
    std::optional<bool> editingDark() const { return m_editingDark; }

    void setDockSize(DockSize value);
    void setAutoHide(bool value);
    void setMagnify(bool value);
    void setFocusGlow(bool value);
    void setSounds(bool value);
    void setFocusShortcut(const std::optional<Shortcut>& value);
    void setModeModifiers(int value);
    void setAppModifiers(int value);
    void setTidyOnSwitch(bool value);
    void setBreakThrough(const QString& value);
    void setLanguageModelAddress(const QString& value);
    void setLanguageModelName(const QString& value);
    void setClaudePings(bool value);
    void setCrashReports(bool value);
    void setClickToHide(bool value);
    void setStrictness(Strictness value);
    void setDockPosition(DockPosition value);
    void setDockDisplay(DockDisplay value);
    void setLightAppearance(const DockAppearance& value);
    void setDarkAppearance(const DockAppearance& value);
    void setMatchSystem(bool value);
    void setEditingDark(std::optional<bool> value);

    // The look in effect on the dock and the cards: the dark one while matching a dark desktop,
    // else the light one. Which look the settings edit never changes it.
    DockAppearance appearance() const;
    // The look the settings edit and preview: the one `editingDark` names while it holds a
    // value, else the one in effect. Writing it writes that same one of the two.
    DockAppearance editedAppearance() const;
    // Pelorin's theme is dark: the look in effect draws dark. The dock and its cards follow
    // it, and so do every popover, menu and window of Pelorin's own (the gate, the settings);
    // it changes with `appearanceChanged` or `systemIsDarkChanged`.
    bool themeIsDark() const { return appearance().isDarkOn(m_systemIsDark); }
    void setAppearance(const DockAppearance& value);

    // The mode hot key for the mode at `index` (from 0): digit index + 1 with `modeModifiers`;
    // nothing from index 9 on or while `modeModifiers` is 0.
    std::optional<Shortcut> modeKey(int index) const;
    // The app hot key for the app at `index` (from 0); nothing from index 9 on, while
    // `appModifiers` is 0, or while it equals `modeModifiers`.
    std::optional<Shortcut> appKey(int index) const;
    // Their labels, like "Super+Alt+1" (`Shortcut::text()`).
    std::optional<QString> modeShortcut(int index) const;
    std::optional<QString> appShortcut(int index) const;

Q_SIGNALS:
    void dockSizeChanged();
    void autoHideChanged();
    void magnifyChanged();
    void focusGlowChanged();
    void soundsChanged();
    void focusShortcutChanged();
    void modeModifiersChanged();
    void appModifiersChanged();
    void tidyOnSwitchChanged();
    void breakThroughChanged();
    void languageModelAddressChanged();
    void languageModelNameChanged();
    void claudePingsChanged();
    void crashReportsChanged();
    void clickToHideChanged();
    void strictnessChanged();
    void dockPositionChanged();
    void dockDisplayChanged();
    void lightAppearanceChanged();
    void darkAppearanceChanged();
    void matchSystemChanged();
    void systemIsDarkChanged();
    void editingDarkChanged();
    void appearanceChanged();
    void editedAppearanceChanged();

private:
    template <typename E>
    static const StoredNames<E>& names();

    using Signal = void (Preferences::*)();
    // Every assignment saves the value; observers are told only when it changed.
    template <typename T, typename Save>
    void store(T& field, const T& value, Signal changed, Save save)
    {
        const bool differs = !(field == value);
        field = value;
        save();
        if (differs)
            Q_EMIT(this->*changed)();
    }
    void storeBool(bool& field, bool value, const QString& key, Signal changed);
    void saveString(const QString& key, const QString& text);
    template <typename E>
    void storeCase(E& field, E value, const QString& key, Signal changed)
    {
        store(field, value, changed, [&] { saveString(key, rawValue(value)); });
    }

    // The dark look is in effect; the dark look is the one edited.
    bool showsDark() const;
    bool editsDark() const;
    void setSystemIsDark(bool value);
    // Announces the look in effect and the edited one where they differ from `before`.
    void appearanceMayHaveChanged(const std::pair<DockAppearance, DockAppearance>& before);
    std::pair<DockAppearance, DockAppearance> looks() const;

    void saveShortcut();
    void saveAppearance(const QString& key, const DockAppearance& value);

    Defaults& m_defaults;
    SystemAppearance& m_system;

    DockSize m_dockSize = DockSize::medium;
    bool m_autoHide = false;
    bool m_magnify = true;
    bool m_focusGlow = false;
    bool m_sounds = false;
    std::optional<Shortcut> m_focusShortcut;
    int m_modeModifiers = defaultModifiers;
    int m_appModifiers = 0;
    bool m_tidyOnSwitch = false;
    QString m_breakThrough;
    QString m_languageModelAddress;
    QString m_languageModelName;
    bool m_claudePings = true;
    bool m_crashReports = false;
    bool m_clickToHide = false;
    Strictness m_strictness = Strictness::balanced;
    DockPosition m_dockPosition = DockPosition::bottom;
    DockDisplay m_dockDisplay = DockDisplay::main;
    DockAppearance m_lightAppearance;
    DockAppearance m_darkAppearance;
    bool m_matchSystem = false;
    bool m_systemIsDark = false;
    std::optional<bool> m_editingDark;
};

template <typename E>
const StoredNames<E>& Preferences::names()
{
    if constexpr (std::is_same_v<E, DockSize>) {
        static const StoredNames<E> table{
            {E::small, "small"}, {E::medium, "medium"}, {E::large, "large"}};
        return table;
    } else if constexpr (std::is_same_v<E, DockPosition>) {
        static const StoredNames<E> table{
            {E::bottom, "bottom"}, {E::left, "left"}, {E::right, "right"}};
        return table;
    } else if constexpr (std::is_same_v<E, DockDisplay>) {
        static const StoredNames<E> table{
            {E::main, "main"}, {E::active, "active"}, {E::all, "all"}};
        return table;
    } else {
        static_assert(std::is_same_v<E, Strictness>, "not an enumeration of Preferences");
        static const StoredNames<E> table{
            {E::gentle, "gentle"}, {E::balanced, "balanced"}, {E::strict, "strict"}};
        return table;
    }
}
