/*
 * Stores a dock's edge, room and glide flag, and signals a change only when the new value differs
 * from the old.
 */
#include "Pelorin/UI/Windowing/DockEdge.h"

#include <limits>

DockEdge::DockEdge(Preferences::DockPosition position, QObject* parent)
    : QObject(parent)
    , m_position(position)
    , m_room(std::numeric_limits<double>::infinity())
{
}

void DockEdge::setPosition(Preferences::DockPosition position)
{
    if (m_position == position)
        return;
    m_position = position;
    Q_EMIT positionChanged();
}

void DockEdge::setRoom(double room)
{
    // Compared exactly; setting infinity again while the room is still infinite emits nothing.
    if (m_room == room)
        return;
    m_room = room;
    Q_EMIT roomChanged();
}

void DockEdge::setSprings(bool springs)
{
    if (m_springs == springs)
        return;
    m_springs = springs;
    Q_EMIT springsChanged();
}
