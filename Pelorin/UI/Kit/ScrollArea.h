#pragma once

#include <QColor>
#include <QQuickItem>

class QVariantAnimation;
class RoundedLayers;

// A clipped view of a taller column. The wheel scrolls it as a flick would, easing out and
// stopping at either end; a touchpad's pixels move it directly. A strip at its trailing edge
// holds the scroll bar: while the column is taller than the view its handle shows there, and a
// drag of it, or a click beside it, moves the view. The strip takes the pointer whether or not
// the handle shows. What the view shows lies in `content()`, whose height the owner sets.
class ScrollArea : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(qreal contentY READ contentY WRITE setContentY NOTIFY contentYChanged)
    Q_PROPERTY(bool scrollBarShown READ scrollBarShown NOTIFY scrollBarShownChanged)

public:
    // The strip's width, and the handle's width and inset in it.
    static constexpr qreal stripWidth = 10;
    static constexpr qreal handleWidth = 6;
    static constexpr qreal handleInset = 2;
    // The wheel flicks the view at twice its angle a second, at least at a quarter of the
    // fastest flick, and the flick slows evenly to a stop.
    static constexpr qreal fastestFlick = 2500; // pixels a second
    static constexpr qreal deceleration = 1500; // pixels a second, each second

    // How far, and for how long, a turn of the wheel by `angle` (eighths of a degree) flicks.
    static qreal flickDistance(int angle);
    static int flickMsecs(int angle);

    explicit ScrollArea(QQuickItem* parent = nullptr);

    QQuickItem* content() const { return m_content; }
    qreal contentY() const { return m_contentY; }
    // Clamped to the column's ends.
    void setContentY(qreal y);
    qreal maxContentY() const;
    bool scrollBarShown() const { return m_barShown; }
    // The strip and the handle in it.
    QQuickItem* scrollBar() const { return m_strip; }
    RoundedLayers* handle() const { return m_handle; }
    // Where the handle is, in the strip's coordinates.
    QRectF handleRect() const;
    // The handle's colours, at rest and held.
    void setHandleColors(const QColor& color, const QColor& pressedColor);

    // For the strip: a press, a move with it held and its release at `y` (strip coordinates).
    void pressBar(qreal y);
    void dragBar(qreal y);
    void releaseBar(qreal y);

Q_SIGNALS:
    void contentYChanged();
    void scrollBarShownChanged();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void relayout();
    void restyle();
    // Where the view is as a fraction of the column, and how much of it the view shows.
    qreal position() const;
    qreal size() const;
    qreal positionAt(qreal y) const;

    QQuickItem* m_content;
    QQuickItem* m_strip;
    RoundedLayers* m_handle;
    QVariantAnimation* m_flick;
    qreal m_contentY = 0;
    qreal m_flickFrom = 0;
    qreal m_flickBy = 0;
    qreal m_pressOffset = 0;
    bool m_pressed = false;
    bool m_barShown = false;
    QColor m_color = QColor(0xb8, 0xb8, 0xb8);
    QColor m_pressedColor = QColor(0x9f, 0x9f, 0x9f);
};
