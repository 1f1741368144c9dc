#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "Pelorin/UI/Dock/DockBackgroundModel.h"

class FocusGlowHalo;
class FocusGlowRim;
class RoundedLayers;
class SoftShape;

// What lies behind a piece of dock content: the dock's look (glass or solid) in a rounded shape,
// with the focus glow's halo outside the shape and its rim on the shape's edge, drawn over the
// content beside it. Items placed in it (from QML) lie over the look.
class DockBackground : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged REQUIRED)
    // The corner radius; below 0, the appearance's own.
    Q_PROPERTY(
        double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    // The colour drawn as the mode's (a card's own colour); unset: the current mode's.
    Q_PROPERTY(QVariant tint READ tint WRITE setTint NOTIFY tintChanged)
    // The look drawn (a preview's); unset: the look in force.
    Q_PROPERTY(QVariant appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    // The radius drawn, for those that shape a window to it.
    Q_PROPERTY(double shapeRadius READ shapeRadius NOTIFY shapeRadiusChanged)
    // What the rim is drawn over: the content beside this background, in the same parent (the
    // default).
    Q_PROPERTY(QQuickItem* rimParent READ rimParent WRITE setRimParent NOTIFY rimParentChanged)

public:
    // How far a solid dock's shadow may reach beyond the shape.
    static constexpr double shadowReach = 34;

    explicit DockBackground(QQuickItem* parent = nullptr);
    ~DockBackground() override;

    DockViewModel* dock() const { return m_look->dock(); }
    void setDock(DockViewModel* dock);
    double cornerRadius() const { return m_look->cornerRadius(); }
    void setCornerRadius(double radius);
    QVariant tint() const { return m_look->tint(); }
    void setTint(const QVariant& tint);
    QVariant appearance() const { return m_look->shownAppearance(); }
    void setAppearance(const QVariant& appearance);
    double shapeRadius() const { return m_shapeRadius; }
    QQuickItem* rimParent() const;
    void setRimParent(QQuickItem* rimParent);

    DockBackgroundModel& look() { return *m_look; }

Q_SIGNALS:
    void dockChanged();
    void cornerRadiusChanged();
    void tintChanged();
    void appearanceChanged();
    void shapeRadiusChanged();
    void rimParentChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void restyle();
    void layOut();
    // Puts the rim over the background, in the item it is drawn over.
    void placeRim();
    // The rim's place follows this background and the item that holds it.
    void followHolder();

    DockBackgroundModel* m_look;
    FocusGlowHalo* m_halo;
    SoftShape* m_shadow;
    RoundedLayers* m_glass;
    RoundedLayers* m_solid;
    QPointer<FocusGlowRim> m_rim;
    QPointer<QQuickItem> m_rimParent;
    // The item between this background and the rim's parent, if any (a loader).
    QPointer<QQuickItem> m_holder;
    QList<QMetaObject::Connection> m_holderConnections;
    double m_shapeRadius = 0;
};
