#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QRegion>

#include <optional>

// The picture that goes with the pointer during a drag, in the window Qt makes for it. Where the
// desktop blends (a compositor runs), Qt shows the picture as it is, soft edges and all. Without
// a compositor the server shows that window's whole square, and Qt fills what the picture leaves
// clear with white. So there the picture is made of solid pixels only, each either drawn fully
// in its own colour or left out, and while this lives the window is cut to those pixels as it
// comes on screen: nothing of the square shows around the picture.
//
// Made just before the drag starts and dropped once it has ended. Main thread only.
class DragPicture final : public QObject {
    Q_OBJECT
public:
    // `picture` may be null: the drag then shows nothing.
    DragPicture(const QPixmap& picture, bool compositing);
    ~DragPicture() override;

    // What the drag is to show; null when it shows nothing.
    QPixmap pixmap() const { return m_pixmap; }
    // What the drag window is cut to, in its logical pixels; none while the desktop blends.
    std::optional<QRegion> shape() const { return m_shape; }

    // `picture` with each pixel at least half covered drawn fully, in its own colour, and every
    // other pixel clear.
    static QImage solid(const QImage& picture);
    // The pixels a solid picture draws, in logical pixels (device pixels over `ratio`).
    static QRegion drawnArea(const QImage& solid, qreal ratio);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPixmap m_pixmap;
    std::optional<QRegion> m_shape;
};
