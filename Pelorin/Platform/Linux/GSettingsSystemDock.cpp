#include "Pelorin/Platform/Linux/GSettingsSystemDock.h"

#include "Pelorin/Platform/Log.h"

#include <QRegularExpression>

#include <gio/gio.h>

#include <cmath>
#include <limits>
#include <vector>

PELORIN_LOGGING_CATEGORY(lcSystemDock, "SystemDock")

namespace {

// A hide setting of a dock and the value that keeps the dock hidden.
struct HideKey {
    const char* key;
    QJsonValue hiding;
};

// A kind of dock: where it keeps its settings and which of them hide it.
struct DockKind {
    const char* schemaID;
    std::vector<HideKey> keys;
};

const DockKind& plank()
{
    // "auto" hides the dock while the pointer is not on it; the delay is in milliseconds.
    static const DockKind kind{
        "net.launchpad.plank.dock.settings",
        {{"hide-mode", QStringLiteral("auto")}, {"unhide-delay", SystemDock::hideDelay * 1000}},
    };
    return kind;
}

const DockKind& dashToDock()
{
    // A fixed dock never hides, and intellihide shows it whenever no window covers it; pushing
    // against the edge would show it without waiting for the delay.
    static const DockKind kind{
        "org.gnome.shell.extensions.dash-to-dock",
        {{"dock-fixed", false},
         {"intellihide", false},
         {"autohide", true},
         {"show-delay", SystemDock::hideDelay},
         {"require-pressure-to-show", false}},
    };
    return kind;
}

const char* const plankSchemaID = "net.launchpad.plank";
const QString plankPrefix = QStringLiteral("plank:");
const QString dashToDockName = QStringLiteral("dash-to-dock");

// One dock that is there: its settings object and what kind of dock it is.
struct Dock {
    QString name;
    const DockKind* kind = nullptr;
    GSettingsSchema* schema = nullptr;
    GSettings* settings = nullptr;

    Dock() = default;
    Dock(const Dock&) = delete;
    Dock& operator=(const Dock&) = delete;
    Dock(Dock&& other) noexcept { *this = std::move(other); }
    Dock& operator=(Dock&& other) noexcept
    {
        std::swap(name, other.name);
        std::swap(kind, other.kind);
        std::swap(schema, other.schema);
        std::swap(settings, other.settings);
        return *this;
    }
    ~Dock()
    {
        if (settings)
            g_object_unref(settings);
        if (schema)
            g_settings_schema_unref(schema);
    }
};

GSettingsSchema* lookUp(const char* schemaID)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    return source ? g_settings_schema_source_lookup(source, schemaID, TRUE) : nullptr;
}

// A Plank dock's name becomes a part of a settings path: a plain name only.
bool isPlankDockName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    return plain.match(name).hasMatch();
}

std::optional<Dock> makeDock(const QString& name, const DockKind& kind, const QByteArray& path)
{
    GSettingsSchema* schema = lookUp(kind.schemaID);
    if (!schema)
        return std::nullopt;
    Dock dock;
    dock.name = name;
    dock.kind = &kind;
    dock.schema = schema;
    dock.settings =
        g_settings_new_full(schema, nullptr, path.isEmpty() ? nullptr : path.constData());
    return dock;
}

std::optional<Dock> dockNamed(const QString& name)
{
    if (name == dashToDockName)
        return makeDock(name, dashToDock(), {});
    if (!name.startsWith(plankPrefix))
        return std::nullopt;
    const QString dockName = name.mid(plankPrefix.size());
    if (!isPlankDockName(dockName))
        return std::nullopt;
    return makeDock(name, plank(),
                    "/net/launchpad/plank/docks/" + dockName.toUtf8() + QByteArrayLiteral("/"));
}

// The Plank docks the user runs, then the GNOME dock; those whose schema is missing are not there.
std::vector<Dock> docksThere()
{
    std::vector<Dock> docks;
    QStringList plankDocks{QStringLiteral("dock1")};
    if (GSettingsSchema* schema = lookUp(plankSchemaID)) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        g_auto(GStrv) names = g_settings_get_strv(settings, "enabled-docks");
        plankDocks.clear();
        for (GStrv name = names; name && *name; ++name)
            plankDocks.append(QString::fromUtf8(*name));
        g_object_unref(settings);
        g_settings_schema_unref(schema);
    }
    for (const QString& name : plankDocks) {
        if (std::optional<Dock> dock = dockNamed(plankPrefix + name))
            docks.push_back(std::move(*dock));
    }
    if (std::optional<Dock> dock = dockNamed(dashToDockName))
        docks.push_back(std::move(*dock));
    return docks;
}

std::optional<QJsonValue> toJson(GVariant* value)
{
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
        return QJsonValue(bool(g_variant_get_boolean(value)));
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32))
        return QJsonValue(double(g_variant_get_int32(value)));
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32))
        return QJsonValue(double(g_variant_get_uint32(value)));
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_DOUBLE))
        return QJsonValue(g_variant_get_double(value));
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        return QJsonValue(QString::fromUtf8(g_variant_get_string(value, nullptr)));
    return std::nullopt;
}

