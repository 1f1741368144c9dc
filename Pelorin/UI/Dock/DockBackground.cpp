/*
 * Composes a dock background out of child items and keeps them in step with a DockBackgroundModel
 * it creates. The model's changed signal leads to restyle(), which hands out colours and radii,
 * while a new size leads to layOut(), which fits the children to it. The rim is parented outside
 * this item and so doesn't move with it: placeRim() carries it along, and followHolder() picks the
 * items whose moves matter. The setters for the look only pass values to the model, whose signal
 * then brings the restyle.
 */
#include "Pelorin/UI/Dock/DockBackground.h"

#include "Pelorin/UI/Kit/FocusGlowHalo.h"
#include "Pelorin/UI/Kit/FocusGlowRim.h"
#include "Pelorin/UI/Kit/RoundedLayers.h"
#include "Pelorin/UI/Kit/SoftShape.h"

DockBackground::DockBackground(QQuickItem* parent)
    : QQuickItem(parent),
      m_look(new DockBackgroundModel(this)),
      m_halo(new FocusGlowHalo(this)),
      m_shadow(new SoftShape(this)),
      m_glass(new RoundedLayers(this)),
      m_solid(new RoundedLayers(this)),
      m_rim(new FocusGlowRim)
{
    // Below the other children, which keep z 0 and stack in the order they are made: shadow,
    // glass, solid.
    m_halo->setZ(-1);
    m_halo->setLook(m_look);
    m_shadow->setReach(shadowReach);
    m_shadow->setBlur(DockBackgroundModel::shadowBlur);
    m_shadow->setOffsetY(DockBackgroundModel::shadowOffset);
    m_glass->setObjectName(QStringLiteral("glass"));
    m_solid->setObjectName(QStringLiteral("solid"));
    // The rim lies in another item, but goes with this background.
    m_rim->setParent(this);
    // Over the siblings that keep z 0, also those added to that item later.
    m_rim->setZ(1);
    // Draws only: kept out of the walk over enabled items on each pointer move.
    m_rim->setEnabled(false);
    m_rim->setLook(m_look);

    connect(m_look, &DockBackgroundModel::changed, this, &DockBackground::restyle);
    connect(m_look, &DockBackgroundModel::dockChanged, this, &DockBackground::dockChanged);
    connect(this, &QQuickItem::xChanged, this, &DockBackground::placeRim);
    connect(this, &QQuickItem::yChanged, this, &DockBackground::placeRim);
    // The connections report later changes only, so the first state is set by hand. A parent
    // passed to the constructor is set while the base class is being built, when itemChange() of
    // this class isn't called yet, hence followHolder() here too.
    restyle();
    layOut();
    followHolder();
}

DockBackground::~DockBackground()
{
    // The pointer is null if the rim was destroyed earlier, and deleting null does nothing.
    delete m_rim;
}

void DockBackground::setDock(DockViewModel* dock)
{
    m_look->setDock(dock);
}

void DockBackground::setCornerRadius(double radius)
{
    if (radius == m_look->cornerRadius())
        return;
    m_look->setCornerRadius(radius);
    Q_EMIT cornerRadiusChanged();
}

void DockBackground::setTint(const QVariant& tint)
{
    // The model converts the value, so the signal depends on what it holds before and after, not
    // on the argument: an invalid variant given while no tint is set emits nothing.
    const QVariant before = m_look->tint();
    m_look->setTint(tint);
    if (m_look->tint() != before)
        Q_EMIT tintChanged();
}

void DockBackground::setAppearance(const QVariant& appearance)
{
    const QVariant before = m_look->shownAppearance();
    m_look->setShownAppearance(appearance);
    if (m_look->shownAppearance() != before)
        Q_EMIT appearanceChanged();
}

QQuickItem* DockBackground::rimParent() const
{
    return m_rimParent ? m_rimParent.data() : parentItem();
}

void DockBackground::setRimParent(QQuickItem* rimParent)
{
    if (rimParent == m_rimParent)
        return;
    m_rimParent = rimParent;
    followHolder();
    Q_EMIT rimParentChanged();
}

