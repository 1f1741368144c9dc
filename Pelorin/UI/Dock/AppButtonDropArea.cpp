/*
 * Passes Qt's drag events on to a target object, which holds the dock, app id and mode and decides
 * what is taken. The verdict is reached when a drag enters and kept in a flag. Moves and the drop
 * rely on that flag, so a drop without an accepted enter does nothing. Leaving or dropping clears
 * it.
 */
#include "Pelorin/UI/Dock/AppButtonDropArea.h"

#include "Pelorin/UI/Dock/AppButtonDropTarget.h"
#include "Pelorin/UI/Kit/TakeAsCopy.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>

AppButtonDropArea::AppButtonDropArea(QQuickItem* parent)
    : QQuickItem(parent), m_target(new AppButtonDropTarget(this))
{
    setFlag(ItemAcceptsDrops, true);
    // The target stores these values, so its change signals are forwarded as the area's own; the
    // setters here emit nothing themselves.
    connect(m_target, &AppButtonPart::dockChanged, this, &AppButtonDropArea::dockChanged);
    connect(m_target, &AppButtonPart::bundleIDChanged, this, &AppButtonDropArea::bundleIDChanged);
    connect(m_target, &AppButtonPart::inModeChanged, this, &AppButtonDropArea::inModeChanged);
}

AppButtonDropArea::~AppButtonDropArea() = default;

DockViewModel* AppButtonDropArea::dock() const
{
    return m_target->dock();
}

void AppButtonDropArea::setDock(DockViewModel* dock)
{
    m_target->setDock(dock);
}

QString AppButtonDropArea::bundleID() const
{
    return m_target->bundleID();
}

void AppButtonDropArea::setBundleID(const QString& bundleID)
{
    m_target->setBundleID(bundleID);
}

bool AppButtonDropArea::inMode() const
{
    return m_target->inMode();
}

void AppButtonDropArea::setInMode(bool inMode)
{
    m_target->setInMode(inMode);
}

void AppButtonDropArea::setDropTarget(bool dropTarget)
{
    if (dropTarget == m_dropTarget)
        return;
    m_dropTarget = dropTarget;
    Q_EMIT dropTargetChanged();
}

void AppButtonDropArea::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (m_dropTarget || !data)
        return;
    if (m_target->accepts(data->formats(), data->urls())) {
        takeAsCopy(event);
        setDropTarget(true);
    } else {
        event->ignore();
    }
}

void AppButtonDropArea::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_dropTarget)
        takeAsCopy(event);
}

void AppButtonDropArea::dragLeaveEvent(QDragLeaveEvent* event)
{
    Q_UNUSED(event)
    setDropTarget(false);
}

void AppButtonDropArea::dropEvent(QDropEvent* event)
{
    if (!m_dropTarget)
        return;
    const QMimeData* data = event->mimeData();
    const QStringList formats = data ? data->formats() : QStringList();
    const QString app = formats.contains(AppButtonDropTarget::appType())
        ? QString::fromUtf8(data->data(AppButtonDropTarget::appType()))
        : QString();
    // The event's position is relative to this area, and adding the area's offset gives the
    // parent's coordinates: an area at (-4, 0) hit at (10, 5) yields (6, 5).
    const QPointF at = event->position() + position();
    // The drop may take the button, and this area with it, away.
    QPointer<AppButtonDropArea> self(this);
    const bool taken =
        m_target->drop(formats, data ? data->urls() : QList<QUrl>(), app, at.x(), at.y());
    if (taken)
        takeAsCopy(event);
    else
        event->ignore();
    // The event is answered either way, but the flag is a member and may be touched only if the
    // area still exists.
    if (self)
        setDropTarget(false);
}
