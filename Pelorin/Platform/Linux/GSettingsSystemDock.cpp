/*
 * Finds the docks that keep their hide settings in GSettings, reads those settings as JSON values
 * and writes them back. A dock goes by its name, which `dockNamed` turns into a settings object of
 * the right schema and path; `read`, `hidingValues` and `write` work on such objects in this
 * process. `readLater` does its work on the serial queue, asks the gsettings tool first and falls
 * back on the in-process way when the tool can't tell. The two key tables bound what is read,
 * hidden and written. A write sets `m_wrote`, on which the destructor flushes.
 */
#include "Pelorin/Platform/Linux/GSettingsSystemDock.h"

#include "Pelorin/Platform/Linux/GsettingsTool.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <gio/gio.h>

#include <algorithm>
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

// The table is built on the first call and kept for the whole run, so a `Dock` can hold its
// address.
const DockKind& plank()
{
    // "auto" hides the dock while the pointer is not on it; the delay is in milliseconds.
    static const DockKind kind{
        "net.launchpad.plank.dock.settings",
        {{"hide-mode", QStringLiteral("auto")}, {"unhide-delay", SystemDock::hideDelay * 1000}},
    };
    return kind;
}

// `SystemDock::hideDelay` goes in unscaled here, whereas Plank's table multiplies it by 1000 to
// get milliseconds.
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
    // Points at one of the static tables; not owned.
    const DockKind* kind = nullptr;
    GSettingsSchema* schema = nullptr;
    GSettings* settings = nullptr;

    Dock() = default;
    Dock(const Dock&) = delete;
    Dock& operator=(const Dock&) = delete;
    // The members start out null and are then swapped, so the source is left with nothing to
    // release and each reference is dropped once.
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

// The caller owns the reference it gets; null means the schema is not installed. Asking first
// matters, because GLib ends the program when settings are made for a schema that is missing.
GSettingsSchema* lookUp(const char* schemaID)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    return source ? g_settings_schema_source_lookup(source, schemaID, TRUE) : nullptr;
}

// A Plank dock's name becomes a part of a settings path: a plain name only, of letters, digits,
// '_', '-' and '.', not starting with '.'.
bool isPlankDockName(const QString& name)
{
    const auto plain = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
            || u == u'_' || u == u'-' || u == u'.';
    };
    // An empty name would give the path "/net/launchpad/plank/docks//", and GSettings takes no
    // path with two slashes in a row. A '/' within the name would lead to some other path.
    return !name.isEmpty() && name.front() != QLatin1Char('.')
        && std::all_of(name.cbegin(), name.cend(), plain);
}

// An empty `path` leaves the schema's own path in force, as for the GNOME dock. Plank's schema
// serves many docks, so there the path tells which one is meant.
std::optional<Dock> makeDock(const QString& name, const DockKind& kind, const QByteArray& path)
{
    GSettingsSchema* schema = lookUp(kind.schemaID);
    if (!schema)
        return std::nullopt;
    Dock dock;
    dock.name = name;
    dock.kind = &kind;
    // From here on `dock` owns the schema reference and releases it together with the settings.
    dock.schema = schema;
    dock.settings =
        g_settings_new_full(schema, nullptr, path.isEmpty() ? nullptr : path.constData());
    return dock;
}

// "plank:dock1" loses its six-character prefix and becomes the path
// "/net/launchpad/plank/docks/dock1/". A name of neither form gives nothing, and so does one whose
// schema is missing.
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

// The schema of the dock named, when it is installed; a full reference.
GSettingsSchema* schemaOf(const QString& name)
{
    // Takes the same names as `dockNamed` but makes no settings object, so the route through the
    // tool opens no settings store in this process.
    if (name == dashToDockName)
        return lookUp(dashToDock().schemaID);
    if (name.startsWith(plankPrefix) && isPlankDockName(name.mid(plankPrefix.size())))
        return lookUp(plank().schemaID);
    return nullptr;
}

// Any name but the GNOME dock's counts as Plank's, so call this only for a name that `schemaOf`
// has accepted.
const DockKind& kindOf(const QString& name)
{
    return name == dashToDockName ? dashToDock() : plank();
}

