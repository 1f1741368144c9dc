#include "Pelorin/UI/Windowing/FileDrag.h"

#include "Pelorin/UI/Windowing/DragPicture.h"

#include <QDrag>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>

QByteArray FileDrag::uriList(const QUrl& file)
{
    return file.toEncoded() + "\r\n";
}

QPixmap FileDrag::picture(const QIcon& icon, qreal ratio)
{
    if (icon.isNull() || !(ratio > 0))
        return QPixmap();
    const int pixels = int(std::round(pictureSide * ratio));
    QPixmap picture = icon.pixmap(QSize(pixels, pixels), 1.0);
    if (picture.isNull())
        return picture;
    if (picture.size() != QSize(pixels, pixels))
        picture = picture.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

void FileDrag::exec(QQuickItem* source, const QUrl& file, const QIcon& icon, bool compositing)
{
    if (!source || !file.isValid())
        return;
    QQuickWindow* window = source->window();
    const qreal ratio = window ? window->effectiveDevicePixelRatio() : 1;
    const DragPicture shown(picture(icon, ratio), compositing);

    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), uriList(file));
    auto* drag = new QDrag(window ? static_cast<QObject*>(window) : source);
    drag->setMimeData(data);
    // Without a picture of its own Qt would show its stock one, on a white square.
    if (!shown.pixmap().isNull()) {
        drag->setPixmap(shown.pixmap());
        drag->setHotSpot(QPoint(pictureSide / 2, pictureSide / 2));
    }
    // Qt deletes the drag once it is done with it: on X11 only after the target has fetched the
    // files, which may be after the drop.
    drag->exec(Qt::CopyAction);
}
