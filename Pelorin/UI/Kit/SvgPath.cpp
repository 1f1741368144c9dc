/*
 * Writes a painter path as SVG path data, element by element, with two decimals. Each subpath is
 * closed with a Z, before the next move or at the end, and an empty path gives an empty text.
 */
#include "Pelorin/UI/Kit/SvgPath.h"

QString SvgPath::from(const QPainterPath& path)
{
    QString text;
    text.reserve(path.elementCount() * 16);
    const auto point = [&text](const QPointF& at) {
        text += QString::number(at.x(), 'f', 2) + QLatin1Char(' ')
            + QString::number(at.y(), 'f', 2) + QLatin1Char(' ');
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            if (i > 0)
                text += QLatin1String("Z ");
            text += QLatin1Char('M');
            point(element);
            break;
        case QPainterPath::LineToElement:
            text += QLatin1Char('L');
            point(element);
            break;
        case QPainterPath::CurveToElement:
            text += QLatin1Char('C');
            point(element);
            break;
        // A cubic curve arrives as one CurveToElement and two of these, so the single C is
        // followed by its three points.
        case QPainterPath::CurveToDataElement:
            point(element);
            break;
        }
    }
    if (!text.isEmpty())
        text += QLatin1Char('Z');
    return text;
}
