/*
 * Pins down how a DockAppearance is stored and compared: its JSON form, the defaults for keys left
 * out, the input it refuses, and the fixed lists of presets, swatches and enumeration names.
 * Tables of rows feed the round trip, decoding, rejection, preset and colour tests, each row being
 * one look or one piece of JSON. The tests share no state, so each can be run alone. Stored looks
 * depend on the names and shapes checked here, so a change that breaks one of these tests can also
 * make saved settings unreadable.
 */
#include "Pelorin/Models/DockAppearance.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

using TintChoice = DockAppearance::TintChoice;
using Material = DockAppearance::Material;
using WidgetStyle = DockAppearance::WidgetStyle;
using Contrast = DockAppearance::Contrast;

// Qt Test runs each private slot as a test, except that a slot ending in _data only fills the
// table for the slot of the same name, which then runs once per row and picks up its columns with
// QFETCH.
class DockAppearanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyObjectIsTheDefaultLook();
    void roundTrips_data();
    void roundTrips();
    void writesTheKeyedForms();
    void decodes_data();
    void decodes();
    void rejects_data();
    void rejects();
    void numbersThatJsonCantHoldAreNotEncoded();
    void tintsCompareByCaseAndComponents();
    void storedNamesOfTheEnumerations();
    void presetsAndSwatches();
    void everyPreset_data();
    void everyPreset();
    void colorFromTheViewFramework_data();
    void colorFromTheViewFramework();
};

void DockAppearanceTest::emptyObjectIsTheDefaultLook()
{
    // With every key absent, what comes back is purely the defaults. These must equal both a
    // default-constructed look and the first preset, so changing a default in one place means
    // changing it in the other.
    const auto decoded = DockAppearance::fromJson("{}");
    QVERIFY(decoded);
    QVERIFY(*decoded == DockAppearance());
    QVERIFY(*decoded == DockAppearance::presets().first().appearance);
    QCOMPARE(DockAppearance::presets().first().name, QStringLiteral("Liquid Glass"));
    // The two switches have opposite defaults: a missing "islands" means off, a missing
    // "tallWidgets" means on. Reading every absent bool as false would break the second.
    QVERIFY(!decoded->islands);
    QVERIFY(decoded->tallWidgets);
}

void DockAppearanceTest::roundTrips_data()
{
    // There is one row for each tint case. The "mode" row moves all eight fields off their
    // defaults, so a field forgotten in writing or reading would come back as its default and fail
    // the comparison.
    QTest::addColumn<DockAppearance>("appearance");
    QTest::newRow("none") << DockAppearance{Material::frosted, TintChoice::none(), 0.1, 9.5, true,
                                            WidgetStyle::tinted, Contrast::light, false};
    QTest::newRow("mode") << DockAppearance{Material::clearGlass, TintChoice::mode(), 1.0, 0, true,
                                            WidgetStyle::clear, Contrast::dark, false};
    // The long fractions catch rounding on the way out: 0.5000001 cut to six decimals would return
    // as 0.5, which is a different tint.
    QTest::newRow("color") << DockAppearance{Material::solid, TintChoice::color({0.123456789, 0.5000001, 1.0}),
                                             0.875, 30, false, WidgetStyle::color, Contrast::automatic, true};
}

void DockAppearanceTest::roundTrips()
{
    QFETCH(DockAppearance, appearance);
    const QByteArray json = appearance.toJson();
    // All eight keys are written even when they hold defaults: the "color" row leaves islands,
    // contrast and tallWidgets at theirs and still needs eight.
    QCOMPARE(QJsonDocument::fromJson(json).object().size(), 8);
    QString error;
    const auto decoded = DockAppearance::fromJson(json, &error);
    QVERIFY2(decoded, qPrintable(error));
    QVERIFY(*decoded == appearance);
}

