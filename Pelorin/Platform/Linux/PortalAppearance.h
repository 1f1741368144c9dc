#pragma once

#include "Pelorin/Platform/SystemAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <optional>

class DesktopInterfaceSettings;

// The desktop's colour scheme from the freedesktop settings portal
// (org.freedesktop.appearance color-scheme), read asynchronously and followed as it changes.
// Until the portal gives a dark or light answer, and where it has none, the desktop's own
// interface setting (org.gnome.desktop.interface color-scheme) decides, and where that is unknown
// too, the application palette's lightness.
class PortalAppearance final : public SystemAppearance {
    Q_OBJECT
public:
    // On the session bus.
    explicit PortalAppearance(DesktopInterfaceSettings& desktop, QObject* parent = nullptr);
    // `desktop` may be null: the palette is then the only fallback.
    PortalAppearance(const QDBusConnection& bus, DesktopInterfaceSettings* desktop,
                     QObject* parent = nullptr);

    bool isDark() const override;
    // The portal's own answer: dark or light; none while unknown, without a portal or with "no
    // preference".
    std::optional<bool> portalDark() const { return m_portalDark; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    // SettingChanged(group, key, value)
    void onSettingChanged(const QDBusMessage& message);

private:
    void read(const QString& method, quint64 generation);
    void takeScheme(const QVariant& value);
    void update();
    // The answer where the portal has none.
    bool fallbackIsDark() const;
    static bool paletteIsDark();

    QDBusConnection m_bus;
    // Outlives this.
    DesktopInterfaceSettings* m_desktop = nullptr;
    // The portal's answer: dark or light; nothing while unknown or "no preference".
    std::optional<bool> m_portalDark;
    bool m_dark = false;
    // Counts change signals, so a read answered after a change doesn't undo it.
    quint64 m_generation = 0;
};
