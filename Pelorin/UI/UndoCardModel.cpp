#include "Pelorin/UI/UndoCardModel.h"

#include "Pelorin/Core/DockUndo.h"

UndoCardModel::UndoCardModel(QObject* parent) : QObject(parent) {}

void UndoCardModel::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    if (m_dock)
        m_dock->parts().undo.disconnect(this);
    m_dock = dock;
    if (dock)
        connect(&dock->parts().undo, &DockUndo::offerChanged, this, &UndoCardModel::refresh);
    refresh();
    Q_EMIT dockChanged();
}

void UndoCardModel::setCardKey(const QString& key)
{
    if (key == m_cardKey)
        return;
    m_cardKey = key;
    refresh();
}

QString UndoCardModel::key() const
{
    if (!m_dock)
        return {};
    const auto& offer = m_dock->parts().undo.offer();
    return offer ? offer->id.toString(QUuid::WithoutBraces) : QString();
}

bool UndoCardModel::isOwnOffer() const
{
    const QString held = key();
    return !held.isEmpty() && (m_cardKey.isEmpty() || held == m_cardKey);
}

bool UndoCardModel::shown() const
{
    return isOwnOffer();
}

void UndoCardModel::refresh()
{
    // A card keeps the last text of its own offer while it leaves.
    if (isOwnOffer()) {
        const DockUndo::Offer& offer = *m_dock->parts().undo.offer();
        m_text = offer.text;
        m_color = offer.color;
    }
    Q_EMIT changed();
}

void UndoCardModel::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    Q_EMIT hoveredChanged();
    if (isOwnOffer())
        m_dock->parts().undo.setIsHovered(hovered);
}

void UndoCardModel::undo()
{
    if (!isOwnOffer())
        return;
    DockUndo& source = m_dock->parts().undo;
    // The undo action runs while its offer is still held; then the offer goes.
    if (const std::function<void()> action = source.undo)
        action();
    source.dismiss();
}
