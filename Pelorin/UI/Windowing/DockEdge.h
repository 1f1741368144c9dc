#pragma once

#include "Pelorin/Core/Preferences.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The edge a dock stands on, the length the display offers along it, and whether a change of
// edge glides. Shared by a floating panel and the view it hosts.
class DockEdge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its panel")
    Q_PROPERTY(Preferences::DockPosition position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(double room READ room WRITE setRoom NOTIFY roomChanged)
    Q_PROPERTY(bool springs READ springs WRITE setSprings NOTIFY springsChanged)

public:
    explicit DockEdge(Preferences::DockPosition position, QObject* parent = nullptr);

    Preferences::DockPosition position() const { return m_position; }
    // The width of the display's visible frame for the bottom edge, its height for the sides;
    // infinite until the panel first places itself.
    double room() const { return m_room; }
    bool springs() const { return m_springs; }

    void setPosition(Preferences::DockPosition position);
    void setRoom(double room);
    void setSprings(bool springs);

    // A glide: a critically damped spring (response 0.5 s, no overshoot).
    static constexpr double springResponse = 0.5;
    static constexpr double springDamping = 1.0;

Q_SIGNALS:
    void positionChanged();
    void roomChanged();
    void springsChanged();

private:
    Preferences::DockPosition m_position;
    double m_room;
    bool m_springs = false;
};
