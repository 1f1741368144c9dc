/*
 * Joins the Trash's model to the picture in the tile. Changes of the Trash, the dock's look, the
 * hover and the drag all run restyle(), which reads the whole state again and passes it on. The
 * model decides whether a drag is taken, and one that is taken also lifts the tile through
 * m_containsDrag.
 */
#include "Pelorin/UI/Dock/TrashTile.h"

#include "Pelorin/UI/Dock/TileLabel.h"
#include "Pelorin/UI/Dock/TrashTileModel.h"
#include "Pelorin/UI/Kit/TakeAsCopy.h"

#include <QDropEvent>
#include <QMimeData>

TrashTile::TrashTile(QQuickItem* parent)
    : StackTile(parent), m_model(new TrashTileModel(this)), m_label(new TileLabel(holder()))
{
    setObjectName(QStringLiteral("trashTile"));
    setFlag(ItemAcceptsDrops, true);
    setPart(m_model);
    m_label->setSymbol(QStringLiteral("trash"));

    // A new dock has no restyle() of its own here: the model's partsChanged() emits isFullChanged,
    // which leads there.
    connect(this, &StackTile::dockChanged, m_model, [this] { m_model->setDock(dock()); });
    connect(m_model, &TrashTileModel::isFullChanged, this, &TrashTile::restyle);
    connect(this, &StackTile::darkChanged, this, &TrashTile::restyle);
    connect(this, &StackTile::iconSizeChanged, this, &TrashTile::restyle);
    connect(this, &StackTile::positionChanged, this, &TrashTile::restyle);
    connect(this, &StackTile::hoveringChanged, this, &TrashTile::restyle);
    connect(this, &TrashTile::containsDragChanged, this, &TrashTile::restyle);
    connect(this, &StackTile::clicked, m_model, &TrashTileModel::open);
    restyle();
}

TrashTile::~TrashTile() = default;

void TrashTile::restyle()
{
    setToolTip(m_model->toolTip());
    setAccessibleName(m_model->accessibleName());
    m_label->setIcon(QVariant::fromValue(m_model->icon()));
    m_label->setHasIcon(m_model->hasIcon());
    m_label->setDark(dark());
    m_label->setIconSize(iconSize());
    m_label->setPosition(position());
    m_label->setLifted(hovering() || m_containsDrag);
}

void TrashTile::setContainsDrag(bool contains)
{
    if (contains == m_containsDrag)
        return;
    m_containsDrag = contains;
    Q_EMIT containsDragChanged();
}

void TrashTile::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_model->accepts(event->mimeData()->urls())) {
        takeAsCopy(event);
        setContainsDrag(true);
    } else {
        // An item that ignores the enter event gets no move or drop for it, so dragMoveEvent() can
        // take the drag without asking the model again.
        event->ignore();
    }
}

void TrashTile::dragMoveEvent(QDragMoveEvent* event)
{
    takeAsCopy(event);
}

void TrashTile::dragLeaveEvent(QDragLeaveEvent* event)
{
    Q_UNUSED(event)
    setContainsDrag(false);
}

void TrashTile::dropEvent(QDropEvent* event)
{
    // A drop ends the drag without a leave event, so the drag's lift is let go here.
    setContainsDrag(false);
    if (m_model->drop(event->mimeData()->urls()))
        takeAsCopy(event);
    else
        event->ignore();
}
