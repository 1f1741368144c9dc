#pragma once

#include "Pelorin/UI/CardPlace.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// Makes the window of a card's details popover stand above the docks, take the focus while it is
// open and hand it back to the app that was in front once the last popover has closed; without a
// compositor it shows only its rounded body.
class CardDetailsWindowing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CardPlace* place READ place WRITE setPlace NOTIFY changed)
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY changed)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)
    // Where the window draws, in its own coordinates: the body without the arrow.
    Q_PROPERTY(QRectF body READ body WRITE setBody NOTIFY changed)
    // Whether the desktop blends transparent pixels; read again each time the window shows.
    Q_PROPERTY(bool compositing READ compositing NOTIFY compositingChanged)

public:
    // Above the dock panels, with the other windows beside the dock.
    static constexpr int level = 4;

    using QObject::QObject;
    ~CardDetailsWindowing() override;

    CardPlace* place() const { return m_place; }
    void setPlace(CardPlace* place);
    QQuickWindow* window() const { return m_window; }
    void setWindow(QQuickWindow* window);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    QRectF body() const { return m_body; }
    void setBody(const QRectF& body);
    bool compositing() const { return m_compositing; }

    // Shows the window and takes the focus, or hides it and lets the focus go back.
    Q_INVOKABLE void setShown(bool shown);

    // Whether a card's details window is on screen now.
    static bool anyShown();

Q_SIGNALS:
    void changed();
    void compositingChanged();

private:
    void prepare();
    void reshape();

    QPointer<CardPlace> m_place;
    QPointer<QQuickWindow> m_window;
    double m_cornerRadius = 0;
    QRectF m_body;
    WId m_preparedID = 0;
    bool m_compositing = true;
    bool m_shown = false;
    const QWindow* m_shownKey = nullptr;
};
