#include "Pelorin/UI/AppIconPicture.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

AppIconPicture::AppIconPicture(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, &AppIconPicture::invalidate);
    connect(this, &QQuickItem::heightChanged, this, &AppIconPicture::invalidate);
}

void AppIconPicture::setIcon(const QIcon& icon)
{
    if (icon.cacheKey() == m_icon.cacheKey())
        return;
    m_icon = icon;
    Q_EMIT iconChanged();
    invalidate();
}

void AppIconPicture::setSaturation(double saturation)
{
    if (saturation == m_saturation)
        return;
    m_saturation = saturation;
    Q_EMIT saturationChanged();
    invalidate();
}

void AppIconPicture::setBrightness(double brightness)
{
    if (brightness == m_brightness)
        return;
    m_brightness = brightness;
    Q_EMIT brightnessChanged();
    invalidate();
}

void AppIconPicture::invalidate()
{
    m_picture = QImage();
    update();
}

QImage AppIconPicture::adjusted(const QImage& source, double saturation, double brightness)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    if (saturation == 1 && brightness == 0)
        return image;
    const auto channel = [](double value) { return std::clamp(int(std::lround(value)), 0, 255); };
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const double r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            // Rec. 709 luminance, as colour filters reckon grey.
            const double grey = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            const double shift = brightness * 255;
            line[x] = qRgba(channel(grey + (r - grey) * saturation + shift),
                            channel(grey + (g - grey) * saturation + shift),
                            channel(grey + (b - grey) * saturation + shift), qAlpha(pixel));
        }
    }
    return image;
}

void AppIconPicture::paint(QPainter* painter)
{
    if (m_icon.isNull() || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (QSizeF(width(), height()) * ratio).toSize();
    if (m_picture.isNull() || m_picture.size() != pixels) {
        m_picture = adjusted(m_icon.pixmap(pixels).toImage().scaled(pixels, Qt::IgnoreAspectRatio,
                                                                    Qt::SmoothTransformation),
                             m_saturation, m_brightness);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), m_picture);
}
