#pragma once

#include <QColor>
#include <QGradientStops>
#include <QImage>
#include <QList>
#include <QQuickItem>

class QPainter;

// Rounded rectangles stacked over each other, each filled with a colour or a gradient from top to
// bottom and with an optional border inside its edge, drawn the way Qt Quick's software renderer
// draws a rounded Rectangle: whole-pixel bounds, a whole-pixel radius, crisp straight edges, and
// antialiased corners except where a gradient fills them.
//
// They are drawn as one picture, made once per change of the layers, the height or the pixel
// density. Everything between the corners is the same from one column to the next, so a wide
// item keeps a picture of its two ends and one column between them, which the scene graph
// stretches: a bar that grows or shrinks along its edge draws no new picture. While the item
// doesn't show it holds no picture.
class RoundedLayers : public QQuickItem {
    Q_OBJECT
    // The colour of the backmost layer.
    Q_PROPERTY(QColor color READ color NOTIFY layersChanged)

public:
    struct Layer {
        // How far the layer reaches beyond the item's bounds on every side.
        double outset = 0;
        double radius = 0;
        QColor color = Qt::transparent;
        // Over the layer's height; none: `color`.
        QGradientStops gradient;
        double borderWidth = 0;
        QColor borderColor = Qt::transparent;
        bool operator==(const Layer&) const = default;
    };

    explicit RoundedLayers(QQuickItem* parent = nullptr);

    QList<Layer> layers() const { return m_layers; }
    void setLayers(const QList<Layer>& layers);
    QColor color() const { return m_layers.isEmpty() ? QColor() : m_layers.first().color; }

    // Draws `layer` for an item of `size` with `painter` (in item coordinates).
    static void paint(QPainter& painter, const Layer& layer, QSizeF size);
    // How many pictures have been made.
    int pictures() const { return m_pictures; }
    // Whether the scene graph holds a picture of this item now.
    bool holdsPicture() const { return m_holdsPicture; }

Q_SIGNALS:
    void layersChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    // What a picture is made of: when this is unchanged, the picture held still serves.
    struct Key {
        QList<Layer> layers;
        double width = 0;
        double height = 0;
        double scale = 0;
        bool operator==(const Key&) const = default;
    };

    bool shows() const { return isVisible() && opacity() > 0 && !m_layers.isEmpty(); }
    void changed();
    // The width drawn: the item's, or, when it is wide, its two ends and one column.
    double pictureWidth() const;
    // How far the layers reach beyond the item, in whole pixels.
    int reach() const;
    // The width of each end kept in the picture of a wide item.
    int endWidth() const;

    QList<Layer> m_layers;
    Key m_held;
    int m_pictures = 0;
    bool m_holdsPicture = false;
};
