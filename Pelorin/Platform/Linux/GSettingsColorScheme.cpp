#include "Pelorin/Platform/Linux/GSettingsColorScheme.h"

#include "Pelorin/Platform/Linux/DesktopInterfaceSettings.h"
#include "Pelorin/Platform/Linux/PortalAppearance.h"
#include "Pelorin/Platform/Log.h"

#include <gio/gio.h>

PELORIN_LOGGING_CATEGORY(lcColorScheme, "ColorScheme")

namespace {

const char* const schemaID = "org.gnome.desktop.interface";
const char* const key = "color-scheme";

} // namespace

GSettingsColorScheme::GSettingsColorScheme(PortalAppearance& portal,
                                           DesktopInterfaceSettings& interfaceSettings, QObject* parent)
    : ColorSchemeSetting(parent), m_portal(portal), m_interface(interfaceSettings)
{
    connect(&m_portal, &SystemAppearance::changed, this, &ColorSchemeSetting::changed);
    connect(&m_interface, &DesktopInterfaceSettings::changed, this, &ColorSchemeSetting::changed);
    // The compiled schema list only: no settings store is opened here.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, schemaID, TRUE) : nullptr;
    if (!schema) {
        qCDebug(lcColorScheme) << "No interface settings schema; the colour scheme can't be switched";
        return;
    }
    m_canChange = g_settings_schema_has_key(schema, key);
    g_settings_schema_unref(schema);
}

GSettingsColorScheme::~GSettingsColorScheme()
{
    if (m_settings) {
        // What was written reaches the settings store before the program ends.
        g_settings_sync();
        g_object_unref(m_settings);
    }
}

bool GSettingsColorScheme::isDark() const
{
    if (const std::optional<bool> dark = m_portal.portalDark())
        return *dark;
    return m_interface.values().colorScheme == QStringLiteral("prefer-dark");
}

void GSettingsColorScheme::setDark(bool dark)
{
    if (!m_canChange)
        return;
    if (!m_settings)
        m_settings = g_settings_new(schemaID);
    // The backend sends the write on its own; nothing here waits for it. The change comes back
    // through the portal or the interface settings.
    g_settings_set_string(m_settings, key, dark ? "prefer-dark" : "default");
}
