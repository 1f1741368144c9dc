#include "Pelorin/UI/Windowing/DragPicture.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QWindow>

namespace {

// Qt shows the picture of a drag in a window of this class, one of its own making; it is the
// only window Qt shows while a drag runs.
constexpr char pictureWindowClass[] = "QShapedPixmapWindow";

} // namespace

DragPicture::DragPicture(const QPixmap& picture, bool compositing)
{
    if (compositing) {
        m_pixmap = picture;
        return;
    }
    if (!picture.isNull()) {
        const QImage made = solid(picture.toImage());
        m_pixmap = QPixmap::fromImage(made);
        m_pixmap.setDevicePixelRatio(picture.devicePixelRatio());
        m_shape = drawnArea(made, picture.devicePixelRatio());
    } else {
        m_shape = QRegion();
    }
    qGuiApp->installEventFilter(this);
}

DragPicture::~DragPicture() = default;

QImage DragPicture::solid(const QImage& picture)
{
    QImage made = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < made.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(made.scanLine(y));
        for (int x = 0; x < made.width(); ++x)
            line[x] = qAlpha(line[x]) >= 128 ? (line[x] | 0xff000000u) : 0u;
    }
    return made;
}

QRegion DragPicture::drawnArea(const QImage& solid, qreal ratio)
{
    const QImage picture = solid.convertToFormat(QImage::Format_ARGB32);
    const bool scaled = ratio > 0 && ratio != 1;
    QRegion area;
    // Each run of drawn pixels along a row.
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width();) {
            if (qAlpha(line[x]) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < picture.width() && qAlpha(line[x]) != 0)
                ++x;
            const QRect run(start, y, x - start, 1);
            area += scaled
                ? QRectF(run.x() / ratio, run.y() / ratio, run.width() / ratio, 1 / ratio)
                      .toAlignedRect()
                : run;
        }
    }
    return area;
}

bool DragPicture::eventFilter(QObject* watched, QEvent* event)
{
    // Cut as it is shown, before it is on screen: Qt makes the window as the drag starts.
    if (event->type() == QEvent::Show && m_shape && watched->isWindowType()
        && watched->inherits(pictureWindowClass)) {
        auto* window = static_cast<QWindow*>(watched);
        // An empty mask would leave the window whole: a pixel beside it cuts all of it away.
        window->setMask(m_shape->isEmpty() ? QRegion(-1, -1, 1, 1) : *m_shape);
    }
    return QObject::eventFilter(watched, event);
}
