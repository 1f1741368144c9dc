/*
 * Builds looks with WidgetLook::make and compares their colours, shadow and frosting with expected
 * values. Each test passes a widget kind, an appearance from styled(), the mode's tint and a flag
 * that is true for the dark scheme. Colours go through COMPARE_COLOR, which allows for rounding.
 * Many expected accents are computed with ColorMix::mix, so mix() checks that function separately
 * against values of its own. The tests share nothing but constants and can run in any order.
 */
#include "Pelorin/UI/Widgets/WidgetLook.h"
#include "Pelorin/Models/Tint.h"
#include "Pelorin/UI/Kit/ColorMix.h"

#include <QTest>

// Lets the type be a column of a test table and be fetched with QFETCH. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(DockAppearance::TintChoice)

namespace {

// Sets only the style and the tint; everything else in the appearance keeps its default. Without a
// second argument the tint is the mode's, so the colour passed to make() decides the accent.
DockAppearance styled(DockAppearance::WidgetStyle style,
                      DockAppearance::TintChoice tint = DockAppearance::TintChoice::mode())
{
    DockAppearance appearance;
    appearance.widgetStyle = style;
    appearance.tint = tint;
    return appearance;
}

QColor grey(double white, double opacity)
{
    return QColor::fromRgbF(float(white), float(white), float(white), float(opacity));
}

// Compares all four channels, opacity included. The tolerance is one and a half steps of an 8-bit
// channel: a difference of 1/255 passes and 2/255 does not.
bool near(const QColor& a, const QColor& b)
{
    const double tolerance = 1.5 / 255;
    return std::abs(a.redF() - b.redF()) < tolerance
        && std::abs(a.greenF() - b.greenF()) < tolerance
        && std::abs(a.blueF() - b.blueF()) < tolerance
        && std::abs(a.alphaF() - b.alphaF()) < tolerance;
}

// A macro and not a function, because QVERIFY2 returns from the function it is written in: inside
// a helper, a failure would leave only the helper and the test would run on. The arguments are
// evaluated again for the message, so they should have no side effects.
#define COMPARE_COLOR(actual, expected)           \
    QVERIFY2(                                     \
        near(actual, expected),                   \
        qPrintable(QStringLiteral("%1 is not %2") \
                       .arg((actual).name(QColor::HexArgb), (expected).name(QColor::HexArgb))))

const QColor amber = Tint(Tint::amber).color();
const QColor blue = Tint(Tint::blue).color();

} // namespace

