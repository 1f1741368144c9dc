#pragma once

#include "Pelorin/Models/DockAppearance.h"

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The fill of the widget tile in the settings' dock previews (the dock stage and the look
// tiles): a colour or a top-to-bottom gradient, by the look's widget style.
class PreviewWidgetFill : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // A plain colour has the same colour at the top and the bottom.
    struct Fill {
        QColor top;
        QColor bottom;
        bool isGradient() const { return top != bottom; }
        bool operator==(const Fill&) const = default;
    };

    using QObject::QObject;

    // Glass white at 60 %, dark black at 60 %, colour the focus timer's gradient, tinted the
    // look's own colour (else the mode colour) at 40 %, clear white at 25 %. Reads only its
    // arguments.
    static Fill previewWidgetFill(const DockAppearance& appearance, const QColor& modeColor);
    // For the views: {top, bottom} for a look as the preferences give it (any other value is
    // drawn as the default look).
    Q_INVOKABLE QVariantMap previewWidgetFill(const QVariant& appearance,
                                              const QColor& modeColor) const;
};
