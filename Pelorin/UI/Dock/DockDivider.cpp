#include "Pelorin/UI/Dock/DockDivider.h"

#include <QImage>
#include <QQuickWindow>
#include <QSGImageNode>

DockDivider::DockDivider(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    setObjectName(QStringLiteral("divider"));
    resize();
}

void DockDivider::setLength(double length)
{
    if (length == m_length)
        return;
    m_length = length;
    resize();
    Q_EMIT lengthChanged();
}

void DockDivider::setVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    resize();
    Q_EMIT verticalChanged();
}

void DockDivider::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    update();
    Q_EMIT darkChanged();
}

QColor DockDivider::colorFor(bool dark)
{
    return dark ? QColor::fromRgbF(1, 1, 1, 0.22f) : QColor::fromRgbF(0, 0, 0, 0.16f);
}

void DockDivider::resize()
{
    // A side dock's sections stack downward, so the line between them lies level.
    setSize(m_vertical ? QSizeF(m_length, 1) : QSizeF(1, m_length));
}

QSGNode* DockDivider::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    // One pixel of the colour, stretched over the line: unlike a rectangle node, a picture
    // drawn unfiltered lands on whole pixels wherever the bar's layout puts the line, so the
    // line stays one crisp pixel wide.
    auto* node = static_cast<QSGImageNode*>(old);
    if (!node || m_drawnDark != m_dark) {
        delete node;
        QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
        pixel.fill(color());
        QSGTexture* texture = window()->createTextureFromImage(pixel);
        if (!texture)
            return nullptr;
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setTexture(texture);
        node->setFiltering(QSGTexture::Nearest);
        m_drawnDark = m_dark;
    }
    node->setRect(boundingRect());
    return node;
}
