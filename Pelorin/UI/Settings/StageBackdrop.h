#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The make-believe desktop behind the settings' dock stage: a smooth blend of nine fixed colours
// on a 3 × 3 grid whose middle point sits a little right of and above the centre. The same in
// light and dark and for every mode. The blend is worked out once, at a small size, and drawn
// scaled with smoothing.
class StageBackdrop : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The corner radius of the rounded rectangle it fills.
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit StageBackdrop(QQuickItem* parent = nullptr);

    double radius() const { return m_radius; }
    void setRadius(double radius);

    // The colour at a point in unit coordinates (x from the left, y from the top).
    static QColor colorAt(QPointF point);
    // The blend at `size` pixels.
    static QImage picture(QSize size);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void radiusChanged();

private:
    double m_radius = 0;
    QImage m_scaled;
};