// The Plank docks the user runs, then the GNOME dock; those whose schema is missing are not there.
std::vector<Dock> docksThere()
{
    std::vector<Dock> docks;
    // Used as it stands only when the schema holding the list of docks is missing. With that
    // schema the list is cleared first, so a user who enabled no Plank dock gets none.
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

// Both integer types fit a double exactly. A value of another type gives nothing, and the callers
// then leave its key out.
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

// Tells whether a cast to the integer type keeps the number: 250.0 passes, 250.5 and NaN don't,
// and 2147483648 is too large for an int32 but fits a uint32.
bool isWhole(double number, double lowest, double highest)
{
    return std::isfinite(number) && std::trunc(number) == number && number >= lowest
        && number <= highest;
}

// The value as the key's type, when it is of that type and in the key's range; a full reference.
GVariant* toVariant(const QJsonValue& value, GSettingsSchemaKey* key)
{
    // The key's type decides, not the JSON value's: the number 1 for a boolean key matches no
    // branch and gives null.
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
    // A new variant is floating; sinking it makes the reference ours, so it can be dropped when
    // the range check fails or handed to the caller otherwise.
    g_variant_ref_sink(variant);
    if (!g_settings_schema_key_range_check(key, variant)) {
        g_variant_unref(variant);
        return nullptr;
    }
    return variant;
}

// Keys that the installed schema lacks are left out, so the result asks for nothing that `write`
// would have to skip.
SystemDock::Values hidingValuesOf(const DockKind& kind, GSettingsSchema* schema)
{
    SystemDock::Values values;
    for (const HideKey& hide : kind.keys) {
        if (g_settings_schema_has_key(schema, hide.key))
            values.insert(QLatin1String(hide.key), hide.hiding);
    }
    return values;
}

// A dock's hide settings from the tool's listing of its schema ("<schema> <key> <value>" a line,
// values in GVariant text): each key's value in force, its default included.
SystemDock::Values listedValues(const QByteArray& listing, const DockKind& kind,
                                GSettingsSchema* schema)
{
    SystemDock::Values values;
    for (const QByteArray& raw : listing.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const QString key = line.section(u' ', 1, 1);
        // Takes all the rest of the line, since a value can hold spaces itself: in "uint32 0" the
        // type prefix must stay for the parser.
        const QByteArray text = line.section(u' ', 2).toUtf8();
        const bool hideKey = std::any_of(kind.keys.begin(), kind.keys.end(), [&](const HideKey& hide) {
            return key == QLatin1String(hide.key);
        });
        // The schema must be asked before `g_settings_schema_get_key`, which ends the program on
        // an unknown key.
        if (!hideKey || text.isEmpty() || !g_settings_schema_has_key(schema, key.toUtf8().constData()))
            continue;
        g_autoptr(GSettingsSchemaKey) schemaKey = g_settings_schema_get_key(schema, key.toUtf8().constData());
        // Parsing against the key's own type turns the text 'auto', quotes included, into the
        // string auto. Text that doesn't parse costs only its own key.
        g_autoptr(GVariant) value = g_variant_parse(g_settings_schema_key_get_value_type(schemaKey),
                                                    text.constData(), nullptr, nullptr, nullptr);
        if (!value)
            continue;
        if (const std::optional<QJsonValue> json = toJson(value))
            values.insert(key, *json);
    }
    return values;
}

// The docks and their hide settings as the gsettings tool lists them, in a process of its own;
// nothing when the tool could not tell.
std::optional<std::pair<SystemDock::Settings, SystemDock::Settings>>
listThroughTool(const QString& tool)
{
    // Full names as `schemaOf` and `kindOf` take them: the tool's answer "['dock1']" becomes
    // "plank:dock1", with the GNOME dock's name after it.
    QStringList names;
    if (g_autoptr(GSettingsSchema) schema = lookUp(plankSchemaID)) {
        const std::optional<QByteArray> output =
            GsettingsTool::run(tool, {QStringLiteral("get"), QLatin1String(plankSchemaID),
                                      QStringLiteral("enabled-docks")});
        // One failed run gives up the whole listing, so the caller never gets some docks from the
        // tool and misses others.
        if (!output)
            return std::nullopt;
        g_autoptr(GVariant) value = g_variant_parse(G_VARIANT_TYPE_STRING_ARRAY,
                                                    output->trimmed().constData(), nullptr,
                                                    nullptr, nullptr);
        if (!value)
            return std::nullopt;
        // Only the array is freed here; the strings belong to `value`, which is declared earlier
        // and so outlives it.
        g_autofree const gchar** strings = g_variant_get_strv(value, nullptr);
        for (const gchar** name = strings; name && *name; ++name)
            names.append(plankPrefix + QString::fromUtf8(*name));
    } else {
        names.append(plankPrefix + QStringLiteral("dock1"));
    }
    names.append(dashToDockName);

    std::pair<SystemDock::Settings, SystemDock::Settings> result;
    for (const QString& name : std::as_const(names)) {
        g_autoptr(GSettingsSchema) schema = schemaOf(name);
        if (!schema)
            continue;
        const DockKind& kind = kindOf(name);
        // Plank's schema has no path of its own, so the tool needs it after a colon:
        // "net.launchpad.plank.dock.settings:/net/launchpad/plank/docks/dock1/".
        QString target = QLatin1String(kind.schemaID);
        if (name != dashToDockName)
            target += QStringLiteral(":/net/launchpad/plank/docks/") + name.mid(plankPrefix.size())
                + QLatin1Char('/');
        const std::optional<QByteArray> listing =
            GsettingsTool::run(tool, {QStringLiteral("list-recursively"), target});
        if (!listing)
            return std::nullopt;
        // Both halves are filled for the same docks: first what is in force, then what would hide
        // them.
        result.first.docks.insert(name, listedValues(*listing, kind, schema));
        result.second.docks.insert(name, hidingValuesOf(kind, schema));
    }
    return result;
}

// A key the user never set has no user value and stays absent. `write` resets absent keys, so
// writing this result back restores the default rather than pinning it.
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

GSettingsSystemDock::GSettingsSystemDock(QObject* parent)
    : GSettingsSystemDock(GsettingsTool::path(), parent)
{
}

GSettingsSystemDock::GSettingsSystemDock(const QString& tool, QObject* parent)
    : SystemDock(parent),
      m_tool(tool),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.systemdock")))
{
}

// Stands in this file because destroying `m_queue` needs the full `SerialQueue` type, which the
// header only declares. The flush blocks until the pending writes are done and is skipped when no
// dock was written.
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
    for (const Dock& dock : docksThere())
        settings.docks.insert(dock.name, hidingValuesOf(*dock.kind, dock.schema));
    return settings;
}

