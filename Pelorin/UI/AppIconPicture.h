#pragma once

#include <QIcon>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// An app icon drawn with less colour (saturation 0..1) or darker (brightness −1..0). The adjusted
// picture is made once per change of icon, size or look, never per frame, since the software
// renderer the dock uses has no shader effects.
class AppIconPicture : public QQuickPaintedItem {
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

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void iconChanged();
    void saturationChanged();
    void brightnessChanged();

private:
    void invalidate();

    QIcon m_icon;
    double m_saturation = 1;
    double m_brightness = 0;
    QImage m_picture;
};
