/*
 * Measures plain text for the item's implicit size and paints it with the same font and layouts.
 * Setters that change the measure go through relayout(), while colour, eliding and alignment only
 * need a repaint. runs() feeds both the natural width and the drawing of equal digits, and
 * heightForWidth() gives paint() the block height it aligns, so measuring and painting have to
 * change together.
 */
#include "Pelorin/UI/Kit/TextLabel.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Draws `text` on one line with its top left at `origin`, laid out as Qt Quick's text items lay
// theirs out, so that both put their glyphs on the same pixels.
void drawLine(QPainter& painter, const QString& text, const QFont& font, QPointF origin)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A width no real text reaches, so the line never wraps.
    line.setLineWidth(std::numeric_limits<int>::max() / 2);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    layout.draw(&painter, origin);
}

// How wide `text` lies on one line, as Qt Quick's text items measure it.
qreal advance(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(std::numeric_limits<int>::max() / 2);
    layout.endLayout();
    return line.naturalTextWidth();
}

} // namespace

TextLabel::TextLabel(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    relayout();
}

void TextLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Handlers of this signal run before the implicit size follows the new text.
    Q_EMIT textChanged();
    relayout();
}

void TextLabel::setPixelSize(int pixelSize)
{
    // A default QFont is the application's font. Its pixelSize() is -1 when it was set in points,
    // hence the last branch.
    const QFont application;
    if (pixelSize > 0)
        m_font.setPixelSize(pixelSize);
    else if (application.pixelSize() > 0)
        m_font.setPixelSize(application.pixelSize());
    else
        m_font.setPointSizeF(application.pointSizeF());
    relayout();
}

void TextLabel::setPointSize(qreal pointSize)
{
    m_font.setPointSizeF(pointSize);
    relayout();
}

void TextLabel::setWeight(QFont::Weight weight)
{
    m_font.setWeight(weight);
    relayout();
}

void TextLabel::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void TextLabel::setElide(Qt::TextElideMode elide)
{
    m_elide = elide;
    update();
}

void TextLabel::setWrap(bool wrap)
{
    m_wrap = wrap;
    relayout();
}

void TextLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TextLabel::setPadding(qreal padding)
{
    m_padding = padding;
    relayout();
}

void TextLabel::setEqualDigits(bool equal)
{
    m_equalDigits = equal;
    relayout();
}

qreal TextLabel::digitWidth() const
{
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, advance(QString(QLatin1Char(digit)), m_font));
    return widest;
}

QList<TextLabel::Run> TextLabel::runs() const
{
    if (!m_equalDigits)
        return {{m_text, advance(m_text, m_font), false}};
    const qreal cell = digitWidth();
    QList<Run> runs;
    QString pending;
    // Closes the stretch of non-digits gathered so far, and adds nothing when two digits touch.
    const auto flush = [&] {
        if (!pending.isEmpty())
            runs.append({pending, advance(pending, m_font), false});
        pending.clear();
    };
    for (const QChar c : m_text) {
        // With digit cells 8 wide and a colon 3 wide, "12:05" becomes five runs, 35 in all, and
        // "11:11" measures the same.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            flush();
            runs.append({QString(c), cell, true});
        } else {
            pending += c;
        }
    }
    flush();
    return runs;
}

qreal TextLabel::naturalWidth() const
{
    qreal width = 0;
    for (const Run& run : runs())
        width += run.width;
    return width;
}

qreal TextLabel::heightForWidth(qreal width) const
{
    const QFontMetricsF metrics(m_font);
    // An empty text still takes one line's height, so the item doesn't collapse when its text is
    // cleared.
    if (!m_wrap || m_text.isEmpty())
        return std::ceil(metrics.height()) + 2 * m_padding;
    QTextLayout layout(m_text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Padding wider than the item would make this negative, so it stops at 0.
        line.setLineWidth(std::max<qreal>(0, width - 2 * m_padding));
        height += line.height();
    }
    layout.endLayout();
    return std::ceil(height) + 2 * m_padding;
}

void TextLabel::relayout()
{
    // Until the item has a width, the height is worked out for the natural width.
    setImplicitSize(naturalWidth() + 2 * m_padding,
                    heightForWidth(width() > 0 ? width() : naturalWidth() + 2 * m_padding));
    update();
}

void TextLabel::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Only wrapped text changes height with width. The implicit width stays as it is, since it
    // comes from the text and not from the width given.
    if (m_wrap && newGeometry.width() != oldGeometry.width())
        setImplicitHeight(heightForWidth(newGeometry.width()));
}

void TextLabel::paint(QPainter* painter)
{
    if (m_text.isEmpty())
        return;
    const QFontMetricsF metrics(m_font);
    const QRectF box = boundingRect().adjusted(m_padding, m_padding, -m_padding, -m_padding);
    painter->setFont(m_font);
    painter->setPen(m_color);
    // The padding comes off because box already leaves it out. In an item 40 tall with padding 4,
    // a block of 16 centred in the 32 left starts at 4 + 8 = 12.
    const qreal blockHeight = heightForWidth(width()) - 2 * m_padding;
    qreal top = box.top();
    if (m_alignment & Qt::AlignVCenter)
        top += (box.height() - blockHeight) / 2;
    else if (m_alignment & Qt::AlignBottom)
        top += box.height() - blockHeight;
    const auto left = [&](qreal lineWidth) {
        if (m_alignment & Qt::AlignHCenter)
            return box.left() + (box.width() - lineWidth) / 2;
        if (m_alignment & Qt::AlignRight)
            return box.right() - lineWidth;
        return box.left();
    };

    // Wrapping is handled first, so neither eliding nor digit cells apply to wrapped text.
    if (m_wrap) {
        QTextLayout layout(m_text, m_font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // The layout places each line horizontally within the box width; the vertical part is
        // already in top.
        option.setAlignment(m_alignment & Qt::AlignHorizontal_Mask);
        layout.setTextOption(option);
        qreal y = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        layout.draw(painter, QPointF(box.left(), top));
        return;
    }

    if (!m_equalDigits) {
        // Alignment below uses the width of the elided text, not that of the whole text.
        const QString shown =
            m_elide == Qt::ElideNone ? m_text : metrics.elidedText(m_text, m_elide, box.width());
        drawLine(*painter, shown, m_font, QPointF(left(advance(shown, m_font)), top));
        return;
    }
    const QList<Run> cut = runs();
    qreal x = left(naturalWidth());
    for (const Run& run : cut) {
        // A digit 6 wide in a cell of 10 is drawn 2 in, yet x moves on by 10, so its neighbours
        // stay put.
        const qreal inset = run.cell ? (run.width - advance(run.text, m_font)) / 2 : 0;
        drawLine(*painter, run.text, m_font, QPointF(x + inset, top));
        x += run.width;
    }
}
