#pragma once

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "Pelorin/UI/Dock/DockBackgroundModel.h"
#include "Pelorin/UI/Kit/RoundedLayers.h"

class OpacityFade;

// The focus glow's rim: a thin line on the inside of the shape's edge in the mode's colour,
// lightened. It builds and fades with the glow and takes no clicks.
class FocusGlowRim : public RoundedLayers {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DockBackgroundModel* look READ look WRITE setLook NOTIFY lookChanged REQUIRED)

public:
    explicit FocusGlowRim(QQuickItem* parent = nullptr);

    DockBackgroundModel* look() const { return m_look; }
    void setLook(DockBackgroundModel* look);

Q_SIGNALS:
    void lookChanged();

private:
    void restyle();

    QPointer<DockBackgroundModel> m_look;
    QList<QMetaObject::Connection> m_connections;
    OpacityFade* m_fade;
};
