#pragma once

#include "Pelorin/Platform/ColorSchemeSetting.h"

class SystemAppearance;
typedef struct _GSettings GSettings;

// The desktop's dark preference: read as the dock's look reads it (`PortalAppearance`: the settings
// portal and, where the portal gives no answer, org.gnome.desktop.interface color-scheme); switched
// by writing that GSettings key ("prefer-dark" or
// "default"), which the GNOME-family portals and themes follow. Without that schema the
// preference can't be switched. The GSettings object is made on the first switch only: dconf
// keeps a thread alive from then on.
class GSettingsColorScheme final : public ColorSchemeSetting {
    Q_OBJECT
public:
    explicit GSettingsColorScheme(SystemAppearance& appearance, QObject* parent = nullptr);
    ~GSettingsColorScheme() override;

    bool isDark() const override;
    bool canChange() const override { return m_canChange; }
    void setDark(bool dark) override;

private:
    SystemAppearance& m_appearance;
    bool m_canChange = false;
    GSettings* m_settings = nullptr;
};