// The look of a card per widget style, scheme and tint, the look over a picture, and the
// perceptual mix the accents are made with.
class WidgetLookTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void glass()
    {
        using Style = DockAppearance::WidgetStyle;
        // In the light scheme the accent is the tint moved 12 percent towards black; in the dark
        // scheme below it moves by the same share towards white.
        const WidgetLook light =
            WidgetLook::make(DockWidget::timer, styled(Style::glass), amber, false);
        COMPARE_COLOR(light.backgroundTop, grey(0.995, 0.9));
        COMPARE_COLOR(light.backgroundBottom, grey(0.96, 0.8));
        COMPARE_COLOR(light.accent, ColorMix::mix(amber, Qt::black, 0.12));
        COMPARE_COLOR(light.ink, QColor(Qt::black));
        COMPARE_COLOR(light.platter, grey(1, 0.85));
        QCOMPARE(light.shadow, 0.1);
        QVERIFY(light.frosted);

        const WidgetLook dark =
            WidgetLook::make(DockWidget::timer, styled(Style::glass), amber, true);
        COMPARE_COLOR(dark.backgroundTop, grey(0.24, 0.85));
        COMPARE_COLOR(dark.accent, ColorMix::mix(amber, Qt::white, 0.12));
        COMPARE_COLOR(dark.ink, QColor(Qt::white));
        QCOMPARE(dark.shadow, 0.25);
        QVERIFY(dark.frosted);
    }

    // Dark and colour styles do not depend on the scheme; the clear style's only adaptive
    // colours (its ink and what is made from it) follow the scheme it is drawn in.
    void schemeFreeStyles()
    {
        using Style = DockAppearance::WidgetStyle;
        // Compares whole looks, so a single field of either style that followed the scheme would
        // fail here.
        for (Style style : {Style::dark, Style::color}) {
            QCOMPARE(WidgetLook::make(DockWidget::weather, styled(style), blue, false),
                     WidgetLook::make(DockWidget::weather, styled(style), blue, true));
        }
        const WidgetLook dark =
            WidgetLook::make(DockWidget::clock, styled(Style::dark), blue, false);
        COMPARE_COLOR(dark.ink, QColor(Qt::white));
        COMPARE_COLOR(dark.accent, ColorMix::mix(blue, Qt::white, 0.2));
        QCOMPARE(dark.shadow, 0.22);

        const WidgetLook clear =
            WidgetLook::make(DockWidget::clock, styled(Style::clear), blue, false);
        // Only the opacity is compared, since the red, green and blue of a fully transparent
        // colour do not show.
        QCOMPARE(clear.backgroundTop.alpha(), 0);
        COMPARE_COLOR(clear.accent, blue);
        // QCOMPARE on doubles allows a relative error, which is nothing at zero: the shadow has to
        // be exactly 0.
        QCOMPARE(clear.shadow, 0.0);
        QVERIFY(!clear.frosted);
        const WidgetLook clearDark =
            WidgetLook::make(DockWidget::clock, styled(Style::clear), blue, true);
        COMPARE_COLOR(clearDark.ink, QColor(Qt::white));
        COMPARE_COLOR(clearDark.accent, clear.accent);
    }

    void colorStyle_data()
    {
        // The kind travels through the table as a plain int and is cast back to DockWidget::Case
        // in the test.
        QTest::addColumn<int>("kind");
        // True for kinds that keep their own accent on the coloured card; the others draw the
        // accent in the palette's ink.
        QTest::addColumn<bool>("ownAccent");
        QTest::newRow("calendar") << int(DockWidget::calendar) << true;
        QTest::newRow("reminders") << int(DockWidget::reminders) << true;
        QTest::newRow("daily") << int(DockWidget::daily) << true;
        QTest::newRow("timer") << int(DockWidget::timer) << false;
        QTest::newRow("ticker") << int(DockWidget::ticker) << false;
    }
    void colorStyle()
    {
        QFETCH(int, kind);
        QFETCH(bool, ownAccent);
        const DockWidget widget(static_cast<DockWidget::Case>(kind));
        const WidgetLook look =
            WidgetLook::make(widget, styled(DockAppearance::WidgetStyle::color), blue, false);
        const DockWidget::Palette palette = widget.palette();
        COMPARE_COLOR(look.backgroundTop, palette.top);
        COMPARE_COLOR(look.backgroundBottom, palette.bottom);
        COMPARE_COLOR(look.ink, palette.ink);
        COMPARE_COLOR(look.accent, ownAccent ? widget.accent() : palette.ink);
        // QColor stores 16 bits a channel, and 0.2 of 65535 is exactly 13107, so the opacity comes
        // back without a rounding error.
        QCOMPARE(look.platter.alphaF(), 0.2f);
        QVERIFY(!look.frosted);
    }

    // Each row pairs a tint choice with the colour the look should be built from. White and black
    // give way to the mode's blue, while greys of 0.5 and 0.2 are kept, so a lack of hue alone
    // does not cause the fallback.
    void tinted_data()
    {
        QTest::addColumn<DockAppearance::TintChoice>("tint");
        QTest::addColumn<QColor>("base");
        const auto custom = [](double r, double g, double b) {
            return DockAppearance::TintChoice::color(RGBColor{r, g, b});
        };
        QTest::newRow("mode") << DockAppearance::TintChoice::mode() << blue;
        QTest::newRow("none as mode") << DockAppearance::TintChoice::none() << blue;
        QTest::newRow("white falls back") << custom(1, 1, 1) << blue;
        QTest::newRow("black falls back") << custom(0, 0, 0) << blue;
        QTest::newRow("mid grey stays") << custom(0.5, 0.5, 0.5) << QColor::fromRgbF(0.5, 0.5, 0.5);
        QTest::newRow("dark grey stays")
            << custom(0.2, 0.2, 0.2) << QColor::fromRgbF(0.2f, 0.2f, 0.2f);
    }
    void tinted()
    {
        QFETCH(DockAppearance::TintChoice, tint);
        QFETCH(QColor, base);
        const DockAppearance appearance = styled(DockAppearance::WidgetStyle::tinted, tint);
        const WidgetLook light = WidgetLook::make(DockWidget::clock, appearance, blue, false);
        const WidgetLook dark = WidgetLook::make(DockWidget::clock, appearance, blue, true);
        QColor top = base;
        // The card's top is the base colour itself at 34 percent opacity, so base is copied before
        // its alpha changes.
        top.setAlphaF(0.34f);
        COMPARE_COLOR(light.backgroundTop, top);
        // Only the light scheme darkens the accent, by 15 percent; the dark one uses the base as
        // it is.
        COMPARE_COLOR(light.accent, ColorMix::mix(base, Qt::black, 0.15));
        COMPARE_COLOR(dark.accent, base);
        COMPARE_COLOR(light.platter, grey(1, 0.6));
        COMPARE_COLOR(dark.platter, grey(1, 0.15));
        QCOMPARE(light.shadow, 0.0);
    }

    // onPicture() turns a finished look into one for drawing over an image. Ink and accent become
    // white even though these looks are made for the light scheme, where glass() expects black
    // ink, and the background becomes fully transparent. The shadow and the frosting still depend
    // on the style: glass has a shadow of 0.15 and stays frosted, clear has neither.
    void onPicture()
    {
        using Style = DockAppearance::WidgetStyle;
        const WidgetLook glass =
            WidgetLook::make(DockWidget::photo, styled(Style::glass), amber, false).onPicture();
        QCOMPARE(glass.shadow, 0.15);
        QVERIFY(glass.frosted);
        COMPARE_COLOR(glass.ink, QColor(Qt::white));
        COMPARE_COLOR(glass.accent, grey(1, 0.85));
        QCOMPARE(glass.backgroundTop.alpha(), 0);
        const WidgetLook clear =
            WidgetLook::make(DockWidget::photo, styled(Style::clear), amber, false).onPicture();
        QCOMPARE(clear.shadow, 0.0);
        QVERIFY(!clear.frosted);
    }

    // Fractions outside 0 to 1 are clamped, so 3.0 gives the same as 1.0. The 0.388 of the middle
    // grey fits a cube-root lightness scale: a lightness of 0.5 cubed is 0.125 of linear light,
    // which sRGB encodes as about 0.389.
    void mix_data()
    {
        QTest::addColumn<QColor>("from");
        QTest::addColumn<QColor>("to");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QColor>("mixed");
        QTest::newRow("none") << blue << QColor(Qt::white) << 0.0 << blue;
        QTest::newRow("all") << blue << QColor(Qt::white) << 1.0 << QColor(Qt::white);
        QTest::newRow("clamped") << blue << QColor(Qt::black) << 3.0 << QColor(Qt::black);
        // Halfway between black and white is the perceptual middle grey, not sRGB 0.5.
        QTest::newRow("perceptual grey") << QColor(Qt::black) << QColor(Qt::white) << 0.5
                                         << QColor::fromRgbF(0.388f, 0.388f, 0.388f);
        // Both ends are black, so only the opacity can differ: halfway between 0 and 1 is 0.5.
        QTest::newRow("opacity mixes too")
            << QColor(0, 0, 0, 0) << QColor(0, 0, 0, 255) << 0.5 << QColor::fromRgbF(0, 0, 0, 0.5f);
    }
    void mix()
    {
        QFETCH(QColor, from);
        QFETCH(QColor, to);
        QFETCH(double, fraction);
        QFETCH(QColor, mixed);
        COMPARE_COLOR(ColorMix::mix(from, to, fraction), mixed);
    }
};

// Runs without any application object, so a test added here cannot count on an event loop or on
// windows.
QTEST_APPLESS_MAIN(WidgetLookTest)
#include "WidgetLookTest.moc"
