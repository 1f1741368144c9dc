#include "Pelorin/Platform/Linux/GSettingsColorScheme.h"

#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SystemAppearance.h"

#include <gio/gio.h>

PELORIN_LOGGING_CATEGORY(lcColorScheme, "ColorScheme")

namespace {

const char* const schemaID = "org.gnome.desktop.interface";
const char* const key = "color-scheme";

} // namespace

GSettingsColorScheme::GSettingsColorScheme(SystemAppearance& appearance, QObject* parent)
    : ColorSchemeSetting(parent), m_appearance(appearance)
{
    // The portal's reading already falls back on the interface settings: the dock's look and
    // this switch read the one answer.
    connect(&m_appearance, &SystemAppearance::changed, this, &ColorSchemeSetting::changed);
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
    return m_appearance.isDark();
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
