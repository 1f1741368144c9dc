#pragma once

#include <QColor>
#include <QQuickItem>

class QPainter;

// A filled rectangle with round corners and a border drawn inside its edge. Drawn as a nine-patch
// of one small picture (its corners, stretched between them), never as a picture of its whole
// size: under the software renderer a painted box keeps a picture as large as itself for as
// long as it shows, the nine-patch one of its corners. A square box without a border is a plain
// rectangle node; a box too small to stretch (a disc, a capsule) is one picture of its size.
class RoundedBox : public QQuickItem {
    Q_OBJECT

public:
    explicit RoundedBox(QQuickItem* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    // The picture the nine-patch stretches, `ratio` device pixels to a pixel: the box's corners
    // around one pixel of fill and border, its side twice the corner's and one.
    static QImage patch(const QColor& color, const QColor& borderColor, qreal borderWidth,
                        qreal radius, qreal ratio);

    // Paints a box into `rect`: the fill inside the border, the border along the inside of the
    // edge, both with round corners.
    static void paint(QPainter& painter, const QRectF& rect, const QColor& color,
                      const QColor& borderColor, qreal borderWidth, qreal radius);

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void changed();

    QColor m_color = Qt::white;
    QColor m_borderColor = Qt::transparent;
    qreal m_borderWidth = 0;
    qreal m_radius = 0;
    // The look the node holds changed since it was made.
    bool m_stale = true;
    // The corner radius of the picture the node holds.
    qreal m_madeRadius = -1;
    // The size of the whole-box picture the node holds, for boxes too small for a nine-patch.
    QSizeF m_madeSize;
};
