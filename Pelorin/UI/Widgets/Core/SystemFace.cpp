#include "SystemFace.h"

#include "Pelorin/UI/Kit/LiquidShape.h"

#include <QPainterPath>
#include <QPolygonF>

const QColor SystemFace::batteryGreen = QColor::fromRgbF(0.25f, 0.78f, 0.40f);
const QColor SystemFace::chargingAmber = QColor::fromRgbF(1.0f, 0.75f, 0.10f);
const QColor SystemFace::memoryViolet = QColor::fromRgbF(0.62f, 0.45f, 0.95f);
// The desktop's usual red for a warning.
const QColor SystemFace::red = QColor::fromRgbF(1.0f, 0.23f, 0.19f);

QColor SystemFace::batteryColor(int percent, bool isCharging, bool onPower)
{
    if (percent >= 21 || onPower)
        return isCharging ? chargingAmber : batteryGreen;
    return red;
}

QString SystemFace::batterySymbol(bool isCharging)
{
    return isCharging ? QStringLiteral("bolt.fill") : QStringLiteral("battery.75percent");
}

double SystemFace::level(const QVariant& percent)
{
    return percent.isValid() ? percent.toDouble() / 100.0 : 0.0;
}

QString SystemFace::gaugeText(const QVariant& percent)
{
    return percent.isValid() ? QString::number(percent.toInt()) : QStringLiteral("–");
}

QString SystemFace::batteryLine(int percent, bool isCharging, bool onPower)
{
    QString line = QString::number(percent) + QLatin1Char('%');
    if (isCharging)
        line += QStringLiteral(" · charging");
    else if (onPower)
        line += QStringLiteral(" · on power");
    return line;
}

QString SystemFace::loadLine(const QVariant& percent)
{
    return percent.isValid() ? QString::number(percent.toInt()) + QLatin1Char('%') : QStringLiteral("…");
}

QString SystemFace::usedLine(const QVariant& percent)
{
    return percent.isValid() ? QString::number(percent.toInt()) + QStringLiteral("% used")
                             : QStringLiteral("…");
}

QString SystemFace::cardLiquid(double width, double height, double level, double radius)
{
    if (width <= 0 || height <= 0)
        return {};
    const QRectF tile(0, 0, width, height);
    QPainterPath liquid;
    liquid.addPolygon(QPolygonF(LiquidShape{level, 0, 1.5}.outline(tile)));
    liquid.closeSubpath();
    QPainterPath outline;
    outline.addRoundedRect(tile, radius, radius);
    const QPainterPath cut = liquid.intersected(outline);
    QString svg;
    for (int i = 0; i < cut.elementCount(); ++i) {
        const QPainterPath::Element e = cut.elementAt(i);
        const QString point = QString::number(e.x, 'f', 2) + QLatin1Char(' ') + QString::number(e.y, 'f', 2);
        if (e.isMoveTo()) {
            svg += QStringLiteral("M ") + point + QLatin1Char(' ');
        } else if (e.isLineTo()) {
            svg += QStringLiteral("L ") + point + QLatin1Char(' ');
        } else if (e.isCurveTo() && i + 2 < cut.elementCount()) {
            const QPainterPath::Element c2 = cut.elementAt(i + 1);
            const QPainterPath::Element end = cut.elementAt(i + 2);
            svg += QStringLiteral("C ") + point + QLatin1Char(' ') + QString::number(c2.x, 'f', 2)
                   + QLatin1Char(' ') + QString::number(c2.y, 'f', 2) + QLatin1Char(' ')
                   + QString::number(end.x, 'f', 2) + QLatin1Char(' ')
                   + QString::number(end.y, 'f', 2) + QLatin1Char(' ');
            i += 2;
        }
    }
    return svg.trimmed();
}

QString SystemFace::noMonitorText()
{
    return QStringLiteral("No system monitor is installed. Install one, such as GNOME System "
                          "Monitor or the Xfce Task Manager, to open it from here.");
}
