/*
 * Draws a dock item's rise out of the screen edge and its sinking back. A spring drives the
 * arrival and a value set from outside drives the departure; place() combines both with the row's
 * fade into opacity, scale and offset, and runs again whenever one of its inputs changes. The
 * arrival starts by itself once the component is complete.
 */
#include "Pelorin/UI/Dock/Entrance.h"

#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/ScaleShift.h"

#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

Entrance::Entrance(QQuickItem* parent)
    : WrapperItem(parent),
      m_arrival(0, {DockArrival::springResponse, DockArrival::springDamping, 0.002}),
      m_motion(new ScaleShift(*this))
{
    connect(&m_arrival, &SpringValue::valueChanged, this, [this] {
        Q_EMIT arrivalChanged();
        place();
    });
    place();
}

Entrance::~Entrance() = default;

void Entrance::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    if (m_dock)
        disconnect(m_dock, nullptr, this, nullptr);
    m_dock = dock;
    if (m_dock) {
        connect(m_dock, &DockViewModel::edgeChanged, this, &Entrance::place);
        connect(m_dock, &DockViewModel::iconSizeChanged, this, &Entrance::place);
        connect(m_dock, &DockViewModel::reduceMotionChanged, this, &Entrance::place);
    }
    place();
    Q_EMIT dockChanged();
}

void Entrance::setKind(int kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    place();
    Q_EMIT kindChanged();
}

void Entrance::setArrivalIndex(int index)
{
    if (index == m_arrivalIndex)
        return;
    // Read only when the arrival starts, so a later change doesn't alter the delay.
    m_arrivalIndex = index;
    Q_EMIT arrivalIndexChanged();
}

void Entrance::setArrival(double arrival)
{
    // A value set while the component is still being built is taken at once, so the item starts
    // there instead of springing to it.
    if (isComponentComplete() && !reduced())
        m_arrival.setTarget(arrival);
    else
        m_arrival.jumpTo(arrival);
}

void Entrance::setDeparture(double departure)
{
    if (departure == m_departure)
        return;
    m_departure = departure;
    place();
    Q_EMIT departureChanged();
}

void Entrance::componentComplete()
{
    // The base class goes first: until the item counts as complete, setArrival() would jump to 1
    // without the spring.
    WrapperItem::componentComplete();
    arrive();
}

void Entrance::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    WrapperItem::geometryChange(newGeometry, oldGeometry);
    // The scale's anchor is a fraction of the size, so a mere move needs no new placing.
    if (newGeometry.size() != oldGeometry.size())
        place();
}

bool Entrance::reduced() const
{
    return m_dock && m_dock->reduceMotion();
}

void Entrance::arrive()
{
    if (reduced()) {
        auto* fade = new QVariantAnimation(this);
        fade->setStartValue(arrival());
        fade->setEndValue(1.0);
        fade->setDuration(qRound(1000 * DockArrival::fadeInSeconds));
        fade->setEasingCurve(QEasingCurve::OutQuad);
        connect(fade, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { m_arrival.jumpTo(value.toDouble()); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    const int delay = qRound(1000 * DockArrival::arrivalDelay(m_arrivalIndex, false));
    // The timer is bound to this item, so nothing fires if the item is destroyed during the delay.
    if (delay > 0)
        QTimer::singleShot(delay, this, [this] { setArrival(1); });
    else
        setArrival(1);
}

void Entrance::setRowFade(double shown)
{
    if (shown == m_rowFade)
        return;
    m_rowFade = shown;
    place();
}

void Entrance::place()
{
    const double arrival = m_arrival.value();
    // The spring may pass 1, which opacity can't follow; the scale and shift below take the value
    // unclamped, so the overshoot shows there.
    setOpacity(std::clamp(arrival, 0.0, 1.0) * (1 - m_departure) * m_rowFade);
    if (!m_dock || reduced()) {
        m_motion->set({}, 1, {});
        return;
    }
    const QString position = m_dock->position();
    const double iconSize = m_dock->iconSize();
    const double hidden = 1 - DockArrival::hiddenScale;
    // Arrival and departure are separate factors, so an item removed while still arriving sinks
    // from where it is, without a jump.
    const double scale = (1 - hidden * (1 - arrival)) * (1 - hidden * m_departure);
    const double shift = DockArrival::travel(item(), iconSize) * (1 - arrival)
        + DockArrival::departureOffset(item(), iconSize) * m_departure;
    const QPointF anchor = DockArrival::anchor(position);
    m_motion->set({anchor.x() * width(), anchor.y() * height()}, scale,
                  DockArrival::towardEdge(position, shift));
}