void DockAppearanceTest::writesTheKeyedForms()
{
    DockAppearance look;
    look.tint = TintChoice::color({0.25, 0.5, 0.75});
    // The output is parsed before it is checked, so key order and spacing are free to change; only
    // names, nesting and values are fixed.
    const QJsonObject object = QJsonDocument::fromJson(look.toJson()).object();
    QCOMPARE(object.value("material").toString(), QStringLiteral("glass"));
    QCOMPARE(object.value("tallWidgets").toBool(), true);
    const QJsonObject color{{"red", 0.25}, {"green", 0.5}, {"blue", 0.75}};
    // A custom tint nests twice: the case name holds an object whose "_0" key holds the
    // components. The extra parentheses keep the commas inside the braces from being taken as more
    // macro arguments.
    QCOMPARE(object.value("tint").toObject(), (QJsonObject{{"color", QJsonObject{{"_0", color}}}}));

    look.tint = TintChoice::none();
    // A case without a value is still written as a key with an empty object, not as a plain
    // string; the decoder refuses {"tint":"mode"}.
    QCOMPARE(QJsonDocument::fromJson(look.toJson()).object().value("tint").toObject(),
             (QJsonObject{{"none", QJsonObject()}}));
    look.tint = TintChoice::mode();
    QCOMPARE(QJsonDocument::fromJson(look.toJson()).object().value("tint").toObject(),
             (QJsonObject{{"mode", QJsonObject()}}));
}

void DockAppearanceTest::decodes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<DockAppearance>("expected");

    DockAppearance mode;
    mode.tint = TintChoice::mode();
    // Each expected look starts from the defaults and changes only what its JSON names, so the
    // rows also check that the other fields stay untouched.
    QTest::newRow("mode tint") << QByteArray(R"({"tint":{"mode":{}}})") << mode;
    // Only known case names count towards the one-key rule. Here "colour" is not one, which leaves
    // "mode" as the single case.
    QTest::newRow("mode tint, extra key that names no case")
        << QByteArray(R"({"tint":{"mode":{},"colour":{"_0":1}}})") << mode;
    QTest::newRow("contents of an empty case are not read") << QByteArray(R"({"tint":{"mode":{"x":1}}})") << mode;

    DockAppearance islands;
    islands.islands = true;
    QTest::newRow("islands alone; tall widgets stay on") << QByteArray(R"({"islands":true})") << islands;

    // At the top level null means the same as a missing key. Inside a custom tint it does not: a
    // null component is refused.
    QTest::newRow("null keys take defaults")
        << QByteArray(R"({"material":null,"tint":null,"tintStrength":null,"cornerRadius":null,)"
                      R"("islands":null,"widgetStyle":null,"contrast":null,"tallWidgets":null})")
        << DockAppearance();
    QTest::newRow("unknown keys are ignored") << QByteArray(R"({"shadow":3,"material":"glass"})") << DockAppearance();

    // Whole JSON numbers serve as doubles (12 for the radius, 0 and 1 for components), and the
    // surplus "alpha" is ignored.
    DockAppearance custom;
    custom.tint = TintChoice::color({0, 1, 0.5});
    custom.cornerRadius = 12;
    QTest::newRow("custom tint, whole numbers")
        << QByteArray(R"({"cornerRadius":12,"tint":{"color":{"_0":{"blue":0.5,"green":1,"red":0,"alpha":1}}}})")
        << custom;
}

void DockAppearanceTest::decodes()
{
    QFETCH(QByteArray, json);
    QFETCH(DockAppearance, expected);
    QString error;
    const auto decoded = DockAppearance::fromJson(json, &error);
    QVERIFY2(decoded, qPrintable(error));
    QVERIFY(*decoded == expected);
}

