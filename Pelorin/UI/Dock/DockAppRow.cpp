/*
 * Keeps one animated entrance with its button for each app in the dock's list and places them
 * along the dock. The list's signals lead to insert, remove, move, refresh or reset, which keep
 * m_places in step with the list's rows by index. Removed buttons pass to m_leaving, where they
 * play their departure outside the layout. Except for refresh, these end in layOut, which works
 * out each offset and either jumps a button there or lets its spring carry it. Changes of size,
 * edge or icon size lay the row out again too.
 */
#include "Pelorin/UI/Dock/DockAppRow.h"

#include "Pelorin/UI/Dock/DockAppList.h"
#include "Pelorin/UI/Dock/DockArrival.h"
#include "Pelorin/UI/Dock/DockRow.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/Entrance.h"
#include "Pelorin/UI/Kit/SpringValue.h"

#include <QPauseAnimation>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>

namespace {

// How close to its place a displaced button counts as there, in pixels.
constexpr double displacedPrecision = 0.25;
// The sink of a leaving button, and the shorter fade with less motion.
constexpr int departMilliseconds = int(DockArrival::departSeconds * 1000);
constexpr int fadeOutMilliseconds = int(DockArrival::fadeOutSeconds * 1000);

} // namespace

DockAppRow::DockAppRow(DockViewModel& dock, MakeButton makeButton, QQuickItem* parent)
    : QQuickItem(parent), m_dock(dock), m_makeButton(std::move(makeButton))
{
    setObjectName(QStringLiteral("apps"));
    DockAppList& apps = list();
    connect(&apps, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { insert(first, last); });
    connect(&apps, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { remove(first, last); });
    connect(&apps, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int first, int last, const QModelIndex&, int to) {
                move(first, last, to);
            });
    connect(&apps, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                refresh(topLeft.row(), bottomRight.row());
            });
    connect(&apps, &QAbstractItemModel::modelReset, this, &DockAppRow::reset);
    connect(&apps, &QAbstractItemModel::layoutChanged, this, &DockAppRow::reset);
    // A button's "row" property is the whole list of ids, so a change goes to every button. This
    // also updates buttons made during an insert, which DockAppList reports before it renews its
    // ids.
    connect(&apps, &DockAppList::idsChanged, this, [this] {
        const QVariant ids = QVariant::fromValue(list().ids());
        for (const Place& place : std::as_const(m_places)) {
            if (place.button)
                place.button->setProperty("row", ids);
        }
    });
    connect(&m_dock, &DockViewModel::edgeChanged, this, &DockAppRow::restyle);
    connect(&m_dock, &DockViewModel::iconSizeChanged, this, &DockAppRow::restyle);
    m_vertical = m_dock.vertical();
    // Fills the row with the apps already listed. It also lays them out, so m_vertical has to be
    // set before.
    reset();
}

DockAppRow::~DockAppRow()
{
    // ~QObject would drop these connections too, but only after m_places is destroyed. The dock
    // and its list must still exist at this point.
    disconnect(&list(), nullptr, this, nullptr);
}

DockAppList& DockAppRow::list() const
{
    return *m_dock.apps();
}

QList<Entrance*> DockAppRow::entrances() const
{
    QList<Entrance*> entrances;
    for (const Place& place : m_places)
        entrances.append(place.entrance);
    return entrances;
}

QList<Entrance*> DockAppRow::leaving() const
{
    QList<Entrance*> entrances;
    for (const Place& place : m_leaving)
        entrances.append(place.entrance);
    return entrances;
}

void DockAppRow::setHeld(bool held)
{
    // Only later layouts look at this flag; setting it does not stop a button already on its way.
    m_held = held;
}

QVariantMap DockAppRow::properties(int row) const
{
    const DockAppList& apps = list();
    const QModelIndex index = apps.index(row);
    return {{QStringLiteral("dock"), QVariant::fromValue<QObject*>(&m_dock)},
            {QStringLiteral("bundleID"), index.data(DockAppList::BundleIDRole)},
            {QStringLiteral("inMode"), true},
            {QStringLiteral("badge"), index.data(DockAppList::BadgeRole)},
            {QStringLiteral("row"), QVariant::fromValue(apps.ids())},
            {QStringLiteral("shortcut"), index.data(DockAppList::ShortcutRole)},
            {QStringLiteral("icon"), index.data(DockAppList::IconRole)},
            {QStringLiteral("running"), index.data(DockAppList::RunningRole)}};
}

