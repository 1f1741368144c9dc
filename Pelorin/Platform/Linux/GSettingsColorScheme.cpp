#include "Pelorin/Platform/Linux/GSettingsColorScheme.h"

#include "Pelorin/Platform/Linux/PortalAppearance.h"
#include "Pelorin/Platform/Log.h"

#include <gio/gio.h>

PELORIN_LOGGING_CATEGORY(lcColorScheme, "ColorScheme")

namespace {

const char* const schemaID = "org.gnome.desktop.interface";
const char* const key = "color-scheme";

} // namespace

GSettingsColorScheme::GSettingsColorScheme(PortalAppearance& portal, QObject* parent)
    : ColorSchemeSetting(parent), m_portal(portal)
{
    connect(&m_portal, &SystemAppearance::changed, this, &ColorSchemeSetting::changed);
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, schemaID, TRUE) : nullptr;
    if (!schema) {
        qCDebug(lcColorScheme) << "No interface settings schema; the colour scheme can't be switched";
        return;
    }
    if (g_settings_schema_has_key(schema, key)) {
        m_settings = g_settings_new_full(schema, nullptr, nullptr);
        m_handler = g_signal_connect(m_settings, "changed::color-scheme", G_CALLBACK(&onChanged), this);
    }
    g_settings_schema_unref(schema);
}

GSettingsColorScheme::~GSettingsColorScheme()
{
    if (m_settings) {
        g_signal_handler_disconnect(m_settings, m_handler);
        // What was written reaches the settings store before the program ends.
        g_settings_sync();
        g_object_unref(m_settings);
    }
}

bool GSettingsColorScheme::isDark() const
{
    if (const std::optional<bool> dark = m_portal.portalDark())
        return *dark;
    if (!m_settings)
        return false;
    gchar* value = g_settings_get_string(m_settings, key);
    const bool dark = g_strcmp0(value, "prefer-dark") == 0;
    g_free(value);
    return dark;
}

void GSettingsColorScheme::setDark(bool dark)
{
    if (!m_settings)
        return;
    // The backend sends the write on its own; nothing here waits for it.
    g_settings_set_string(m_settings, key, dark ? "prefer-dark" : "default");
}

void GSettingsColorScheme::onChanged(GSettings*, const char*, void* self)
{
    Q_EMIT static_cast<GSettingsColorScheme*>(self)->changed();
}
