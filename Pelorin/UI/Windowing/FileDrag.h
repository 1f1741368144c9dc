#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QUrl>

class QQuickItem;

// Carries one file out of Pelorin by drag and drop: its address as "text/uri-list", offered as a
// copy, with the picture of its kind beside the pointer. Where no compositor blends that picture,
// only its solid pixels show (see DragPicture), never a square around it. Main thread only.
class FileDrag final {
public:
    // The picture's side, in logical pixels.
    static constexpr int pictureSide = 32;

    // What the drag carries as "text/uri-list": the encoded address and a line end.
    static QByteArray uriList(const QUrl& file);
    // `icon` at the picture's side, for a screen of `ratio`; null for a null icon.
    static QPixmap picture(const QIcon& icon, qreal ratio);
    // Runs the drag from `source` until it ends. The drag belongs to the source's window, as the
    // source may go while it runs.
    static void exec(QQuickItem* source, const QUrl& file, const QIcon& icon, bool compositing);
};
