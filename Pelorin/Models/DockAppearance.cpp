/*
 * Turns a dock appearance into compact JSON and back, and holds the ready-made swatches and
 * presets. Writing and reading share one set of key constants, and enumerations travel by their
 * stored names. Reading starts from a default appearance and overwrites the fields the record
 * holds, stopping at the first one that is wrong. The small decoders report through fail(), so a
 * reason set deep inside passes up unchanged. The presets take some of their tints from the
 * swatches by name.
 */
#include "Pelorin/Models/DockAppearance.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace {

using TintChoice = DockAppearance::TintChoice;

// These names are the stored format. Renaming one makes existing records look as if they lacked
// that key, so the field quietly falls back to its default.
const QString materialKey = QStringLiteral("material");
const QString tintKey = QStringLiteral("tint");
const QString tintStrengthKey = QStringLiteral("tintStrength");
const QString cornerRadiusKey = QStringLiteral("cornerRadius");
const QString islandsKey = QStringLiteral("islands");
const QString widgetStyleKey = QStringLiteral("widgetStyle");
const QString contrastKey = QStringLiteral("contrast");
const QString tallWidgetsKey = QStringLiteral("tallWidgets");

const QString noneKey = QStringLiteral("none");
const QString modeKey = QStringLiteral("mode");
const QString colorKey = QStringLiteral("color");
// Names the colour inside the "color" case, as in
// {"color":{"_0":{"red":1,"green":0.8,"blue":0.16}}}.
const QString payloadKey = QStringLiteral("_0");

const QString redKey = QStringLiteral("red");
const QString greenKey = QStringLiteral("green");
const QString blueKey = QStringLiteral("blue");

// Sets `*error` (when asked for) and gives nothing, so a reader can `return fail(…)`.
std::nullopt_t fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    // std::nullopt converts to an empty optional of any type, so one helper serves every decoder
    // here.
    return std::nullopt;
}

QJsonObject encode(const RGBColor& color)
{
    return QJsonObject{{redKey, color.red}, {greenKey, color.green}, {blueKey, color.blue}};
}

// Writes an object with exactly one key, the name of the case, which is what decodeTint() asks
// for: {"mode":{}} for the mode's colour.
QJsonObject encode(const TintChoice& tint)
{
    switch (tint.kind()) {
    case TintChoice::Case::none:
        return QJsonObject{{noneKey, QJsonObject()}};
    case TintChoice::Case::mode:
        return QJsonObject{{modeKey, QJsonObject()}};
    case TintChoice::Case::color:
        // rgb() holds a value only for this case, so it is dereferenced nowhere else in the
        // switch.
        return QJsonObject{{colorKey, QJsonObject{{payloadKey, encode(*tint.rgb())}}}};
    }
    return {};
}

// `path` serves only the messages, so that a fault reads as "tint.color._0.red" and not just
// "red". All three components are required; unlike the top-level keys, they have no default to
// fall back on.
std::optional<RGBColor> decodeColor(const QJsonValue& value, const QString& path, QString* error)
{
    if (value.isUndefined() || value.isNull())
        return fail(error, QStringLiteral("\"%1\" is missing.").arg(path));
    if (!value.isObject())
        return fail(error, QStringLiteral("\"%1\" is not an object.").arg(path));
    const QJsonObject object = value.toObject();
    RGBColor color;
    // Pairs each key with the address of its field in the local `color`, so the three components
    // share the same checks.
    const std::pair<const QString*, double*> components[] = {
        {&redKey, &color.red}, {&greenKey, &color.green}, {&blueKey, &color.blue}};
    for (const auto& [key, component] : components) {
        const QJsonValue v = object.value(*key);
        if (v.isUndefined() || v.isNull())
            return fail(error, QStringLiteral("\"%1.%2\" is missing.").arg(path, *key));
        if (!v.isDouble())
            return fail(error, QStringLiteral("\"%1.%2\" is not a number.").arg(path, *key));
        *component = v.toDouble();
    }
    return color;
}