DockAppRow::Place DockAppRow::make(int row)
{
    // Made as a view makes it: its properties, then its button, then complete, which starts the
    // arrival.
    Place place;
    place.entrance = new Entrance(this);
    QQmlParserStatus& making = *place.entrance;
    making.classBegin();
    place.entrance->setDock(&m_dock);
    place.entrance->setKind(0);
    place.entrance->setArrivalIndex(row);
    if (m_makeButton)
        place.button = m_makeButton(place.entrance, properties(row));
    making.componentComplete();

    place.along = new SpringValue(0, {}, place.entrance);
    Entrance* entrance = place.entrance;
    SpringValue* along = place.along;
    // The axis is read at each change, so the same spring drives y once the dock turns vertical.
    // The size signals below are connected only after componentComplete, so sizes set during the
    // making do not start a layout before this place is in m_places.
    connect(along, &SpringValue::valueChanged, entrance, [this, entrance, along] {
        if (m_vertical)
            entrance->setY(along->value());
        else
            entrance->setX(along->value());
    });
    // Its own size moves the ones after it at once.
    connect(entrance, &QQuickItem::widthChanged, this, [this] { layOut(false); });
    connect(entrance, &QQuickItem::heightChanged, this, [this] { layOut(false); });
    return place;
}

void DockAppRow::insert(int first, int last)
{
    for (int row = first; row <= last; ++row)
        m_places.insert(row, make(row));
    layOut(true);
}

void DockAppRow::remove(int first, int last)
{
    if (first < 0 || last >= m_places.size())
        return reset();
    // Taken from the back so that the numbers of the remaining rows hold, and each button departs
    // with the row it had.
    for (int row = last; row >= first; --row)
        depart(m_places.takeAt(row), row);
    layOut(true);
}

void DockAppRow::move(int first, int last, int to)
{
    if (first < 0 || last >= m_places.size() || to < 0 || to > m_places.size())
        return reset();
    const QList<Place> moved = m_places.mid(first, last - first + 1);
    m_places.remove(first, moved.size());
    // `to` counts rows as they stood before the move, so a move down has to subtract the moved
    // ones: rows 0 and 1 of A B C D E with `to` 4 land at 2, giving C D A B E. A move up needs no
    // correction.
    int at = to > first ? to - int(moved.size()) : to;
    for (Place place : moved) {
        // No motion of its own: it stands on its new place at once.
        place.placed = false;
        m_places.insert(at++, place);
    }
    layOut(true);
}

void DockAppRow::refresh(int first, int last)
{
    for (int row = std::max(first, 0); row <= last && row < m_places.size(); ++row) {
        QQuickItem* button = m_places.at(row).button;
        if (!button)
            continue;
        const QVariantMap now = properties(row);
        // The other properties need no update here: dock and inMode stay the same, and "row" is
        // set on idsChanged.
        for (const char* name : {"bundleID", "badge", "shortcut", "icon", "running"})
            button->setProperty(name, now.value(QString::fromLatin1(name)));
    }
}

void DockAppRow::reset()
{
    // Leaving buttons go as well, without finishing their departure. remove and move fall back to
    // this when the reported rows do not fit m_places.
    for (const QList<Place>* places : {&m_places, &m_leaving}) {
        for (const Place& place : *places)
            DockRow::letGo(place.entrance);
    }
    m_places.clear();
    m_leaving.clear();
    for (int row = 0; row < list().count(); ++row)
        m_places.append(make(row));
    layOut(false);
}

