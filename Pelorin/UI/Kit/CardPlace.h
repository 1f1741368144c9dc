#pragma once

#include "Pelorin/Models/DockWidget.h"
#include "Pelorin/Models/WidgetSize.h"
#include "Pelorin/UI/Kit/DockParts.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A place that holds widget cards: the dock bar, the desktop widgets, the settings gallery. Every
// card standing there reads and acts on the long-lived parts the place is given.
class QQuickItem;

class CardPlace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A place is made by the application")

public:
    using QObject::QObject;

    virtual const DockParts& parts() const = 0;

    // Makes a QML view by its type name for `near`, parented to it: through the engine
    // that made `near` where one did (its context then reaches the view too), else through the
    // parts' `makeView`. Null, with a warning, where neither can.
    QObject* makeView(QObject* near, const QString& view, const QVariantMap& properties) const;

    // A card on the desktop changes the desktop list of its mode through these; a place that
    // shows no desktop cards keeps them doing nothing.
    virtual void resizeOnDesktop(DockWidget kind, WidgetSize size, const QString& modeID)
    {
        Q_UNUSED(kind)
        Q_UNUSED(size)
        Q_UNUSED(modeID)
    }
    virtual void removeFromDesktop(DockWidget kind, const QString& modeID)
    {
        Q_UNUSED(kind)
        Q_UNUSED(modeID)
    }
    // A card's details opened on the desktop: the desktop widgets stand above other windows
    // until every popover has closed.
    virtual void liftDesktop() {}
    virtual void restDesktop() {}

    // Where a window `body` large, with an arrow `arrow` long toward the card, stands beside
    // `card`, `gap` away from it: on the side away from the edge `position` of the dock the card
    // stands in ("bottom": above the card), else where there is room, and always inside the
    // card's `popupArea`. As {x, y, width, height, side, arrowAt}: the side one of "above",
    // "below", "left", "right", and where the arrow goes along the window's edge toward the card
    // (from its left or top); empty without a card on a screen.
    Q_INVOKABLE QVariantMap placeBeside(QQuickItem* card, QSizeF body, double arrow, double gap,
                                        const QString& position) const;
    // The area a window beside `card` stays inside: the whole screen the card is on.
    virtual QRectF popupArea(const QQuickItem& card) const;

    // Whether a popover of the place (a card's details, an app's previews, a list the user
    // works in) is on screen: the place holds still under it.
    bool hasPopover() const { return m_popovers > 0; }
    // A popover of the place came on screen, or left it.
    void popoverShown(bool shown);

Q_SIGNALS:
    void hasPopoverChanged();

private:
    int m_popovers = 0;
};
