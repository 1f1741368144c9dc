/*
 * Tests what the dock background tells its view to paint: the glass or solid layers of each look,
 * the corner radius, and the glow around the shape. A rig feeds the model its inputs, namely
 * preferences, system appearance, current mode, compositing and focus glow; the tests change one
 * of them and read the colours, numbers and signals that follow. The glow's formulas and the halo
 * picture are checked apart from the rig, by calling them directly with known levels and sizes.
 */
#include "Pelorin/UI/Dock/DockBackgroundModel.h"
#include "Pelorin/UI/Kit/ColorMix.h"
#include "Pelorin/UI/Kit/SoftShape.h"

#include "Support/DockRig.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

using Material = DockAppearance::Material;

// Lets a GlowStroke travel as a test column. The macro must stand outside the namespaces and
// before the type's first use in a table.
Q_DECLARE_METATYPE(DockBackgroundModel::GlowStroke)

namespace {

// Returns a copy, so a test can alter its look without touching the preset. An unknown name ends
// the run at once, so a misspelt one can't pass for a plain look.
DockAppearance preset(const QString& name)
{
    for (const DockAppearance::Preset& preset : DockAppearance::presets()) {
        if (preset.name == name)
            return preset.appearance;
    }
    qFatal("no preset %s", qPrintable(name));
}

Mode makeMode(const QString& id, Tint tint)
{
    Mode mode;
    mode.id = id;
    mode.name = id;
    mode.symbol = QStringLiteral("star");
    mode.tint = tint;
    return mode;
}

// A dock background over every part a dock reads; the first mode is coral.
struct Rig : DockRig {
    // The base class is built first and destroyed last, so the parts the model is given outlive
    // it.
    Rig() : DockRig({makeMode("a", Tint::coral), makeMode("b", Tint::teal)}) {}

    FakePanelWindowing& windowing = platform.panelWindowing;
    DockBackgroundModel model{preferences, engine, focusGlow, platform.panelWindowing};
};

bool near(double a, double b)
{
    // One step of 8 bits is 1/255, about 0.0039. The margin lets a rounding of half a step
    // (0.00196) pass but not a whole step.
    return std::abs(a - b) < 0.002;
}

// Same colour and opacity, to the 8 bits a colour keeps.
bool sameColor(const QColor& a, const QColor& b)
{
    return near(a.redF(), b.redF()) && near(a.greenF(), b.greenF()) && near(a.blueF(), b.blueF())
        && near(a.alphaF(), b.alphaF());
}

QColor rgba(double r, double g, double b, double a)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// Moves the focus glow's level to about `level` (from 0.15 after 3 minutes to 1 at 50).
// Moves the stretch on by `minutes` and has the glow look once (its own 5-s looks would each
// move the level on the way).
void glowTo(Rig& rig, double minutes)
{
    rig.platform.clock.shiftWall(minutes * 60);
    rig.focusGlow.update();
}

} // namespace

class DockBackgroundModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void layersOfEachLook_data()
    {
        QTest::addColumn<DockAppearance>("appearance");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("glassTint");
        QTest::addColumn<QColor>("solidTop");
        QTest::addColumn<QColor>("solidBottom");

        const QColor none = Qt::transparent;
        const QColor coral = Tint(Tint::coral).color();
        // Takes the colour by value, so the tint passed in keeps its own opacity for the next row.
        const auto at = [](QColor color, double alpha) {
            color.setAlphaF(float(alpha));
            return color;
        };
        // Light and dark differ only in how much white lies over the glass: 0.1 against 0.03.
        QTest::newRow("Liquid Glass, light")
            << preset("Liquid Glass") << false << rgba(1, 1, 1, 0.1) << none << none << none;
        QTest::newRow("Liquid Glass, dark")
            << preset("Liquid Glass") << true << rgba(1, 1, 1, 0.03) << none << none << none;
        QTest::newRow("Crystal: nothing behind")
            << preset("Crystal") << false << none << none << none << none;
        QTest::newRow("Frosted: nothing behind")
            << preset("Frosted") << true << none << none << none << none;
        // The tint comes from the current mode, the rig's first, which is coral.
        QTest::newRow("Mode Colour")
            << preset("Mode Colour") << false << at(coral, 0.136) << at(coral, 0.4) << none << none;
        const QColor black = RGBColor{0.05, 0.05, 0.07}.color();
        // The fill over the glass is weaker than the glass tint itself: 0.88 * 0.88 * 0.85 is
        // about 0.66, against 0.88.
        QTest::newRow("Midnight") << preset("Midnight") << true << at(black, 0.88 * 0.88 * 0.85)
                                  << at(black, 0.88) << none << none;

        const QColor obsidian = RGBColor{0.08, 0.08, 0.1}.color();
        // A solid look runs from a slightly lighter top, 6 % toward white, down to its plain
        // colour, and leaves the two glass layers empty.
        QTest::newRow("Obsidian") << preset("Obsidian") << true << none << none
                                  << ColorMix::mix(obsidian, Qt::white, 0.06) << obsidian;
        DockAppearance faint = preset("Obsidian");
        faint.tintStrength = 0;
        // A solid dock doesn't vanish at strength 0: it keeps an opacity of 0.35.
        QTest::newRow("solid at strength 0")
            << faint << true << none << none << at(ColorMix::mix(obsidian, Qt::white, 0.06), 0.35)
            << at(obsidian, 0.35);
        DockAppearance plainSolid;
        plainSolid.material = Material::solid;
        // Without a tint, top and bottom are the same grey, so there is no gradient.
        QTest::newRow("solid without tint, light")
            << plainSolid << false << none << none << QColor(0xec, 0xec, 0xec)
            << QColor(0xec, 0xec, 0xec);
        DockAppearance clearGlass = preset("Mode Colour");
        clearGlass.tintStrength = 0;
        // Glass, unlike a solid dock, loses its tint and fill entirely at strength 0. An opacity
        // of 0 counts the same as no colour below.
        QTest::newRow("glass at strength 0")
            << clearGlass << false << at(coral, 0) << at(coral, 0) << none << none;
    }
    void layersOfEachLook()
    {
        QFETCH(DockAppearance, appearance);
        QFETCH(bool, dark);
        QFETCH(QColor, fill);
        QFETCH(QColor, glassTint);
        QFETCH(QColor, solidTop);
        QFETCH(QColor, solidBottom);

        Rig rig;
        rig.platform.systemAppearance.setDark(dark);
        // Dark rows set the light look too and still expect its layers, so darkness changes here
        // only how the look is drawn.
        rig.preferences.setLightAppearance(appearance);
        DockBackgroundModel& model = rig.model;
        QCOMPARE(model.isDark(), dark);
        QCOMPARE(model.solid(), appearance.material == Material::solid);
        // Colours are compared only when they can be seen: two fully transparent ones may differ
        // in red, green and blue and still paint the same nothing.
        const auto shows = [](const QColor& color) { return color.alpha() > 0; };
        QVERIFY2(shows(model.fillColor()) == shows(fill)
                     && (!shows(fill) || sameColor(model.fillColor(), fill)),
                 qPrintable(model.fillColor().name(QColor::HexArgb)));
        QVERIFY2(shows(model.glassTint()) == shows(glassTint)
                     && (!shows(glassTint) || sameColor(model.glassTint(), glassTint)),
                 qPrintable(model.glassTint().name(QColor::HexArgb)));
        QVERIFY(!shows(solidTop) || sameColor(model.solidTop(), solidTop));
        QVERIFY(!shows(solidBottom) || sameColor(model.solidBottom(), solidBottom));
        QCOMPARE(shows(model.solidTop()), shows(solidTop));
        // A solid dock has its hairline and shadow, glass neither.
        QCOMPARE(shows(model.hairlineColor()), model.solid());
        QCOMPARE(shows(model.shadowColor()), model.solid());
        QCOMPARE(shows(model.glassColor()), !model.solid());
    }

    void withoutCompositorEveryLookIsOpaque_data()
    {
        QTest::addColumn<QString>("name");
        // One row per preset, so a new preset is covered as soon as it is in the list.
        for (const DockAppearance::Preset& preset : DockAppearance::presets())
            QTest::newRow(qPrintable(preset.name)) << preset.name;
    }
    void withoutCompositorEveryLookIsOpaque()
    {
        QFETCH(QString, name);
        Rig rig;
        rig.preferences.setLightAppearance(preset(name));
        // Kept from before the change, to check that turning compositing on again brings back the
        // same colours.
        const QColor glass = rig.model.glassColor();
        const QColor top = rig.model.solidTop();

        QSignalSpy changed(&rig.model, &DockBackgroundModel::changed);
        rig.windowing.setCompositing(false);
        // Exactly one signal, though several colours change together; the view is to update once.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!rig.model.compositing());
        DockBackgroundModel& model = rig.model;
        // Without compositing nothing behind the window can show through. A solid look becomes
        // fully opaque and gives up its shadow, as that would need transparency.
        if (model.solid()) {
            QCOMPARE(model.solidTop().alpha(), 255);
            QCOMPARE(model.solidBottom().alpha(), 255);
            QCOMPARE(model.shadowColor().alpha(), 0);
        } else {
            // The whole glass in one opaque colour, nothing translucent over it.
            QCOMPARE(model.glassColor().alpha(), 255);
            QCOMPARE(model.glassTint().alpha(), 0);
            QCOMPARE(model.fillColor().alpha(), 0);
        }
        rig.windowing.setCompositing(true);
        QCOMPARE(model.glassColor(), glass);
        QCOMPARE(model.solidTop(), top);
    }

    void opaqueGlassKeepsItsColour()
    {
        // Flattened, a tinted glass is still its tint: Rose stays pink, Midnight near black.
        Rig rig;
        // Compositing is off before either look is set, so the opaque colour must also be worked
        // out anew when the look changes.
        rig.windowing.setCompositing(false);
        rig.preferences.setLightAppearance(preset("Rose"));
        const QColor rose = rig.model.glassColor();
        // Bounds rather than one exact colour: strong red, weaker green, and more blue than green
        // make a pink.
        QVERIFY(rose.redF() > 0.8 && rose.greenF() < 0.7 && rose.blueF() > rose.greenF());
        rig.preferences.setLightAppearance(preset("Midnight"));
        QVERIFY(rig.model.glassColor().lightnessF() < 0.2);
    }

    void modeColourTintFollowsTheMode()
    {
        Rig rig;
        rig.preferences.setLightAppearance(preset("Mode Colour"));
        QSignalSpy changed(&rig.model, &DockBackgroundModel::changed);
        QVERIFY(sameColor(rig.model.glassTint(),
                          rgba(Tint(Tint::coral).color().redF(), Tint(Tint::coral).color().greenF(),
                               Tint(Tint::coral).color().blueF(), 0.4)));
        // The switch alone must signal a change; no preference is touched here.
        rig.engine.requestSwitch(rig.engine.modes().at(1));
        QVERIFY(changed.count() > 0);
        QColor teal = Tint(Tint::teal).color();
        teal.setAlphaF(0.4f);
        QVERIFY(sameColor(rig.model.glassTint(), teal));
        QCOMPARE(rig.model.glowColor(), Tint(Tint::teal).color());

        // A card about another mode is tinted after that mode, whatever the current one.
        QColor green = Tint(Tint::green).color();
        // The given tint replaces the mode's colour but not the look's strength: the opacity stays
        // 0.4.
        rig.model.setTint(QVariant(green));
        green.setAlphaF(0.4f);
        QVERIFY(sameColor(rig.model.glassTint(), green));
        // An invalid QVariant takes the override away, and the tint is the current mode's again.
        rig.model.setTint(QVariant());
        QVERIFY(sameColor(rig.model.glassTint(), teal));
    }

    void radius_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("radius");
        // A negative radius means none is given, so the look's own applies.
        QTest::newRow("the look's") << "Liquid Glass" << -1.0 << 22.0;
        QTest::newRow("Islands' own") << "Islands" << -1.0 << 26.0;
        QTest::newRow("given wins") << "Islands" << 12.0 << 12.0;
        // 0 is a real radius and makes square corners; only a negative value falls back to the
        // look.
        QTest::newRow("given 0 wins") << "Paper" << 0.0 << 0.0;
    }
    void radius()
    {
        QFETCH(QString, name);
        QFETCH(double, given);
        QFETCH(double, radius);
        Rig rig;
        rig.preferences.setLightAppearance(preset(name));
        rig.model.setCornerRadius(given);
        QCOMPARE(rig.model.radius(), radius);
    }

    void glowNumbers_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<DockBackgroundModel::GlowStroke>("outer");
        QTest::addColumn<DockBackgroundModel::GlowStroke>("bright");
        QTest::addColumn<double>("rim");
        // A GlowStroke here reads width, blur, opacity. At level 0 the strokes keep their smallest
        // width and blur, and only the opacity is 0.
        QTest::newRow("off") << 0.0 << DockBackgroundModel::GlowStroke{8, 8, 0}
                             << DockBackgroundModel::GlowStroke{2, 3, 0} << 0.0;
        // The outer width grows by 12 over the range: 8 + 12 * 0.15 = 9.8. Its opacity starts
        // high, 0.55 + 0.45 * 0.15 = 0.6175, so even the first glow can be seen. The rim follows
        // 0.3 + 0.6 * 0.15 = 0.39.
        QTest::newRow("first glow") << 0.15 << DockBackgroundModel::GlowStroke{9.8, 10.1, 0.6175}
                                    << DockBackgroundModel::GlowStroke{2.45, 3.45, 0.49} << 0.39;
        QTest::newRow("full") << 1.0 << DockBackgroundModel::GlowStroke{20, 22, 1}
                              << DockBackgroundModel::GlowStroke{5, 6, 1} << 0.9;
    }
    void glowNumbers()
    {
        QFETCH(double, level);
        QFETCH(DockBackgroundModel::GlowStroke, outer);
        QFETCH(DockBackgroundModel::GlowStroke, bright);
        QFETCH(double, rim);
        const auto same = [](const DockBackgroundModel::GlowStroke& a,
                             const DockBackgroundModel::GlowStroke& b) {
            // qFuzzyCompare() measures relative to the values and so fails near 0; adding 1 to
            // both sides makes the opacities of 0 comparable.
            return qFuzzyCompare(1 + a.width, 1 + b.width) && qFuzzyCompare(1 + a.blur, 1 + b.blur)
                && qFuzzyCompare(1 + a.opacity, 1 + b.opacity);
        };
        QVERIFY(same(DockBackgroundModel::outerGlow(level), outer));
        QVERIFY(same(DockBackgroundModel::brightLine(level), bright));
        QVERIFY(qFuzzyCompare(1 + DockBackgroundModel::rimOpacity(level), 1 + rim));
    }

    void glowFollowsTheSettingAndFadesFast()
    {
        Rig rig;
        DockBackgroundModel& model = rig.model;
        // The level rises while the setting is still off, so the zeros below come from the setting
        // and not from a lack of focus.
        glowTo(rig, 10);
        QVERIFY(rig.focusGlow.level() > 0.15);
        // Off in the settings: no glow whatever the level.
        QCOMPARE(model.glow(), 0.0);
        QCOMPARE(model.rimOpacity(), 0.0);

        QSignalSpy fade(&model, &DockBackgroundModel::glowFadeChanged);
        QList<int> order;
        // 1 stands for the fade's length, 2 for the glow. A view that starts its animation on the
        // glow's signal needs the new length by then, or it would run with the old one.
        connect(&model, &DockBackgroundModel::glowFadeChanged, this, [&] { order << 1; });
        connect(&model, &DockBackgroundModel::glowChanged, this, [&] { order << 2; });
        rig.preferences.setFocusGlow(true);
        QCOMPARE(model.glow(), rig.focusGlow.level());
        QCOMPARE(model.glowFadeMilliseconds(), 3000);
        // The fade's length is known before the level moves.
        QCOMPARE(order, (QList<int>{1, 2}));
        // Above 8, the width at level 0, so the check after the drift can tell a kept width from
        // one that was reset.
        const double width = model.outerGlowWidth();
        QVERIFY(width > 8);

        // A drift: the glow goes at once to 0 and fades in 0.8 s, its picture kept.
        rig.focusGlow.restart();
        QCOMPARE(model.glow(), 0.0);
        QCOMPARE(model.glowFadeMilliseconds(), 800);
        QCOMPARE(model.outerGlowOpacity(), 0.0);
        // Only the opacity falls to 0. If the width fell with it, the halo would shrink or be
        // redrawn while it fades.
        QCOMPARE(model.outerGlowWidth(), width);
    }

    void haloPictureRedrawsOnlyForANewLevel()
    {
        Rig rig;
        // Turned on before the spy is made, so just the changes of level are counted.
        rig.preferences.setFocusGlow(true);
        QSignalSpy halo(&rig.model, &DockBackgroundModel::haloChanged);
        glowTo(rig, 10);
        QCOMPARE(halo.count(), 1);
        rig.focusGlow.update();  // the same level again
        rig.focusGlow.restart(); // to 0: the picture stays
        QCOMPARE(halo.count(), 1);
        // 4 minutes are past the 3 at which the glow begins, so this is a new level above 0 and
        // needs a new picture.
        glowTo(rig, 4);
        QCOMPARE(halo.count(), 2);
    }

    void haloShowsOnlyOutsideTheShape_data()
    {
        QTest::addColumn<QSizeF>("shape");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("scale");
        QTest::newRow("bar") << QSizeF(300, 60) << 22.0 << 1.0;
        QTest::newRow("island, rounder") << QSizeF(80, 60) << 26.0 << 1.0;
        QTest::newRow("card, square, 2x") << QSizeF(120, 90) << 0.0 << 2.0;
    }
    void haloShowsOnlyOutsideTheShape()
    {
        QFETCH(QSizeF, shape);
        QFETCH(double, radius);
        QFETCH(double, scale);
        // Set up with the glow at level 1, the widest and most blurred stroke, where spilling over
        // the shape is most likely.
        SoftShape halo;
        halo.setReach(DockBackgroundModel::haloReach);
        halo.setShapeRadius(radius);
        const DockBackgroundModel::GlowStroke full = DockBackgroundModel::outerGlow(1);
        halo.setStrokeWidth(full.width);
        halo.setBlur(full.blur);
        halo.setColor(Qt::red);
        const double reach = DockBackgroundModel::haloReach;
        // The picture is larger than the shape by the reach on each side, so the shape's top left
        // corner lies at (reach, reach).
        const QSizeF size = shape + QSizeF(2 * reach, 2 * reach);
        const QImage picture = halo.picture(size, scale);
        QCOMPARE(picture.size(), (size * scale).toSize());

        const auto alphaAt = [&](double x, double y) {
            // Points are given in units of the shape and turned into pixels here, so the same
            // checks hold at scale 2.
            return qAlpha(picture.pixel(int(x * scale), int(y * scale)));
        };
        // Nothing over the shape, even right inside its edge and in its corners' reach.
        const double inset = std::max(radius, 2.0);
        for (double x = reach + inset; x < reach + shape.width() - inset; x += 7)
            QCOMPARE(alphaAt(x, reach + 1), 0);
        QCOMPARE(alphaAt(reach + shape.width() / 2, reach + shape.height() / 2), 0);
        // It glows just outside, and has faded by the end of its reach.
        QVERIFY(alphaAt(reach + shape.width() / 2, reach - 4) > 100);
        QVERIFY(alphaAt(reach + shape.width() / 2, 0) < 8);
    }
};

QTEST_MAIN(DockBackgroundModelTest)
#include "DockBackgroundModelTest.moc"
