/*
 * Holds an image and paints it stretched over the whole item, whatever its proportions.
 */
#include "Pelorin/UI/Dock/PreviewPicture.h"

#include <QPainter>

PreviewPicture::PreviewPicture(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PreviewPicture::setImage(const QImage& image)
{
    // Compares the identity of the pixel data, not the pixels, which keeps the check cheap.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

void PreviewPicture::paint(QPainter* painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), m_image);
}
