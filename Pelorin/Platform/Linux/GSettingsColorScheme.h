#pragma once

#include "Pelorin/Platform/ColorSchemeSetting.h"

class PortalAppearance;
typedef struct _GSettings GSettings;

// The desktop's dark preference: read from the settings portal (through `PortalAppearance`) and,
// where the portal gives no answer, from GSettings org.gnome.desktop.interface color-scheme;
// switched by writing that GSettings key ("prefer-dark" or "default"), which the GNOME-family
// portals and themes follow. Without that schema the preference can't be switched.
class GSettingsColorScheme final : public ColorSchemeSetting {
    Q_OBJECT
public:
    explicit GSettingsColorScheme(PortalAppearance& portal, QObject* parent = nullptr);
    ~GSettingsColorScheme() override;

    bool isDark() const override;
    bool canChange() const override { return m_settings != nullptr; }
    void setDark(bool dark) override;

private:
    static void onChanged(GSettings* settings, const char* key, void* self);

    PortalAppearance& m_portal;
    GSettings* m_settings = nullptr;
    unsigned long m_handler = 0;
};
