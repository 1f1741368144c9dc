#pragma once

#include <QRectF>

class QImage;
class QQuickWindow;
class QSGImageNode;

// A scene-graph node that draws one picture, scaled into a rectangle with smooth filtering, and
// owns its texture. A picture that changes gets a new node rather than a new texture on the old
// one: whether a node that owns its texture deletes it when handed another differs between Qt
// versions.
class PictureNode {
public:
    // Nothing when the window can't make a texture of `picture`.
    static QSGImageNode* make(QQuickWindow& window, const QImage& picture, const QRectF& rect);
};