void DockAppearanceTest::rejects_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error"); // empty: any reason

    // The tint must name exactly one case. The four rows that expect this exact text find two,
    // three, none and none; "None" doesn't count because case names are matched with their
    // capitals.
    const QString keys = QStringLiteral("Invalid number of keys found, expected one.");
    QTest::newRow("tint none and mode") << QByteArray(R"({"tint":{"none":{},"mode":{}}})") << keys;
    QTest::newRow("tint all three") << QByteArray(R"({"tint":{"none":{},"mode":{},"color":{"_0":{"red":0,"green":0,"blue":0}}}})") << keys;
    QTest::newRow("tint empty") << QByteArray(R"({"tint":{}})") << keys;
    QTest::newRow("tint without a case key") << QByteArray(R"({"tint":{"None":{}}})") << keys;

    QTest::newRow("tint not an object") << QByteArray(R"({"tint":"mode"})") << QString();
    QTest::newRow("case value not an object") << QByteArray(R"({"tint":{"none":true}})") << QString();
    QTest::newRow("custom tint without blue") << QByteArray(R"({"tint":{"color":{"_0":{"red":1,"green":1}}}})") << QString();
    QTest::newRow("custom tint with null blue") << QByteArray(R"({"tint":{"color":{"_0":{"red":1,"green":1,"blue":null}}}})") << QString();
    // Components placed directly under "color" are not accepted; the "_0" level is required.
    QTest::newRow("custom tint without _0") << QByteArray(R"({"tint":{"color":{"red":1,"green":1,"blue":1}}})") << QString();
    QTest::newRow("component as text") << QByteArray(R"({"tint":{"color":{"_0":{"red":"1","green":1,"blue":1}}}})") << QString();

    // An unknown or differently capitalised name fails the whole decode instead of falling back to
    // a default.
    QTest::newRow("misspelt material") << QByteArray(R"({"material":"frostd"})") << QString();
    QTest::newRow("material in other capitals") << QByteArray(R"({"material":"Glass"})") << QString();
    QTest::newRow("unknown widget style") << QByteArray(R"({"widgetStyle":"shiny"})") << QString();
    // Types are not converted: 1 is not true, "0.5" is not a number, and true is not a radius.
    QTest::newRow("contrast as number") << QByteArray(R"({"contrast":1})") << QString();
    QTest::newRow("strength as text") << QByteArray(R"({"tintStrength":"0.5"})") << QString();
    QTest::newRow("radius as bool") << QByteArray(R"({"cornerRadius":true})") << QString();
    QTest::newRow("islands as number") << QByteArray(R"({"islands":1})") << QString();
    QTest::newRow("tall widgets as text") << QByteArray(R"({"tallWidgets":"true"})") << QString();

    // The root must be an object. Null is refused here, although null for a single key is fine.
    QTest::newRow("an array") << QByteArray("[]") << QString();
    QTest::newRow("null") << QByteArray("null") << QString();
    QTest::newRow("not JSON") << QByteArray("{material: glass}") << QString();
    // Empty bytes are what toJson gives when it can't encode a look, so they must not decode into
    // the default look.
    QTest::newRow("nothing") << QByteArray() << QString();
}

void DockAppearanceTest::rejects()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    QString reason;
    QCOMPARE(DockAppearance::fromJson(json, &reason), std::nullopt);
    // Every refusal has to fill in a reason, even in the rows that don't fix its wording.
    QVERIFY(!reason.isEmpty());
    if (!error.isEmpty())
        QCOMPARE(reason, error);
}

void DockAppearanceTest::numbersThatJsonCantHoldAreNotEncoded()
{
    DockAppearance look;
    // JSON has no infinity or NaN. Writing null in their place would quietly turn the radius into
    // the default on the next read, so the whole encoding comes back empty instead.
    look.cornerRadius = std::numeric_limits<double>::infinity();
    QVERIFY(look.toJson().isEmpty());
    // The look is reset first, so that only the NaN inside the tint can cause the second failure.
    look = DockAppearance();
    look.tint = TintChoice::color({std::numeric_limits<double>::quiet_NaN(), 0, 0});
    QVERIFY(look.toJson().isEmpty());
}

void DockAppearanceTest::tintsCompareByCaseAndComponents()
{
    DockAppearance a;
    DockAppearance b;
    a.tint = TintChoice::color({0.5, 0.2, 0.2});
    // Components are compared without tolerance: a difference of 0.0000001 makes two looks
    // unequal.
    b.tint = TintChoice::color({0.5000001, 0.2, 0.2});
    QVERIFY(a != b);
    b.tint = TintChoice::color({0.5, 0.2, 0.2});
    QVERIFY(a == b);
    QVERIFY(TintChoice::mode() != TintChoice::none());
    // The case itself is compared, so a custom colour with default components is still not the
    // same as no tint.
    QVERIFY(TintChoice::color({}) != TintChoice::none());
    QVERIFY(TintChoice::mode() == TintChoice::mode());
}

