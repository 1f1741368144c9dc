#include "Pelorin/Core/DockUndo.h"

#include <utility>

DockUndo::DockUndo(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

DockUndo::~DockUndo() = default;

void DockUndo::setOffer(const std::optional<Offer>& offer)
{
    const bool same = offer == m_offer;
    m_offer = offer;
    if (!same)
        Q_EMIT offerChanged();
}

void DockUndo::setIsHovered(bool hovered)
{
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    Q_EMIT isHoveredChanged();
    if (hovered)
        m_hideTask.reset();
    else
        scheduleHide();
}

void DockUndo::show(const QString& text, const QColor& color, std::function<void()> undo)
{
    setOffer(Offer{QUuid::createUuid(), text, color});
    this->undo = std::move(undo);
    scheduleHide();
}

void DockUndo::scheduleHide()
{
    m_hideTask.reset();
    if (!m_offer)
        return;
    m_hideTask = m_clock.after(hideDelay, [this] {
        if (!m_isHovered)
            dismiss();
    });
}

void DockUndo::dismiss()
{
    m_hideTask.reset();
    setOffer(std::nullopt);
    undo = nullptr;
    setIsHovered(false);
}
