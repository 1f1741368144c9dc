/*
 * Paints an image scaled to cover the item, either as it is or as a tiny saturated copy stretched
 * into a soft backdrop. The setters only store a value, signal the change and ask for a repaint;
 * the copy is made in `paint` when a backdrop first needs it, and kept until the image changes.
 */
#include "Pelorin/UI/Widgets/Core/CoverPicture.h"

#include <QPainter>
#include <QPainterPath>

CoverPicture::CoverPicture(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CoverPicture::setImage(const QImage& image)
{
    // Copies of a QImage share their key until one is modified, so this is a cheap test that reads
    // no pixels.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    // Without this the backdrop would go on showing the previous cover, as `paint` makes a copy
    // only when none is held.
    m_blurred = QImage();
    Q_EMIT imageChanged();
    update();
}

void CoverPicture::setRadius(double radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void CoverPicture::setBackdrop(bool backdrop)
{
    if (backdrop == m_backdrop)
        return;
    m_backdrop = backdrop;
    Q_EMIT backdropChanged();
    update();
}

QImage CoverPicture::blurred(const QImage& image)
{
    if (image.isNull())
        return {};
    // Expanding keeps the proportions, with the shorter side at 12: a 600 × 300 cover becomes 24 ×
    // 12.
    QImage small = image.scaled(12, 12, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            QColor color = small.pixelColor(x, y);
            float h, s, l, a;
            color.getHslF(&h, &s, &l, &a);
            // The cap keeps saturation in range: 0.6 becomes 0.81, while 0.8 would reach 1.08 and
            // is held at 1. Greys have saturation 0 and stay grey.
            color.setHslF(h, std::min(1.0f, s * 1.35f), l, a);
            small.setPixelColor(x, y, color);
        }
    }
    return small;
}

void CoverPicture::paint(QPainter* painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    // Must come before `picture` is chosen below, which would otherwise refer to a null image and
    // divide by its zero width.
    if (m_backdrop && m_blurred.isNull())
        m_blurred = blurred(m_image);
    const QImage& picture = m_backdrop ? m_blurred : m_image;
    const QRectF area = boundingRect();
    // Fill the item, cropping what overflows, centred; the backdrop magnified 1.5 times.
    const double scale = std::max(area.width() / picture.width(), area.height() / picture.height())
                         * (m_backdrop ? 1.5 : 1.0);
    // The larger ratio covers both sides: a 400 × 400 cover in a 200 × 100 item scales by 0.5 to
    // 200 × 200, losing 50 at the top and at the bottom.
    const QSizeF drawn(picture.width() * scale, picture.height() * scale);
    const QRectF target(area.center().x() - drawn.width() / 2, area.center().y() - drawn.height() / 2,
                        drawn.width(), drawn.height());
    // Smooth scaling is what blends the few pixels of the backdrop into a blur.
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_radius > 0) {
        QPainterPath shape;
        shape.addRoundedRect(area, m_radius, m_radius);
        // Set before drawing, since a clip affects only what is painted after it.
        painter->setClipPath(shape);
    }
    painter->drawImage(target, picture);
}
