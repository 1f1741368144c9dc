/*
 * Copies the text and colour of the dock's undo offer for display when the offer changes, and
 * passes hovering and the undo press on only while the held offer is this card's.
 */
#include "Pelorin/UI/Dock/Cards/UndoCardModel.h"

#include "Pelorin/Core/DockUndo.h"

UndoCardModel::UndoCardModel(QObject* parent) : DockCardModel(parent) {}

void UndoCardModel::attach(DockViewModel* dock)
{
    if (dock)
        keep(connect(&dock->parts().undo, &DockUndo::offerChanged, this, &UndoCardModel::refresh));
}

QString UndoCardModel::key() const
{
    if (!dock())
        return {};
    const auto& offer = dock()->parts().undo.offer();
    return offer ? offer->id.toString(QUuid::WithoutBraces) : QString();
}

// True implies that a dock is set and an offer is held; refresh, setHovered and undo dereference
// them on that ground.
bool UndoCardModel::isOwnOffer() const
{
    const QString held = key();
    return !held.isEmpty() && (cardKey().isEmpty() || held == cardKey());
}

bool UndoCardModel::shown() const
{
    return isOwnOffer();
}

void UndoCardModel::refresh()
{
    // A card keeps the last text of its own offer while it leaves.
    if (isOwnOffer()) {
        const DockUndo::Offer& offer = *dock()->parts().undo.offer();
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
        dock()->parts().undo.setIsHovered(hovered);
}

void UndoCardModel::undo()
{
    if (!isOwnOffer())
        return;
    // The action is copied before the call, so it stays alive even if running it replaces or
    // clears source.undo. dismiss follows whether or not an action was set.
    DockUndo& source = dock()->parts().undo;
    // The undo action runs while its offer is still held; then the offer goes.
    if (const std::function<void()> action = source.undo)
        action();
    source.dismiss();
}
