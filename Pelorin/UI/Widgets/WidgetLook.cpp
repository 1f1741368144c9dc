/*
 * Chooses a card's colours and shadow from its kind, the appearance, the mode colour and the
 * scheme. make picks a branch by widget style and fills the look by position, so the values must
 * keep the order of the struct's fields. onPicture derives a second look from a finished one for
 * drawing over a picture.
 */
#include "Pelorin/UI/Widgets/WidgetLook.h"

#include "Pelorin/Models/RGBColor.h"
#include "Pelorin/UI/Kit/ColorMix.h"

namespace {

QColor grey(double white, double opacity)
{
    return QColor::fromRgbF(float(white), float(white), float(white), float(opacity));
}

QColor white(double opacity)
{
    return grey(1, opacity);
}

// The colour comes by value, so the caller's own is untouched. The opacity replaces the old alpha
// and does not scale it.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

// The base of the tinted style: the custom colour unless it is too light or too dark to carry
// text, else (and for the choices none and mode) the mode colour.
QColor tintedBase(const DockAppearance& appearance, const QColor& modeColor)
{
    if (appearance.tint.kind() != DockAppearance::TintChoice::Case::color)
        return modeColor;
    // A colour choice without an rgb value counts as mid grey. Its luminance of 0.5 passes the
    // test below, so the grey is used and not the mode colour.
    const QColor custom = appearance.tint.rgb().value_or(RGBColor{0.5, 0.5, 0.5}).color();
    const RGBColor rgb = RGBColor::fromColor(custom);
    // Green weighs most and blue least. Pure yellow gives 0.9278, too light, and pure blue 0.0722,
    // too dark, so both give way to the mode colour; pure red at 0.2126 stays.
    const double luminance = 0.2126 * rgb.red + 0.7152 * rgb.green + 0.0722 * rgb.blue;
    return luminance > 0.85 || luminance < 0.12 ? modeColor : custom;
}

} // namespace

QColor WidgetLook::primary(bool dark)
{
    return dark ? QColor(Qt::white) : QColor(Qt::black);
}

WidgetLook WidgetLook::make(DockWidget kind, const DockAppearance& appearance,
                            const QColor& modeColor, bool dark)
{
    using Style = DockAppearance::WidgetStyle;
    const QColor black(Qt::black);
    const QColor whiteColor(Qt::white);
    WidgetLook look;
    switch (appearance.widgetStyle) {
    case Style::glass:
        // The mode colour is mixed with black on light glass and with white on dark glass, so that
        // it stands out from either ground.
        if (!dark) {
            look = {grey(0.995, 0.9),
                    grey(0.96, 0.8),
                    white(1),
                    white(0.3),
                    primary(false),
                    ColorMix::mix(modeColor, black, 0.12),
                    white(0.85),
                    0.1,
                    true};
        } else {
            look = {grey(0.24, 0.85),
                    grey(0.16, 0.85),
                    white(0.32),
                    white(0.05),
                    primary(true),
                    ColorMix::mix(modeColor, whiteColor, 0.12),
                    white(0.14),
                    0.25,
                    true};
        }
        break;
    case Style::dark:
        // The dark flag plays no part here: the ground is near black in both schemes, so the ink
        // is white in both.
        look = {grey(0.1, 0.78),
                grey(0.04, 0.86),
                white(0.24),
                white(0.04),
                whiteColor,
                ColorMix::mix(modeColor, whiteColor, 0.2),
                white(0.15),
                0.22,
                true};
        break;
    case Style::color: {
        const DockWidget::Palette palette = kind.palette();
        // These three kinds keep an accent of their own; for the others the palette's ink serves
        // as accent too. Neither the mode colour nor the scheme counts in this style.
        const bool ownAccent = kind == DockWidget::calendar || kind == DockWidget::reminders
            || kind == DockWidget::daily;
        look = {palette.top,
                palette.bottom,
                white(0.6),
                white(0.1),
                palette.ink,
                ownAccent ? kind.accent() : palette.ink,
                withOpacity(palette.ink, 0.2),
                0.18,
                false};
        break;
    }
    case Style::tinted: {
        // One base colour serves the fills and the accent. Black is mixed into the accent only in
        // the light scheme, where it has to show on a pale ground.
        const QColor tint = tintedBase(appearance, modeColor);
        look = {withOpacity(tint, 0.34),
                withOpacity(tint, 0.2),
                white(0.6),
                withOpacity(tint, 0.2),
                primary(dark),
                ColorMix::mix(tint, black, dark ? 0.0 : 0.15),
                dark ? white(0.15) : white(0.6),
                0,
                false};
        break;
    }
    case Style::clear: {
        // With both fills transparent, the faint parts are drawn in the scheme's ink at low
        // opacity: white on dark, black on light.
        const QColor ink = primary(dark);
        look = {Qt::transparent,
                Qt::transparent,
                withOpacity(ink, 0.1),
                withOpacity(ink, 0.1),
                ink,
                modeColor,
                withOpacity(ink, 0.08),
                0,
                false};
        break;
    }
    }
    return look;
}

WidgetLook WidgetLook::onPicture() const
{
    // The colours are fixed whites, whatever the style, since the ground is now a picture. Only
    // the shadow and the frosted flag carry over: a shadow of 0.22 becomes 0.33, and 0 stays 0.
    return {Qt::transparent, Qt::transparent, white(0.4),   white(0.05), QColor(Qt::white),
            white(0.85),     white(0.22),     shadow * 1.5, frosted};
}
