/*
 * Turns what the card sources want into views that arrive, stand in line and leave. A source's
 * change runs refresh(), which hands the wanted cards to m_cards; the model's signals then add,
 * mark or remove a Place and lead to layout(). m_places must match the model row for row, since
 * the handlers find a place by its row. A leaving place stays in both lists until its departure
 * ends and the model is asked to remove the row. Whether anything moves hangs on m_animated, which
 * a place asks when it is made, moved or sent away.
 */
#include "Pelorin/UI/Dock/Cards/CardSlot.h"

#include "Pelorin/UI/Dock/Cards/ContextCardModel.h"
#include "Pelorin/UI/Dock/Cards/DigestCardModel.h"
#include "Pelorin/UI/Dock/Cards/HeldCardModel.h"
#include "Pelorin/UI/Dock/Cards/PingCardModel.h"
#include "Pelorin/UI/Dock/Cards/RecapCardModel.h"
#include "Pelorin/UI/Dock/Cards/SuggestionCardModel.h"
#include "Pelorin/UI/Dock/Cards/UndoCardModel.h"
#include "Pelorin/UI/Dock/DockArrival.h"
#include "Pelorin/UI/Dock/DockBackgroundModel.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/ScaleShift.h"
#include "Pelorin/UI/Kit/SpringValue.h"

#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// A card arrives a moment after it is wanted, then springs into place; it leaves quickly.
constexpr int arrivalPause = 250;
constexpr SpringValue::Spring arrivalSpring{0.5, 0.72, 0.002};
constexpr int departureMilliseconds = 200;
// The others make room with this spring, in pixels.
constexpr SpringValue::Spring moveSpring{0.45, 0.78, 0.25};

} // namespace

// Where one card stands: the card's view, its size, its arrival and departure, and the pointer
// resting on it.
class CardSlot::Place final : public QQuickItem {
public:
    // Without motion the arrival starts at 1, so the card is drawn in full at once; with motion it
    // starts at 0 and stays unseen until arrive() has waited out its pause.
    Place(CardSlot& slot, const CardSlotModel::Card& card)
        : QQuickItem(&slot),
          m_slot(slot),
          m_kind(card.kind),
          m_key(card.key),
          m_leaving(card.leaving),
          m_arrival(slot.animated() ? 0 : 1, arrivalSpring),
          m_x(0, moveSpring),
          m_y(0, moveSpring)
    {
        setAcceptHoverEvents(true);
        name();
        QObject::connect(&m_arrival, &SpringValue::valueChanged, this, [this] { show(); });
        QObject::connect(&m_x, &SpringValue::valueChanged, this, [this] { setX(m_x.value()); });
        QObject::connect(&m_y, &SpringValue::valueChanged, this, [this] { setY(m_y.value()); });

        // Made by the engine that made the slot, if any; the place holds it.
        const QVariantMap properties{{QStringLiteral("dock"), QVariant::fromValue(slot.dock())},
                                     {QStringLiteral("cardKey"), card.key}};
        // Without a dock, or with a view that is not an item, the place stays in m_places without
        // a card: the rows still match and layout() passes over it.
        QObject* made = slot.dock() ? slot.dock()->makeView(&slot, card.view, properties) : nullptr;
        m_card = qobject_cast<QQuickItem*>(made);
        if (made && !m_card)
            delete made;
        if (m_card) {
            m_card->setParent(this);
            m_card->setParentItem(this);
            m_motion = new ScaleShift(*m_card);
            // A card that changes its own size shifts its neighbours, so the whole slot is laid
            // out again. The first fit() below needs no layout, as insertPlaces() does one once
            // the places are in the list.
            const auto resize = [this] {
                fit();
                m_slot.layout();
            };
            QObject::connect(m_card, &QQuickItem::implicitWidthChanged, this, resize);
            QObject::connect(m_card, &QQuickItem::implicitHeightChanged, this, resize);
            fit();
            hover();
            show();
        }
        if (slot.animated())
            arrive();
    }

    const QString& kind() const { return m_kind; }
    const QString& key() const { return m_key; }
    bool leaving() const { return m_leaving; }
    QQuickItem* card() const { return m_card; }

    // m_leaving changes first, because name(), hover() and layout() all read it. A card that comes
    // back stops its departure and keeps its view.
    void setLeaving(bool leaving)
    {
        if (leaving == m_leaving)
            return;
        m_leaving = leaving;
        name();
        hover();
        m_slot.layout();
        if (!leaving) {
            if (m_depart)
                m_depart->stop();
            setDeparture(0);
        } else if (m_slot.animated()) {
            depart();
        } else {
            leaveSoon();
        }
    }

