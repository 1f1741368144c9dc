#pragma once

#include <QIcon>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// An app icon drawn with less colour (saturation 0..1) or darker (brightness −1..0). The adjusted
// picture is made per change of icon or look and per step of size, never per frame: while the
// dock magnifies, the scene graph scales the picture of the next step up (the software renderer
// the dock uses has no shader effects, and remaking a picture per frame costs an icon lookup, a
// scale and a copy).
class AppIconPicture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QIcon icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(double saturation READ saturation WRITE setSaturation NOTIFY saturationChanged)
    Q_PROPERTY(double brightness READ brightness WRITE setBrightness NOTIFY brightnessChanged)

public:
    explicit AppIconPicture(QQuickItem* parent = nullptr);

    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon& icon);
    double saturation() const { return m_saturation; }
    void setSaturation(double saturation);
    double brightness() const { return m_brightness; }
    void setBrightness(double brightness);

    // `image` with its colours mixed toward their grey by 1 − saturation, then `brightness`
    // added to each channel.
    static QImage adjusted(const QImage& image, double saturation, double brightness);
    // The side in device pixels of the picture drawn for an icon `side` device pixels wide: the
    // next step up, so that a picture serves every size within its step.
    static int pictureSide(double side);

    // How many pictures have been made.
    int pictures() const { return m_pictures; }

Q_SIGNALS:
    void iconChanged();
    void saturationChanged();
    void brightnessChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void invalidate();
    QImage picture(int side);

    QIcon m_icon;
    double m_saturation = 1;
    double m_brightness = 0;
    // The pictures made for the current icon and look, by side; a few steps at most.
    QList<QImage> m_made;
    int m_pictures = 0;
    // The side of the picture the scene graph holds; 0 when it holds none or it is stale.
    int m_shownSide = 0;
};
