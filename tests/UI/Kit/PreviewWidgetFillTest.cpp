/*
 * Checks which colours the preview of a dock widget is filled with, for each widget style and
 * tint. One test calls the fill function with a look and the current mode's colour and compares
 * the top and bottom of the result. The other goes through the overload that takes the look as a
 * QVariant and returns a map, the form the views use.
 */
#include "Pelorin/UI/Kit/PreviewWidgetFill.h"

#include <QTest>

using Style = DockAppearance::WidgetStyle;
using Fill = PreviewWidgetFill::Fill;

// These let the enum and the tint travel through the test table and QVariant. They must stand at
// global scope, ahead of the first use of either type as a column.
Q_DECLARE_METATYPE(DockAppearance::TintChoice)
Q_DECLARE_METATYPE(DockAppearance::WidgetStyle)

namespace {

QColor rgba(double r, double g, double b, double a)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// The tinted rows that expect the mode's colour repeat these three numbers with an opacity of 0.4,
// so both places have to change together.
const QColor modeColor = QColor::fromRgbF(0.16f, 0.71f, 0.75f);

} // namespace

class PreviewWidgetFillTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fillByStyle_data()
    {
        QTest::addColumn<Style>("style");
        QTest::addColumn<DockAppearance::TintChoice>("tint");
        QTest::addColumn<QColor>("top");
        QTest::addColumn<QColor>("bottom");
        // For fills of a single colour, which is expected at the top and at the bottom alike.
        const auto plain = [](const char* name, Style style, DockAppearance::TintChoice tint,
                              const QColor& color) {
            QTest::newRow(name) << style << tint << color << color;
        };
        plain("glass", Style::glass, {}, rgba(1, 1, 1, 0.6));
        plain("dark", Style::dark, {}, rgba(0, 0, 0, 0.6));
        plain("clear", Style::clear, {}, rgba(1, 1, 1, 0.25));
        plain("tinted, no tint: the mode's", Style::tinted, DockAppearance::TintChoice::none(),
              rgba(0.16, 0.71, 0.75, 0.4));
        plain("tinted, mode", Style::tinted, DockAppearance::TintChoice::mode(),
              rgba(0.16, 0.71, 0.75, 0.4));
        // The expected colour shares nothing with the mode's colour, so a mix-up of the two would
        // show.
        plain("tinted, own colour whatever the mode", Style::tinted,
              DockAppearance::TintChoice::color({0.95, 0.2, 0.22}), rgba(0.95, 0.2, 0.22, 0.4));
        // The focus timer's gradient, whatever the tint.
        QTest::newRow("color") << Style::color << DockAppearance::TintChoice::mode()
                               << rgba(1.0, 0.62, 0.2, 1) << rgba(0.98, 0.36, 0.24, 1);
    }

    void fillByStyle()
    {
        QFETCH(Style, style);
        QFETCH(DockAppearance::TintChoice, tint);
        QFETCH(QColor, top);
        QFETCH(QColor, bottom);
        DockAppearance look;
        look.widgetStyle = style;
        look.tint = tint;
        const Fill fill = PreviewWidgetFill::previewWidgetFill(look, modeColor);
        // Compared as 8-bit channels, where an opacity of 0.6 is 153. This way, tiny rounding
        // differences between two QColor values don't fail the test.
        QCOMPARE(fill.top.rgba(), top.rgba());
        QCOMPARE(fill.bottom.rgba(), bottom.rgba());
        // Only the "color" style has two different ends; the others must report a flat fill.
        QCOMPARE(fill.isGradient(), style == Style::color);
    }

    // The views pass the look as the preferences give it.
    void viewsGetTopAndBottom()
    {
        DockAppearance look;
        look.widgetStyle = Style::dark;
        // Called on an instance, as a view would do it. The map's keys "top" and "bottom" are the
        // names the views read.
        const QVariantMap fill =
            PreviewWidgetFill().previewWidgetFill(QVariant::fromValue(look), modeColor);
        QCOMPARE(fill.value("top").value<QColor>().rgba(), rgba(0, 0, 0, 0.6).rgba());
        QCOMPARE(fill.value("bottom").value<QColor>().rgba(), rgba(0, 0, 0, 0.6).rgba());
    }
};

// Colours and variants need no window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(PreviewWidgetFillTest)
#include "PreviewWidgetFillTest.moc"
