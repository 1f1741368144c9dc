#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The small desktop behind a theme preset's miniature dock: a diagonal gradient from deep blue
// through aqua to sand with a soft white glow up and to the left, in a rounded rectangle. Painted,
// so that it needs no shader (the views draw with the software renderer).
class TileWallpaper : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit TileWallpaper(QQuickItem* parent = nullptr);

    double radius() const { return m_radius; }
    void setRadius(double radius);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void radiusChanged();

private:
    double m_radius = 10;
};