    // Stands at (`x`, `y`): at once the first time and without motion, else with a spring.
    void moveTo(double x, double y)
    {
        // m_placed is false until the first layout, so a new card does not slide in from (0, 0).
        if (m_placed && m_slot.animated()) {
            m_x.setTarget(x);
            m_y.setTarget(y);
            return;
        }
        m_placed = true;
        m_x.jumpTo(x);
        m_y.jumpTo(y);
        setPosition({x, y});
    }

    // Motion stopped: what was on its way stands where it was going, a card leaving goes on the
    // next turn of the event loop.
    void settle()
    {
        // Covers a card still waiting out its pause as well as one in mid-spring.
        m_pause.stop();
        m_arrival.jumpTo(1);
        if (m_x.isMoving() || m_y.isMoving()) {
            // Clearing m_placed makes moveTo() take the jump, whatever animated() says.
            m_placed = false;
            moveTo(m_x.target(), m_y.target());
        }
        if (m_depart && m_depart->state() == QAbstractAnimation::Running) {
            // stop() does not emit finished(), so the row has to go through leaveSoon().
            m_depart->stop();
            setDeparture(1);
            leaveSoon();
        }
    }

    // Shows the arrival and departure as they stand: opacity, scale and offset toward the edge.
    void show()
    {
        if (!m_card)
            return;
        const double arrival = m_arrival.value();
        // The arrival spring may pass 1, so it is clamped for the opacity but not for the scale:
        // at 1.05 the card is opaque and drawn at 1.02 times its size.
        m_card->setOpacity(std::clamp(arrival, 0.0, 1.0) * (1 - m_departure));
        const QString position = m_slot.position();
        const QPointF anchor = DockArrival::anchor(position);
        // Arrival and departure multiply, so a card can start to leave before it has fully arrived
        // without a jump. At arrival 0 the scale is 0.6 and the shift 24; arrived and half
        // departed, the scale is 1 - 0.15 * 0.5 = 0.925 and the shift 6.
        const double grow =
            (CardSlotModel::arrivalScale + (1 - CardSlotModel::arrivalScale) * arrival)
            * (1 - (1 - CardSlotModel::departureScale) * m_departure);
        const double shift = CardSlotModel::arrivalOffset * (1 - arrival)
            + CardSlotModel::departureOffset * m_departure;
        m_motion->set({anchor.x() * width(), anchor.y() * height()}, grow,
                      DockArrival::towardEdge(position, shift));
    }

protected:
    void hoverEnterEvent(QHoverEvent* event) override { setHovered(true, event); }
    void hoverMoveEvent(QHoverEvent* event) override { setHovered(true, event); }
    void hoverLeaveEvent(QHoverEvent* event) override { setHovered(false, event); }

private:
    void name()
    {
        // While a card leaves, a new one of its kind may already stand in the slot; the new one
        // alone bears the name and is drawn above the leaving one.
        setObjectName(m_leaving ? QString() : QStringLiteral("card:") + m_kind);
        setZ(m_leaving ? 0 : 1);
    }

    // The place takes the card's own size.
    void fit()
    {
        const QSizeF size(m_card->implicitWidth(), m_card->implicitHeight());
        setSize(size);
        m_card->setSize(size);
        show();
    }

    void arrive()
    {
        m_pause.setSingleShot(true);
        m_pause.setInterval(arrivalPause);
        QObject::connect(&m_pause, &QTimer::timeout, this, [this] { m_arrival.setTarget(1); });
        m_pause.start();
    }

    void depart()
    {
        // Made on the first departure and used again if the card comes back and leaves once more.
        if (!m_depart) {
            m_depart = new QVariantAnimation(this);
            m_depart->setDuration(departureMilliseconds);
            m_depart->setEasingCurve(QEasingCurve::InQuad);
            m_depart->setEndValue(1.0);
            QObject::connect(m_depart, &QVariantAnimation::valueChanged, this,
                             [this](const QVariant& value) { setDeparture(value.toDouble()); });
            // Removing the row ends in removePlaces(), which drops this very place while its
            // animation is still emitting; hence the deleteLater() there.
            QObject::connect(m_depart, &QVariantAnimation::finished, this,
                             [this] { m_slot.m_cards.remove(m_kind, m_key); });
        }
        m_depart->stop();
        m_depart->setStartValue(m_departure);
        m_depart->start();
    }

