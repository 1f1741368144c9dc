#pragma once

#include "Pelorin/UI/Kit/CardPlace.h"
#include "Pelorin/UI/Windowing/OnDemandWindow.h"

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>

// A view's popup window (a card's details, its tooltip) made from its component when it is first
// opened and freed a while after it closes, on the clock of the place the view stands in. The
// window is made as a child of this object's parent, as `createObject(parent)` would make it.
// Without a place the window is kept once made. Main thread only.
class OnDemandPopup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CardPlace* place READ place WRITE setPlace NOTIFY placeChanged)
    // The window's component; its root must be a Window.
    Q_PROPERTY(QQmlComponent* component READ component WRITE setComponent NOTIFY componentChanged)
    // The window while it exists.
    Q_PROPERTY(QQuickWindow* window READ window NOTIFY windowChanged)

public:
    // Seconds a closed popup keeps its window: a popup is small and quick to make again.
    static constexpr double closedSeconds = 30;

    explicit OnDemandPopup(QObject* parent = nullptr);
    ~OnDemandPopup() override;

    CardPlace* place() const { return m_place; }
    void setPlace(CardPlace* place);
    QQmlComponent* component() const { return m_component; }
    void setComponent(QQmlComponent* component);
    QQuickWindow* window() const;

    // The window, made hidden now if there is none; null when it can't be made (no component,
    // or one whose root is no Window).
    Q_INVOKABLE QQuickWindow* open();

Q_SIGNALS:
    void placeChanged();
    void componentChanged();
    void windowChanged();

private:
    QQuickWindow* make();
    void setUp();

    QPointer<CardPlace> m_place;
    QPointer<QQmlComponent> m_component;
    std::unique_ptr<OnDemandWindow> m_windows;
    // Made without a clock (no place yet): kept until the place comes.
    QPointer<QQuickWindow> m_kept;
};
