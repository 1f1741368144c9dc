/*
 * Draws one glyph from SymbolGlyphs into a painted item. The setters store a value and ask for a
 * repaint, and paint() looks up the font and glyph afresh each time. A new pixel size also moves
 * the implicit size, which the constructor first sets from the default.
 */
#include "Pelorin/UI/Kit/SymbolLabel.h"

#include "Pelorin/UI/Kit/SymbolGlyphs.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

SymbolLabel::SymbolLabel(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setImplicitSize(m_size, m_size);
}

void SymbolLabel::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    update();
}

void SymbolLabel::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SymbolLabel::setPixelSize(qreal size)
{
    m_size = size;
    setImplicitSize(size, size);
    update();
}

void SymbolLabel::paint(QPainter* painter)
{
    QFont font(SymbolGlyphs::fontFamily());
    // QFont takes only pixel sizes above zero, so a size that rounds to 0 is drawn at 1.
    font.setPixelSize(std::max(1, int(std::lround(m_size))));
    const QString glyph = SymbolGlyphs::glyph(m_name);
    const QFontMetricsF metrics(font);
    // The glyph's line centred on whole pixels, as a centred text item stands: the halves of
    // the room and of the line each rounded (halves up).
    const auto half = [](qreal length) { return std::floor(length / 2 + 0.5); };
    // In a room of 25, a glyph 15.2 wide counts as 16 and starts at 13 - 8 = 5.
    const auto centred = [&](qreal room, qreal size) { return half(room) - half(std::ceil(size)); };
    const QPointF origin(centred(width(), metrics.horizontalAdvance(glyph)),
                         centred(height(), metrics.height()));
    painter->setPen(m_color);
    QTextLayout layout(glyph, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(std::numeric_limits<int>::max() / 2);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    layout.draw(painter, origin);
}
