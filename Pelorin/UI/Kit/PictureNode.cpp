/*
 * Turns an image into a scene-graph node, giving null for a null image or a failed texture.
 */
#include "Pelorin/UI/Kit/PictureNode.h"

#include <QImage>
#include <QQuickWindow>
#include <QSGImageNode>

QSGImageNode* PictureNode::make(QQuickWindow& window, const QImage& picture, const QRectF& rect)
{
    if (picture.isNull())
        return nullptr;
    QSGTexture* texture = window.createTextureFromImage(picture);
    if (!texture)
        return nullptr;
    QSGImageNode* node = window.createImageNode();
    // Deleting the node now deletes the texture too.
    node->setOwnsTexture(true);
    node->setTexture(texture);
    node->setFiltering(QSGTexture::Linear);
    node->setRect(rect);
    return node;
}
