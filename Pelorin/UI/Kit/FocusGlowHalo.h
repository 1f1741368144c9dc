#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "Pelorin/UI/Dock/DockBackgroundModel.h"

class OpacityFade;
class SoftShape;

// The focus glow's halo: a wide soft stroke and a bright thin one in the mode's colour around
// the shape, shown only outside it. It builds slowly and fades quickly; the pictures are drawn
// once per level and only their opacity animates.
class FocusGlowHalo : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DockBackgroundModel* look READ look WRITE setLook NOTIFY lookChanged REQUIRED)

public:
    explicit FocusGlowHalo(QQuickItem* parent = nullptr);

    DockBackgroundModel* look() const { return m_look; }
    void setLook(DockBackgroundModel* look);

Q_SIGNALS:
    void lookChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void restyle();
    void reshape();
    // Fades both strokes to the glow's level now; `at once` on a first look.
    void fade(bool atOnce);

    QPointer<DockBackgroundModel> m_look;
    QList<QMetaObject::Connection> m_connections;
    SoftShape* m_outerGlow;
    SoftShape* m_brightLine;
    OpacityFade* m_outerFade;
    OpacityFade* m_brightFade;
};