void DockAppRow::depart(Place place, int row)
{
    // It keeps the place where it stands now.
    place.along->jumpTo(place.along->value());
    // Outside m_places the button takes up no room, so the next layout closes the gap while it is
    // still sinking.
    m_leaving.append(place);
    const bool reduced = m_dock.reduceMotion();
    auto* departure = new QSequentialAnimationGroup(place.entrance);
    if (!reduced) {
        const int delay = qRound(1000 * DockArrival::departureDelay(DockArrival::Item::app, row));
        departure->addAnimation(new QPauseAnimation(delay, departure));
    }
    auto* sink = new QVariantAnimation(departure);
    sink->setStartValue(place.entrance->departure());
    sink->setEndValue(1.0);
    sink->setDuration(reduced ? fadeOutMilliseconds : departMilliseconds);
    sink->setEasingCurve(QEasingCurve::OutQuad);
    Entrance* entrance = place.entrance;
    connect(sink, &QVariantAnimation::valueChanged, entrance,
            [entrance](const QVariant& value) { entrance->setDeparture(value.toDouble()); });
    departure->addAnimation(sink);
    connect(departure, &QAbstractAnimation::finished, this, [this, entrance] {
        // Dropped from m_leaving first, so leaving() does not return an entrance that was let go.
        m_leaving.removeIf([entrance](const Place& place) { return place.entrance == entrance; });
        DockRow::letGo(entrance);
    });
    departure->start();
}

// `displaced` is true when rows came, went or moved, and buttons then spring to their new places.
// It is false for changes of size or style, which resting buttons follow at once.
void DockAppRow::layOut(bool displaced)
{
    const double spacing = DockSectionStyle::itemSpacing();
    const SpringValue::Spring spring{m_dock.springResponse(), m_dock.springDamping(),
                                     displacedPrecision};
    // Across, the icons fill the row and their running dots stand past it on the screen edge's
    // side: under the icons on a bottom bar, beside them on a side bar.
    const double across = m_dock.iconSize();
    const bool left = m_dock.position() == QLatin1String("left");
    double offset = 0;
    for (int index = 0; index < m_places.size(); ++index) {
        Place& place = m_places[index];
        Entrance* entrance = place.entrance;
        entrance->setArrivalIndex(index);
        // On a left dock the right edges line up at the icon size: with icons of 48 and an
        // entrance 54 wide, x is -6 and the extra width lies on the left.
        if (m_vertical)
            entrance->setX(left ? across - entrance->width() : 0);
        else
            entrance->setY(0);
        SpringValue& along = *place.along;
        if (!place.placed) {
            place.placed = true;
            along.jumpTo(offset);
        } else if (offset != along.target()) {
            if (displaced && !m_held) {
                // A displaced button starts from where it is, at rest, as a new transition does.
                along.setSpring(spring);
                along.jumpTo(along.value());
                along.setTarget(offset);
            } else if (along.isMoving() && !m_held) {
                // A button already on its way only gets the new target, so a size change does not
                // cut its motion short.
                along.setTarget(offset);
            } else {
                // Reached by every placed button with a new offset while the row is held, and
                // otherwise by resting ones when nothing was displaced.
                along.jumpTo(offset);
            }
        }
        // Written directly, so that a resting button's position does not depend on its spring
        // reporting a change. After restyle cleared the position, the offset on the new axis may
        // equal the old one.
        if (!along.isMoving()) {
            if (m_vertical)
                entrance->setY(along.value());
            else
                entrance->setX(along.value());
        }
        offset += (m_vertical ? entrance->height() : entrance->width()) + spacing;
    }
    // No button follows the last spacing: three of 48 with a spacing of 8 stand at 0, 56 and 112,
    // and the length is 160. Leaving buttons do not count.
    const double length = m_places.isEmpty() ? 0 : offset - spacing;
    if (m_vertical)
        setImplicitSize(across, length);
    else
        setImplicitSize(length, across);
}

void DockAppRow::restyle()
{
    const bool vertical = m_dock.vertical();
    if (vertical != m_vertical) {
        m_vertical = vertical;
        // Along the other axis now: every button stands on its place at once.
        for (Place& place : m_places) {
            place.placed = false;
            place.entrance->setPosition({});
        }
    }
    // Needed even if the axis stays the same, because a new icon size or another side edge changes
    // the positions across the row.
    layOut(false);
}
