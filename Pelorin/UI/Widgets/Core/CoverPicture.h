#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A song's cover filling its item (cropped to the item's shape), with rounded corners; or, as a
// backdrop, the cover magnified 1.5 times, blurred and a little more saturated. The blurred
// picture is made once per cover (the views draw without shader effects).
class CoverPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A QImage; anything else (undefined while there is no model) draws nothing.
    Q_PROPERTY(QVariant image READ imageValue WRITE setImageValue NOTIFY imageChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool backdrop READ backdrop WRITE setBackdrop NOTIFY backdropChanged)

public:
    explicit CoverPicture(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    QVariant imageValue() const { return QVariant::fromValue(m_image); }
    void setImageValue(const QVariant& image) { setImage(image.value<QImage>()); }
    double radius() const { return m_radius; }
    void setRadius(double radius);
    bool backdrop() const { return m_backdrop; }
    void setBackdrop(bool backdrop);

    void paint(QPainter* painter) override;

    // The backdrop's picture: a small, more saturated copy that drawing scales up softly.
    static QImage blurred(const QImage& image);

Q_SIGNALS:
    void imageChanged();
    void radiusChanged();
    void backdropChanged();

private:
    QImage m_image;
    QImage m_blurred;
    double m_radius = 0;
    bool m_backdrop = false;
};
