#pragma once

#include "Pelorin/Models/DockAppearance.h"
#include "Pelorin/Models/DockWidget.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The colours and surface of one widget card: what the card shell paints (background, border,
// shadow, the frosted glass) and what faces draw with (ink, accent, platter). Gradients run from
// the top edge to the bottom edge; a plain colour has the same colour at both ends.
class WidgetLook {
    Q_GADGET
    QML_VALUE_TYPE(widgetLook)
    Q_PROPERTY(QColor backgroundTop MEMBER backgroundTop)
    Q_PROPERTY(QColor backgroundBottom MEMBER backgroundBottom)
    Q_PROPERTY(QColor borderTop MEMBER borderTop)
    Q_PROPERTY(QColor borderBottom MEMBER borderBottom)
    Q_PROPERTY(QColor ink MEMBER ink)
    Q_PROPERTY(QColor accent MEMBER accent)
    Q_PROPERTY(QColor platter MEMBER platter)
    Q_PROPERTY(double shadow MEMBER shadow)
    Q_PROPERTY(bool frosted MEMBER frosted)

public:
    QColor backgroundTop;
    QColor backgroundBottom;
    QColor borderTop;
    QColor borderBottom;
    QColor ink;
    QColor accent;
    QColor platter;
    double shadow = 0;    // opacity of the black drop shadow
    bool frosted = false; // laid on frosted glass

    // The look of a card of `kind` in the dock appearance's widget style, for the mode colour
    // and the light (`dark` false) or dark colour scheme.
    static WidgetLook make(DockWidget kind, const DockAppearance& appearance,
                           const QColor& modeColor, bool dark);
    // The variant drawn over a picture: clear, white ink, a stronger shadow.
    WidgetLook onPicture() const;
    // The adaptive primary text colour of a scheme.
    static QColor primary(bool dark);

    bool operator==(const WidgetLook&) const = default;
};