void DockAppearanceTest::storedNamesOfTheEnumerations()
{
    const auto names = [](const auto& cases) {
        QStringList list;
        for (const auto value : cases) {
            // Each stored name is also read back as its own enumeration type. One that doesn't
            // return the same value adds a marker to the list, so the comparison below fails and
            // shows which name it was.
            list << DockAppearance::rawValue(value);
            using E = std::decay_t<decltype(value)>;
            if (DockAppearance::fromRawValue<E>(list.last()) != value)
                list << QStringLiteral("<not read back>");
        }
        return list;
    };
    // Both the names and their order are fixed. Renaming a case would make looks saved under the
    // old name fail to decode.
    QCOMPARE(names(DockAppearance::allCases<Material>()), (QStringList{"glass", "frosted", "clearGlass", "solid"}));
    QCOMPARE(names(DockAppearance::allCases<WidgetStyle>()),
             (QStringList{"glass", "dark", "color", "tinted", "clear"}));
    QCOMPARE(names(DockAppearance::allCases<Contrast>()), (QStringList{"automatic", "light", "dark"}));
}

void DockAppearanceTest::presetsAndSwatches()
{
    QStringList names;
    for (const auto& preset : DockAppearance::presets())
        names << preset.name;
    QCOMPARE(names, (QStringList{"Liquid Glass", "Frosted", "Crystal", "Mode Colour", "Candy", "Midnight",
                                 "Obsidian", "Rose", "Ember", "Lagoon", "Islands", "Paper"}));

    // Positions count from 0, so 5 is the sixth name in the list above, Midnight. Inserting or
    // moving a preset shifts these lookups and the indexes in everyPreset_data.
    const DockAppearance midnight = DockAppearance::presets().at(5).appearance;
    QVERIFY(midnight == (DockAppearance{Material::glass, TintChoice::color({0.05, 0.05, 0.07}), 0.88, 22, false,
                                        WidgetStyle::dark, Contrast::dark, true}));
    const DockAppearance lagoon = DockAppearance::presets().at(9).appearance;
    QVERIFY(lagoon.tint == TintChoice::color({0.12, 0.72, 0.76}));
    QCOMPARE(lagoon.material, Material::clearGlass);
    QCOMPARE(lagoon.widgetStyle, WidgetStyle::tinted);
    const DockAppearance paper = DockAppearance::presets().last().appearance;
    QVERIFY(paper == (DockAppearance{Material::solid, TintChoice::color({0.97, 0.96, 0.93}), 1.0, 16, false,
                                     WidgetStyle::tinted, Contrast::light, true}));
    QVERIFY(DockAppearance::presets().at(10).appearance.islands);

    const auto& swatches = DockAppearance::swatches();
    QCOMPARE(swatches.size(), 10);
    QCOMPARE(swatches.first().name, QStringLiteral("Black"));
    QCOMPARE(swatches.last().name, QStringLiteral("Orange"));
    // The fourth swatch has the same components as the Rose preset's tint.
    QVERIFY(swatches.at(3).color == (RGBColor{1.0, 0.36, 0.62}));
}

