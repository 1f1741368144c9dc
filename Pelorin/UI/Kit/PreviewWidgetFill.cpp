/*
 * Maps a dock look's widget style to the two colours of a preview tile. The static overload
 * decides the fill; the invokable one unpacks the QVariant, calls it and returns the result as a
 * map for QML.
 */
#include "Pelorin/UI/Kit/PreviewWidgetFill.h"

#include "Pelorin/Models/DockWidget.h"

namespace {

QColor withAlpha(QColor color, double alpha)
{
    // Replaces the colour's own alpha instead of multiplying it, so a half-transparent tint still
    // comes out at 0.4.
    color.setAlphaF(float(alpha));
    return color;
}

PreviewWidgetFill::Fill plain(const QColor& color)
{
    return {color, color};
}

} // namespace

PreviewWidgetFill::Fill PreviewWidgetFill::previewWidgetFill(const DockAppearance& appearance,
                                                             const QColor& modeColor)
{
    using Style = DockAppearance::WidgetStyle;
    switch (appearance.widgetStyle) {
    case Style::glass:
        return plain(withAlpha(Qt::white, 0.6));
    case Style::dark:
        return plain(withAlpha(Qt::black, 0.6));
    case Style::color: {
        // The focus timer's card, whatever widgets the mode holds.
        const DockWidget::Palette palette = DockWidget(DockWidget::timer).palette();
        return {palette.top, palette.bottom};
    }
    case Style::tinted: {
        const std::optional<RGBColor> own = appearance.tint.rgb();
        // The mode's colour steps in just when the look's tint yields no RGB value.
        const QColor tint = own ? own->color() : modeColor;
        return plain(withAlpha(tint, 0.4));
    }
    case Style::clear:
        return plain(withAlpha(Qt::white, 0.25));
    }
    // Reached by a style value outside the listed ones, which is drawn like glass.
    return plain(withAlpha(Qt::white, 0.6));
}

QVariantMap PreviewWidgetFill::previewWidgetFill(const QVariant& appearance,
                                                 const QColor& modeColor) const
{
    const Fill fill = previewWidgetFill(appearance.value<DockAppearance>(), modeColor);
    return {{QStringLiteral("top"), fill.top}, {QStringLiteral("bottom"), fill.bottom}};
}