// Fills one of the two layer items and empties and hides the other, so that a change of material
// leaves nothing of the old look behind.
void DockBackground::restyle()
{
    const DockBackgroundModel& look = *m_look;
    const double radius = look.radius();
    const bool solid = look.solid();
    const bool compositing = look.compositing();

    m_shadow->setVisible(solid && compositing);
    m_shadow->setShapeRadius(radius);
    m_shadow->setColor(look.shadowColor());

    // Without a compositor the window is cut to the shape pixel by pixel: the backing reaches a
    // pixel beyond it, so that no edge pixel is left half transparent (which would paint dark).
    const double outset = compositing ? 0 : 1;
    using Layer = RoundedLayers::Layer;
    // Listed last in either look. It keeps the shape's own radius without the outset: at radius 20
    // and no compositor the backing gets outset 1 and radius 21, the edge stays at 20.
    Layer edge;
    edge.radius = radius;
    if (solid) {
        Layer backing;
        backing.outset = outset;
        backing.radius = radius + outset;
        backing.gradient = {{0, look.solidTop()}, {1, look.solidBottom()}};
        edge.borderWidth = DockBackgroundModel::hairlineWidth;
        edge.borderColor = look.hairlineColor();
        m_solid->setLayers({backing, edge});
        m_glass->setLayers({});
    } else {
        // The glass, its tint, its light and the fill behind the content.
        Layer backing;
        backing.outset = outset;
        backing.radius = radius + outset;
        backing.color = look.glassColor();
        QList<Layer> layers{backing};
        const auto plain = [radius](const QColor& color) {
            Layer layer;
            layer.radius = radius;
            layer.color = color;
            return layer;
        };
        // Transparent colours get no layer. That is the case without a tint, and also without a
        // compositor, where glassColor() already contains the tint and the fill.
        if (look.glassTint().alpha() > 0)
            layers.append(plain(look.glassTint()));
        Layer light;
        light.radius = radius;
        light.gradient = {{0, look.highlightColor()}, {0.55, Qt::transparent}};
        layers.append(light);
        if (look.fillColor().alpha() > 0)
            layers.append(plain(look.fillColor()));
        edge.borderWidth = 1;
        edge.borderColor = look.edgeColor();
        layers.append(edge);
        m_glass->setLayers(layers);
        m_solid->setLayers({});
    }
    m_glass->setVisible(!solid);
    m_solid->setVisible(solid);

    // Announced only when the drawn radius differs from the last one, and after the layers have
    // it, so a listener that shapes a window finds them up to date.
    if (radius != m_shapeRadius) {
        m_shapeRadius = radius;
        Q_EMIT shapeRadiusChanged();
    }
}

void DockBackground::layOut()
{
    const QRectF bounds = boundingRect();
    for (QQuickItem* item : {static_cast<QQuickItem*>(m_halo), static_cast<QQuickItem*>(m_glass),
                             static_cast<QQuickItem*>(m_solid)}) {
        item->setPosition(bounds.topLeft());
        item->setSize(bounds.size());
    }
    // The shadow's item is larger than the shape by the reach on each side: a background of 200 ×
    // 60 gets an item of 268 × 128 at (-34, -34).
    const QRectF shadow = bounds.adjusted(-shadowReach, -shadowReach, shadowReach, shadowReach);
    m_shadow->setPosition(shadow.topLeft());
    m_shadow->setSize(shadow.size());
    if (m_rim)
        m_rim->setSize(bounds.size());
}

// Adds up the steps from the rim's parent down to this background: at (4, 0) in a holder at (100,
// 10) the rim goes to (104, 10). The sum holds when the holder lies directly in the rim's parent.
void DockBackground::placeRim()
{
    if (!m_rim)
        return;
    const QPointF holder = m_holder ? m_holder->position() : QPointF();
    m_rim->setPosition(position() + holder);
}

void DockBackground::followHolder()
{
    // Without this, each call would add another pair of connections, and a former holder would go
    // on calling placeRim().
    for (const QMetaObject::Connection& connection : std::as_const(m_holderConnections))
        disconnect(connection);
    m_holderConnections.clear();
    QQuickItem* const over = rimParent();
    // Null when this background lies directly in the rim's parent, as its own position is then
    // enough.
    m_holder = parentItem() != over ? parentItem() : nullptr;
    if (m_holder) {
        m_holderConnections = {
            connect(m_holder, &QQuickItem::xChanged, this, &DockBackground::placeRim),
            connect(m_holder, &QQuickItem::yChanged, this, &DockBackground::placeRim),
        };
    }
    if (m_rim && m_rim->parentItem() != over)
        m_rim->setParentItem(over);
    placeRim();
}

void DockBackground::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Moves reach the rim through xChanged and yChanged, so only a new size needs a layout.
    if (newGeometry.size() != oldGeometry.size())
        layOut();
}

void DockBackground::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged) {
        followHolder();
        // With no rim parent set, rimParent() gives the parent item, which has just changed.
        if (!m_rimParent)
            Q_EMIT rimParentChanged();
    }
}