void DockAppearanceTest::everyPreset_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<DockAppearance>("appearance");
    // Builds a row's look in the order of the struct's fields, with tall widgets fixed to on, as
    // every preset has them.
    const auto look = [](Material material, TintChoice tint, double strength, double radius,
                         bool islands, WidgetStyle widgets, Contrast contrast) {
        return DockAppearance{material, tint, strength, radius, islands, widgets, contrast, true};
    };
    const auto color = [](double r, double g, double b) { return TintChoice::color({r, g, b}); };
    using M = Material;
    using W = WidgetStyle;
    using C = Contrast;
    const TintChoice none = TintChoice::none();
    // The row's name is also the expected preset name, and the number beside it is its position in
    // the list, so the two must be changed together.
    QTest::newRow("Liquid Glass") << 0
                                  << look(M::glass, none, 0.35, 22, false, W::glass, C::automatic);
    QTest::newRow("Frosted") << 1
                             << look(M::frosted, none, 0.35, 22, false, W::glass, C::automatic);
    QTest::newRow("Crystal") << 2
                             << look(M::clearGlass, none, 0.35, 22, false, W::clear, C::automatic);
    QTest::newRow("Mode Colour") << 3
                                 << look(M::glass, TintChoice::mode(), 0.4, 22, false, W::glass,
                                         C::automatic);
    QTest::newRow("Candy") << 4 << look(M::glass, none, 0.35, 22, false, W::color, C::automatic);
    QTest::newRow("Midnight") << 5
                              << look(M::glass, color(0.05, 0.05, 0.07), 0.88, 22, false, W::dark,
                                      C::dark);
    QTest::newRow("Obsidian") << 6
                              << look(M::solid, color(0.08, 0.08, 0.1), 1.0, 26, false, W::dark,
                                      C::dark);
    QTest::newRow("Rose") << 7
                          << look(M::glass, color(1.0, 0.36, 0.62), 0.6, 22, false, W::glass,
                                  C::automatic);
    QTest::newRow("Ember") << 8
                           << look(M::glass, color(0.95, 0.2, 0.22), 0.5, 22, false, W::dark,
                                   C::dark);
    QTest::newRow("Lagoon") << 9
                            << look(M::clearGlass, color(0.12, 0.72, 0.76), 0.4, 22, false,
                                    W::tinted, C::automatic);
    QTest::newRow("Islands") << 10 << look(M::glass, none, 0.35, 26, true, W::glass, C::automatic);
    QTest::newRow("Paper") << 11
                           << look(M::solid, color(0.97, 0.96, 0.93), 1.0, 16, false, W::tinted,
                                   C::light);
}

void DockAppearanceTest::everyPreset()
{
    QFETCH(int, index);
    QFETCH(DockAppearance, appearance);
    const DockAppearance::Preset& preset = DockAppearance::presets().at(index);
    // The current row's tag is the expected name, which saves a separate column for it.
    QCOMPARE(preset.name, QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(preset.appearance == appearance);
    // Each survives being stored.
    QVERIFY(DockAppearance::fromJson(preset.appearance.toJson()) == appearance);
}

void DockAppearanceTest::colorFromTheViewFramework_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<double>("red");
    QTest::addColumn<double>("green");
    QTest::addColumn<double>("blue");
    // An invalid colour has no components to take, so the result is a middle grey of 0.5 each.
    QTest::newRow("invalid") << QColor() << 0.5 << 0.5 << 0.5;
    QTest::newRow("red, half transparent") << QColor(255, 0, 0, 128) << 1.0 << 0.0 << 0.0;
    // Colours held in another model must come out as red, green and blue: hue 120 at full
    // saturation and value is pure green, and full yellow ink alone is red plus green.
    QTest::newRow("from HSV") << QColor::fromHsv(120, 255, 255) << 0.0 << 1.0 << 0.0;
    QTest::newRow("from CMYK") << QColor::fromCmykF(0, 0, 1, 0) << 1.0 << 1.0 << 0.0;
}

void DockAppearanceTest::colorFromTheViewFramework()
{
    QFETCH(QColor, color);
    QFETCH(double, red);
    QFETCH(double, green);
    QFETCH(double, blue);
    const RGBColor rgb = RGBColor::fromColor(color);
    QCOMPARE(rgb.red, red);
    QCOMPARE(rgb.green, green);
    QCOMPARE(rgb.blue, blue);
    // Opacity is dropped: the red row goes in with alpha 128, and the colour made from the result
    // has 255.
    if (color.isValid())
        QCOMPARE(rgb.color().alpha(), 255);
}

// Runs without a GUI application, so these tests need no display; QColor works without one.
QTEST_GUILESS_MAIN(DockAppearanceTest)
#include "DockAppearanceTest.moc"
