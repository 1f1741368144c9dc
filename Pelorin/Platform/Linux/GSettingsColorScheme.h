#pragma once

#include "Pelorin/Platform/ColorSchemeSetting.h"

class DesktopInterfaceSettings;
class PortalAppearance;
typedef struct _GSettings GSettings;

// The desktop's dark preference: read from the settings portal (through `PortalAppearance`) and,
// where the portal gives no answer, from org.gnome.desktop.interface color-scheme (through
// `DesktopInterfaceSettings`); switched by writing that GSettings key ("prefer-dark" or
// "default"), which the GNOME-family portals and themes follow. Without that schema the
// preference can't be switched. The GSettings object is made on the first switch only: dconf
// keeps a thread alive from then on.
class GSettingsColorScheme final : public ColorSchemeSetting {
    Q_OBJECT
public:
    GSettingsColorScheme(PortalAppearance& portal, DesktopInterfaceSettings& interfaceSettings,
                         QObject* parent = nullptr);
    ~GSettingsColorScheme() override;

    bool isDark() const override;
    bool canChange() const override { return m_canChange; }
    void setDark(bool dark) override;

private:
    PortalAppearance& m_portal;
    DesktopInterfaceSettings& m_interface;
    bool m_canChange = false;
    GSettings* m_settings = nullptr;
};