// A missing or null tint never gets here, since fromJson() tests for it first and keeps the
// default.
std::optional<TintChoice> decodeTint(const QJsonValue& value, QString* error)
{
    if (!value.isObject())
        return fail(error, QStringLiteral("\"tint\" is not an object."));
    const QJsonObject object = value.toObject();

    // Only keys that name a case count; any other key is ignored.
    QList<QString> cases;
    for (const QString* key : {&noneKey, &modeKey, &colorKey}) {
        if (object.contains(*key))
            cases.append(*key);
    }
    // {"mode":{},"other":1} passes with one case, {"none":{},"mode":{}} fails with two, and
    // {"other":{}} fails with zero.
    if (cases.size() != 1)
        return fail(error, QStringLiteral("Invalid number of keys found, expected one."));

    const QString& key = cases.first();
    const QJsonValue payload = object.value(key);
    // The cases without a colour need an object too: {"none":{}} is read, {"none":null} is
    // refused.
    if (!payload.isObject())
        return fail(error, QStringLiteral("\"tint.%1\" is not an object.").arg(key));
    if (key == noneKey)
        return TintChoice::none();
    if (key == modeKey)
        return TintChoice::mode();
    const auto color = decodeColor(payload.toObject().value(payloadKey), QStringLiteral("tint.color._0"), error);
    // decodeColor() has set the reason already, so calling fail() here would overwrite it.
    if (!color)
        return std::nullopt;
    return TintChoice::color(*color);
}

template <typename E>
std::optional<E> decodeCase(const QJsonValue& value, const QString& key, QString* error)
{
    if (!value.isString())
        return fail(error, QStringLiteral("\"%1\" is not a string.").arg(key));
    // The match is exact: "glass" is a material, while "Glass" fails with the key and the name in
    // the message.
    const auto result = DockAppearance::fromRawValue<E>(value.toString());
    if (!result)
        return fail(error, QStringLiteral("\"%1\" names no case: \"%2\".").arg(key, value.toString()));
    return result;
}

bool isFinite(const DockAppearance& appearance)
{
    bool finite = std::isfinite(appearance.tintStrength) && std::isfinite(appearance.cornerRadius);
    // The colour counts only when it is a custom one; the other cases hold none that would be
    // written.
    if (const auto rgb = appearance.tint.rgb())
        finite = finite && std::isfinite(rgb->red) && std::isfinite(rgb->green) && std::isfinite(rgb->blue);
    return finite;
}

// Exact, case-sensitive; the first swatch of that name.
RGBColor swatch(const QString& name)
{
    for (const DockAppearance::Swatch& entry : DockAppearance::swatches()) {
        if (entry.name == name)
            return entry.color;
    }
    // Reached only when a preset asks for a name that is not in swatches(), so renaming a swatch
    // means changing the presets that use it. Builds without assertions carry on with a default
    // colour.
    Q_ASSERT_X(false, "swatch", "no swatch of that name");
    return {};
}

} // namespace