    void leaveSoon()
    {
        // The removal waits for the event loop because the callers are in the middle of a walk:
        // setLeaving() is reached while setCards() goes over its rows, settle() from a loop over
        // m_places. The lambda holds copies, not the place, and is dropped if the slot goes first.
        // If the card has come back by then, remove() finds no leaving row and does nothing.
        QTimer::singleShot(0, &m_slot, [slot = &m_slot, kind = m_kind, key = m_key] {
            slot->m_cards.remove(kind, key);
        });
    }

    void setDeparture(double departure)
    {
        if (departure == m_departure)
            return;
        m_departure = departure;
        show();
    }

    // The pointer passes on to what lies under it: the place only watches.
    void setHovered(bool hovered, QHoverEvent* event)
    {
        event->ignore();
        if (hovered == m_hovered)
            return;
        m_hovered = hovered;
        hover();
    }

    // The card is hovered while the pointer rests on it, never while it leaves.
    void hover()
    {
        const bool hovered = m_hovered && !m_leaving;
        if (!m_card || hovered == m_cardHovered)
            return;
        m_cardHovered = hovered;
        m_card->setProperty("hovered", hovered);
    }

    CardSlot& m_slot;
    const QString m_kind;
    const QString m_key;
    bool m_leaving = false;
    // Goes null by itself when the view is destroyed, so show(), hover() and layout() can test it.
    QPointer<QQuickItem> m_card;
    ScaleShift* m_motion = nullptr;
    // 0 while hidden, 1 once arrived (the spring may pass it a little); 0 until the card leaves,
    // 1 once it has left.
    SpringValue m_arrival;
    double m_departure = 0;
    QTimer m_pause;
    QVariantAnimation* m_depart = nullptr;
    SpringValue m_x;
    SpringValue m_y;
    bool m_placed = false; // placed once: later moves spring
    bool m_hovered = false;
    bool m_cardHovered = false;
};

CardSlot::CardSlot(QQuickItem* parent) : QQuickItem(parent), m_look(new DockBackgroundModel(this))
{
    // The cards stand in this order, since refresh() walks the list from the front.
    m_kinds = {
        {"recap", "RecapCard", new RecapCardModel(this)},
        {"suggestion", "SuggestionCard", new SuggestionCardModel(this)},
        {"held", "HeldCard", new HeldCardModel(this)},
        {"ping", "PingCard", new PingCardModel(this)},
        {"context", "ContextCard", new ContextCardModel(this)},
        {"digest", "DigestCard", new DigestCardModel(this)},
        {"undo", "UndoCard", new UndoCardModel(this)},
    };
    for (const Kind& line : std::as_const(m_kinds))
        connect(line.source, &DockCardModel::changed, this, &CardSlot::refresh);
    connect(m_look, &DockBackgroundModel::changed, this, &CardSlot::updateAnimated);
    // These run directly inside the model's calls, so m_places has caught up with the rows before
    // setCards() goes on to the next card.
    connect(&m_cards, &CardSlotModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { insertPlaces(first, last); });
    connect(&m_cards, &CardSlotModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { removePlaces(first, last); });
    connect(&m_cards, &CardSlotModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                updateLeaving(from.row(), to.row());
            });
}

CardSlot::~CardSlot()
{
    // The places and the sources go before the model they speak to.
    for (const Kind& line : std::as_const(m_kinds))
        disconnect(line.source, nullptr, this, nullptr);
    // Left to the slot as their parent, the places would be deleted only by the base class, after
    // m_cards is gone.
    qDeleteAll(m_places);
    m_places.clear();
}

void CardSlot::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    if (m_dock)
        disconnect(m_dock, nullptr, this, nullptr);
    m_dock = dock;
    if (m_dock) {
        connect(m_dock, &DockViewModel::edgeChanged, this, [this] {
            for (Place* place : std::as_const(m_places))
                place->show();
            layout();
            Q_EMIT positionChanged();
        });
        connect(m_dock, &DockViewModel::reduceMotionChanged, this, &CardSlot::updateAnimated);
    }
    // The look and the sources get the dock first: updateAnimated() reads the look, and the places
    // that refresh() makes read animated() as they are built.
    m_look->setDock(dock);
    for (const Kind& line : std::as_const(m_kinds))
        line.source->setDock(dock);
    updateAnimated();
    Q_EMIT dockChanged();
    Q_EMIT positionChanged();
    refresh();
}

