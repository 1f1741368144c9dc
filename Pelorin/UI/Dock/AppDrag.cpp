#include "Pelorin/UI/Dock/AppDrag.h"

#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/PanelWindowing.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/UI/Dock/DockDrop.h"
#include "Pelorin/UI/Windowing/DragPicture.h"

#include <QDrag>
#include <QMimeData>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>

AppDrag::AppDrag(QObject* parent) : AppButtonPart(parent) {}

AppDrag::~AppDrag() = default;

QPixmap AppDrag::picture(int side, qreal ratio) const
{
    if (!m_parts || side <= 0 || !(ratio > 0))
        return QPixmap();
    const std::optional<QIcon> icon = m_parts->workspace.icon(m_bundleID);
    if (!icon || icon->isNull())
        return QPixmap();
    // Stretched to the square, as the dock draws it.
    const int pixels = int(std::round(side * ratio));
    const QSize size(pixels, pixels);
    QPixmap picture = QPixmap::fromImage(icon->pixmap(size, 1.0).toImage().scaled(
        size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    picture.setDevicePixelRatio(ratio);
    return picture;
}

void AppDrag::start(QQuickItem* source)
{
    if (!m_parts || !m_dock || !source || m_bundleID.isEmpty())
        return;
    QQuickWindow* window = source->window();
    const int side = m_dock->iconSize();
    const qreal ratio = window ? window->effectiveDevicePixelRatio() : 1;
    const DragPicture shown(picture(side, ratio), m_parts->platform.panelWindowing.isCompositing());

    auto* data = new QMimeData;
    data->setData(DockDrop::appType, m_bundleID.toUtf8());
    // Held by the dock's window: the drop may take the button (and this) away before the drag
    // returns, as when an app of the running-apps section joins the mode.
    QPointer<QDrag> drag = new QDrag(window ? static_cast<QObject*>(window) : source);
    drag->setMimeData(data);
    if (!shown.pixmap().isNull()) {
        drag->setPixmap(shown.pixmap());
        drag->setHotSpot(QPoint(side / 2, side / 2));
    }
    drag->exec(Qt::MoveAction | Qt::CopyAction);
    if (drag)
        drag->deleteLater();
}