// The job takes its own copy of the tool's path and uses nothing else of this object. `done` gets
// both halves of one pass, so they name the same docks.
void GSettingsSystemDock::readLater(
    QObject* context, std::function<void(const Settings& current, const Settings& hiding)> done)
{
    using Both = std::pair<Settings, Settings>;
    m_queue->run<Both>(
        [tool = m_tool] {
            if (std::optional<Both> listed = listThroughTool(tool))
                return *listed;
            // Without the tool: read here, at the price of dconf's thread.
            Both both;
            // This way yields only what the user set: a `hide-mode` left at its default is absent
            // here, while the tool would have listed it.
            for (const Dock& dock : docksThere()) {
                both.first.docks.insert(dock.name, userValues(dock));
                both.second.docks.insert(dock.name, hidingValuesOf(*dock.kind, dock.schema));
            }
            return both;
        },
        context, [done = std::move(done)](Both both) { done(both.first, both.second); });
}

// Docks not named in `settings` stay untouched. For a named one the whole table is gone through:
// given just "autohide" for "dash-to-dock", it sets that key and resets the other four, as far as
// the schema has them.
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
            // The settings took a reference of their own; this drops the one `toVariant` handed
            // over.
            g_variant_unref(value);
        }
        // Sends what was held back since `g_settings_delay`. Without it the changes would be lost
        // when `dock` goes at the end of this round.
        g_settings_apply(dock->settings);
        m_wrote = true;
    }
}

void GSettingsSystemDock::restart() {}

// A fixed answer; the docks' own position settings are not consulted.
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

// Refuses in line with `canFilterPointer`: the filter is dropped without being called, which
// leaves `removePointerFilter` nothing to undo.
bool GSettingsSystemDock::installPointerFilter(PointerFilter)
{
    return false;
}

void GSettingsSystemDock::removePointerFilter() {}