QString CardSlot::position() const
{
    // Without a dock the position is empty, which CardSlotModel takes as a row standing before the
    // bar.
    return m_dock ? m_dock->position() : QString();
}

void CardSlot::componentComplete()
{
    QQuickItem::componentComplete();
    refresh();
}

void CardSlot::refresh()
{
    // Sources may report changes before the component is complete; componentComplete() makes up
    // for the calls dropped here.
    if (!isComponentComplete())
        return;
    QList<CardSlotModel::Card> present;
    for (const Kind& line : std::as_const(m_kinds)) {
        if (line.source->wanted())
            present.append({QString::fromLatin1(line.kind), line.source->wantedKey(),
                            QString::fromLatin1(line.view)});
    }
    m_cards.setCards(present);
}

void CardSlot::insertPlaces(int first, int last)
{
    // Taken before the loop, since present() turns true with the first place put in.
    const bool wasPresent = present();
    for (int row = first; row <= last; ++row)
        m_places.insert(row, new Place(*this, m_cards.cards().at(row)));
    if (!wasPresent)
        Q_EMIT presentChanged();
    layout();
}

void CardSlot::removePlaces(int first, int last)
{
    // From the last row to the first, so that the rows still to be taken keep their numbers.
    for (int row = last; row >= first; --row) {
        Place* place = m_places.takeAt(row);
        // Gone from the scene now; deleted once the signal that ended it has returned.
        place->setParentItem(nullptr);
        place->deleteLater();
    }
    if (!present())
        Q_EMIT presentChanged();
    layout();
}

void CardSlot::updateLeaving(int first, int last)
{
    for (int row = first; row <= last && row < m_places.size(); ++row)
        m_places.at(row)->setLeaving(m_cards.cards().at(row).leaving);
}

void CardSlot::layout()
{
    const bool column = this->column();
    double cross = 0;
    for (const Place* place : std::as_const(m_places)) {
        // A leaving card counts only while no thickness has been found before it, which keeps the
        // slot from going flat across while its last card departs.
        if (place->card() && (!place->leaving() || cross == 0))
            cross = std::max(
                cross, column ? place->card()->implicitWidth() : place->card()->implicitHeight());
    }
    double offset = 0;
    QVariantList found;
    for (Place* place : std::as_const(m_places)) {
        if (!place->card() || place->leaving())
            continue;
        const QSizeF size(place->card()->implicitWidth(), place->card()->implicitHeight());
        const double along = column ? size.height() : size.width();
        const double across = column ? size.width() : size.height();
        const double x = column ? (cross - across) / 2 : offset;
        const double y = column ? offset : (cross - across) / 2;
        place->moveTo(x, y);
        // This is the frame where the card will rest, not where its spring has it now.
        found.append(QRectF(QPointF(x, y), size));
        // In a row, cards of 200 by 80 and 150 by 60 give a thickness of 80 and stand at (0, 0)
        // and (210, 10); the offset ends at 370 and the length is 360.
        offset += along + spacing;
    }
    // Takes off the gap after the last card; with no card standing the length is 0 instead of -10.
    const double length = std::max(0.0, offset - spacing);
    if (cross != m_crossSize) {
        m_crossSize = cross;
        Q_EMIT crossSizeChanged();
    }
    if (length != m_length) {
        m_length = length;
        Q_EMIT lengthChanged();
    }
    if (found != m_rects) {
        m_rects = found;
        Q_EMIT rectsChanged();
    }
    updateSize();
}

void CardSlot::updateSize()
{
    // While only leaving cards are left, the length is 0 but the thickness stays.
    const bool shown = present();
    const bool column = this->column();
    setImplicitSize(shown ? (column ? m_crossSize : m_length) : 0,
                    shown ? (column ? m_length : m_crossSize) : 0);
}

void CardSlot::updateAnimated()
{
    const bool animated = m_look->compositing() && m_dock && !m_dock->reduceMotion();
    if (animated == m_animated)
        return;
    m_animated = animated;
    // Turning motion on needs no step, as only later changes move. Turning it off has to finish
    // what is under way; settle() puts off its removals, so m_places does not change during this
    // loop.
    if (!animated) {
        for (Place* place : std::as_const(m_places))
            place->settle();
    }
    Q_EMIT animatedChanged();
}
