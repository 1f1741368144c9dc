#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A soft picture around a rounded rectangle: its outline stroked (or the shape filled), blurred,
// and cut away wherever the shape itself lies, so it shows only outside it. The shape lies `reach`
// inside the item's bounds, which is as far as the picture can show. The halo of the focus glow
// and a solid dock's shadow are drawn this way.
//
// The picture is made once per change of its properties or size while it shows, never per frame;
// fading it in or out is left to the item's opacity. While it doesn't show the item holds no
// picture at all: the scene graph keeps whatever an item hands it, hidden or not, and most of
// these shapes are hidden most of the time (a glow that isn't on, a shadow of a look not in use,
// the backgrounds of cards not shown).
class SoftShape : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double shapeRadius READ shapeRadius WRITE setShapeRadius NOTIFY shapeChanged)
    Q_PROPERTY(double reach READ reach WRITE setReach NOTIFY shapeChanged)
    // 0 fills the shape; above 0, the outline is stroked this wide (centred on it).
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY shapeChanged)
    Q_PROPERTY(double blur READ blur WRITE setBlur NOTIFY shapeChanged)
    // How far the picture is moved down before it is cut out of the shape.
    Q_PROPERTY(double offsetY READ offsetY WRITE setOffsetY NOTIFY shapeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)

public:
    explicit SoftShape(QQuickItem* parent = nullptr);

    double shapeRadius() const { return m_shapeRadius; }
    void setShapeRadius(double value);
    double reach() const { return m_reach; }
    void setReach(double value);
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double value);
    double blur() const { return m_blur; }
    void setBlur(double value);
    double offsetY() const { return m_offsetY; }
    void setOffsetY(double value);
    QColor color() const { return m_color; }
    void setColor(const QColor& value);

    // The picture for an item of `size` (logical pixels) at `scale` device pixels per pixel.
    QImage picture(QSizeF size, double scale) const;
    // How many pictures have been made.
    int pictures() const { return m_pictures; }
    // Whether the scene graph holds a picture of this item now.
    bool holdsPicture() const { return m_holdsPicture; }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

    // Blurs `image` (premultiplied ARGB) in place, about as a Gaussian of that radius would.
    static void blurImage(QImage& image, double radius);

Q_SIGNALS:
    void shapeChanged();

private:
    void set(double& field, double value);
    void changed();
    bool shows() const { return isVisible() && opacity() > 0; }

    double m_shapeRadius = 0;
    double m_reach = 0;
    double m_strokeWidth = 0;
    double m_blur = 0;
    double m_offsetY = 0;
    QColor m_color = Qt::black;
    int m_pictures = 0;
    // The picture held no longer matches the properties or size.
    bool m_stale = true;
    bool m_holdsPicture = false;
};