// An empty result means failure, not an empty appearance, so callers should test for it before
// storing the bytes.
QByteArray DockAppearance::toJson() const
{
    if (!isFinite(*this))
        return {};
    const QJsonObject object{
        {materialKey, rawValue(material)},
        {tintKey, encode(tint)},
        {tintStrengthKey, tintStrength},
        {cornerRadiusKey, cornerRadius},
        {islandsKey, islands},
        {widgetStyleKey, rawValue(widgetStyle)},
        {contrastKey, rawValue(contrast)},
        {tallWidgetsKey, tallWidgets},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Fills a local result and returns it only when every field has passed, so a failure never gives a
// half-read appearance. Unknown keys are ignored, and on success `error` is left as it was.
std::optional<DockAppearance> DockAppearance::fromJson(const QByteArray& json, QString* error)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(error, QStringLiteral("The data is not valid JSON: %1.").arg(parseError.errorString()));
    if (!document.isObject())
        return fail(error, QStringLiteral("Expected a JSON object."));
    const QJsonObject object = document.object();

    // A key that is missing or null keeps the default.
    const auto present = [&object](const QString& key) {
        // value() gives an undefined value for a key that is not there, so absent and null are
        // told apart from a real value in one place.
        const QJsonValue v = object.value(key);
        return !v.isUndefined() && !v.isNull();
    };
    // True means "carry on", whether the field was read or left at its default; false comes only
    // after the reason has been set. The two readers below keep the same rule.
    const auto number = [&](const QString& key, double& field) {
        if (!present(key))
            return true;
        if (!object.value(key).isDouble()) {
            fail(error, QStringLiteral("\"%1\" is not a number.").arg(key));
            return false;
        }
        field = object.value(key).toDouble();
        return true;
    };
    const auto boolean = [&](const QString& key, bool& field) {
        if (!present(key))
            return true;
        if (!object.value(key).isBool()) {
            fail(error, QStringLiteral("\"%1\" is not true or false.").arg(key));
            return false;
        }
        field = object.value(key).toBool();
        return true;
    };
    const auto enumeration = [&](const QString& key, auto& field) {
        if (!present(key))
            return true;
        // decltype(field) is a reference, such as Material&; decay_t strips it to the enumeration
        // that decodeCase() needs.
        const auto value = decodeCase<std::decay_t<decltype(field)>>(object.value(key), key, error);
        if (value)
            field = *value;
        return value.has_value();
    };

    // Holds the defaults that absent keys keep: {"cornerRadius":16} changes the radius alone,
    // while {"cornerRadius":"16"} fails the record.
    DockAppearance result;
    if (!enumeration(materialKey, result.material))
        return std::nullopt;
    if (present(tintKey)) {
        const auto tint = decodeTint(object.value(tintKey), error);
        if (!tint)
            return std::nullopt;
        result.tint = *tint;
    }
    // The || chain stops at the first false, so `error` tells of the first bad key in this order.
    if (!number(tintStrengthKey, result.tintStrength) || !number(cornerRadiusKey, result.cornerRadius)
        || !boolean(islandsKey, result.islands) || !enumeration(widgetStyleKey, result.widgetStyle)
        || !enumeration(contrastKey, result.contrast) || !boolean(tallWidgetsKey, result.tallWidgets))
        return std::nullopt;
    return result;
}

const QList<DockAppearance::Swatch>& DockAppearance::swatches()
{
    // Built at the first call, so it is ready whenever presets() looks up a colour while building
    // its own list.
    static const QList<Swatch> list{
        {QStringLiteral("Black"), {0.05, 0.05, 0.07}},
        {QStringLiteral("White"), {1.0, 1.0, 1.0}},
        {QStringLiteral("Red"), {0.95, 0.2, 0.22}},
        {QStringLiteral("Pink"), {1.0, 0.36, 0.62}},
        {QStringLiteral("Purple"), {0.6, 0.38, 0.98}},
        {QStringLiteral("Blue"), {0.18, 0.48, 1.0}},
        {QStringLiteral("Teal"), {0.12, 0.72, 0.76}},
        {QStringLiteral("Green"), {0.2, 0.75, 0.38}},
        {QStringLiteral("Yellow"), {1.0, 0.8, 0.16}},
        {QStringLiteral("Orange"), {1.0, 0.55, 0.16}},
    };
    return list;
}

const QList<DockAppearance::Preset>& DockAppearance::presets()
{
    using M = Material;
    using W = WidgetStyle;
    using C = Contrast;
    // The values go into DockAppearance by position, so they must follow the order in which its
    // fields are declared. tallWidgets is true for every preset.
    const auto look = [](M material, TintChoice tint, double strength, double radius, bool islands,
                         W widgets, C contrast) {
        return DockAppearance{material, tint, strength, radius, islands, widgets, contrast, true};
    };
    // The first preset equals a default DockAppearance field by field. Equality counts
    // tintStrength even without a tint, so changing that default alone would part the two.
    static const QList<Preset> list{
        {QStringLiteral("Liquid Glass"), look(M::glass, TintChoice::none(), 0.35, 22, false, W::glass, C::automatic)},
        {QStringLiteral("Frosted"), look(M::frosted, TintChoice::none(), 0.35, 22, false, W::glass, C::automatic)},
        {QStringLiteral("Crystal"), look(M::clearGlass, TintChoice::none(), 0.35, 22, false, W::clear, C::automatic)},
        {QStringLiteral("Mode Colour"), look(M::glass, TintChoice::mode(), 0.4, 22, false, W::glass, C::automatic)},
        {QStringLiteral("Candy"), look(M::glass, TintChoice::none(), 0.35, 22, false, W::color, C::automatic)},
        {QStringLiteral("Midnight"),
         look(M::glass, TintChoice::color(swatch(QStringLiteral("Black"))), 0.88, 22, false, W::dark, C::dark)},
        {QStringLiteral("Obsidian"), look(M::solid, TintChoice::color({0.08, 0.08, 0.1}), 1.0, 26, false, W::dark, C::dark)},
        {QStringLiteral("Rose"),
         look(M::glass, TintChoice::color(swatch(QStringLiteral("Pink"))), 0.6, 22, false, W::glass, C::automatic)},
        {QStringLiteral("Ember"),
         look(M::glass, TintChoice::color(swatch(QStringLiteral("Red"))), 0.5, 22, false, W::dark, C::dark)},
        {QStringLiteral("Lagoon"),
         look(M::clearGlass, TintChoice::color(swatch(QStringLiteral("Teal"))), 0.4, 22, false, W::tinted, C::automatic)},
        {QStringLiteral("Islands"), look(M::glass, TintChoice::none(), 0.35, 26, true, W::glass, C::automatic)},
        {QStringLiteral("Paper"), look(M::solid, TintChoice::color({0.97, 0.96, 0.93}), 1.0, 16, false, W::tinted, C::light)},
    };
    return list;
}