bool isWhole(double number, double lowest, double highest)
{
    return std::isfinite(number) && std::trunc(number) == number && number >= lowest
        && number <= highest;
}

// The value as the key's type, when it is of that type and in the key's range; a full reference.
GVariant* toVariant(const QJsonValue& value, GSettingsSchemaKey* key)
{
    const GVariantType* type = g_settings_schema_key_get_value_type(key);
    GVariant* variant = nullptr;
    if (g_variant_type_equal(type, G_VARIANT_TYPE_BOOLEAN) && value.isBool()) {
        variant = g_variant_new_boolean(value.toBool());
    } else if (g_variant_type_equal(type, G_VARIANT_TYPE_INT32) && value.isDouble()
               && isWhole(value.toDouble(), std::numeric_limits<gint32>::min(),
                          std::numeric_limits<gint32>::max())) {
        variant = g_variant_new_int32(gint32(value.toDouble()));
    } else if (g_variant_type_equal(type, G_VARIANT_TYPE_UINT32) && value.isDouble()
               && isWhole(value.toDouble(), 0, std::numeric_limits<guint32>::max())) {
        variant = g_variant_new_uint32(guint32(value.toDouble()));
    } else if (g_variant_type_equal(type, G_VARIANT_TYPE_DOUBLE) && value.isDouble()
               && std::isfinite(value.toDouble())) {
        variant = g_variant_new_double(value.toDouble());
    } else if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING) && value.isString()) {
        variant = g_variant_new_string(value.toString().toUtf8().constData());
    }
    if (!variant)
        return nullptr;
    g_variant_ref_sink(variant);
    if (!g_settings_schema_key_range_check(key, variant)) {
        g_variant_unref(variant);
        return nullptr;
    }
    return variant;
}

SystemDock::Values userValues(const Dock& dock)
{
    SystemDock::Values values;
    for (const HideKey& hide : dock.kind->keys) {
        if (!g_settings_schema_has_key(dock.schema, hide.key))
            continue;
        g_autoptr(GVariant) value = g_settings_get_user_value(dock.settings, hide.key);
        if (!value)
            continue;
        if (const std::optional<QJsonValue> json = toJson(value))
            values.insert(QLatin1String(hide.key), *json);
    }
    return values;
}

} // namespace

GSettingsSystemDock::GSettingsSystemDock(QObject* parent) : SystemDock(parent) {}

GSettingsSystemDock::~GSettingsSystemDock()
{
    // The docks get what was written last before the process ends.
    if (m_wrote)
        g_settings_sync();
}

SystemDock::Settings GSettingsSystemDock::read() const
{
    Settings settings;
    for (const Dock& dock : docksThere())
        settings.docks.insert(dock.name, userValues(dock));
    return settings;
}

SystemDock::Settings GSettingsSystemDock::hidingValues() const
{
    Settings settings;
    for (const Dock& dock : docksThere()) {
        Values values;
        for (const HideKey& hide : dock.kind->keys) {
            if (g_settings_schema_has_key(dock.schema, hide.key))
                values.insert(QLatin1String(hide.key), hide.hiding);
        }
        settings.docks.insert(dock.name, values);
    }
    return settings;
}

void GSettingsSystemDock::write(const Settings& settings)
{
    for (auto it = settings.docks.cbegin(); it != settings.docks.cend(); ++it) {
        const std::optional<Dock> dock = dockNamed(it.key());
        if (!dock)
            continue;
        // The dock sees all of its values change at once.
        g_settings_delay(dock->settings);
        for (const HideKey& hide : dock->kind->keys) {
            if (!g_settings_schema_has_key(dock->schema, hide.key))
                continue;
            const QString key = QLatin1String(hide.key);
            if (!it.value().contains(key)) {
                g_settings_reset(dock->settings, hide.key);
                continue;
            }
            g_autoptr(GSettingsSchemaKey) schemaKey =
                g_settings_schema_get_key(dock->schema, hide.key);
            GVariant* value = toVariant(it.value().value(key), schemaKey);
            if (!value) {
                qCWarning(lcSystemDock) << "Left" << key << "of" << it.key()
                                        << "as it is: the value doesn't fit the setting";
                continue;
            }
            g_settings_set_value(dock->settings, hide.key, value);
            g_variant_unref(value);
        }
        g_settings_apply(dock->settings);
        m_wrote = true;
    }
}

void GSettingsSystemDock::restart() {}

SystemDock::Orientation GSettingsSystemDock::orientation() const
{
    return Orientation::bottom;
}

QList<QMarginsF> GSettingsSystemDock::heldRoom() const
{
    return {};
}

QList<QRectF> GSettingsSystemDock::displays() const
{
    return {};
}

bool GSettingsSystemDock::installPointerFilter(PointerFilter)
{
    return false;
}

void GSettingsSystemDock::removePointerFilter() {}
