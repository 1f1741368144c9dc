/*
 * Draws the glow as two SoftShape children, a wide stroke and a thin one, each with an OpacityFade
 * of its own. A change of look runs restyle(), which copies measures and colours into both shapes
 * and ends in reshape(). A change of glow level runs only fade(), so the shapes need no new
 * settings while the opacity moves.
 */
#include "Pelorin/UI/Kit/FocusGlowHalo.h"

#include "Pelorin/UI/Kit/OpacityFade.h"
#include "Pelorin/UI/Kit/SoftShape.h"

FocusGlowHalo::FocusGlowHalo(QQuickItem* parent)
    : QQuickItem(parent),
      m_outerGlow(new SoftShape(this)),
      m_brightLine(new SoftShape(this)),
      m_outerFade(new OpacityFade(*m_outerGlow)),
      m_brightFade(new OpacityFade(*m_brightLine))
{
    m_outerGlow->setObjectName(QStringLiteral("outerGlow"));
    m_brightLine->setObjectName(QStringLiteral("brightLine"));
    // Nothing may show before a look is set, so both strokes start transparent and the item
    // hidden.
    m_outerFade->jumpTo(0);
    m_brightFade->jumpTo(0);
    setVisible(false);
}

void FocusGlowHalo::setLook(DockBackgroundModel* look)
{
    if (look == m_look)
        return;
    // The former look may live on, and would keep restyling this item if its connections stayed.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_look = look;
    if (look) {
        m_connections = {
            connect(look, &DockBackgroundModel::changed, this, &FocusGlowHalo::restyle),
            connect(look, &DockBackgroundModel::haloChanged, this, &FocusGlowHalo::restyle),
            connect(look, &DockBackgroundModel::glowChanged, this, [this] { fade(false); }),
        };
    }
    restyle();
    // The jump is also what makes a null look work: both opacities go to 0 without reading the
    // look's fade time.
    fade(true);
    Q_EMIT lookChanged();
}

void FocusGlowHalo::restyle()
{
    setVisible(m_look && m_look->showsHalo());
    if (!m_look)
        return;
    const double radius = m_look->radius();
    const double reach = DockBackgroundModel::haloReach;
    m_outerGlow->setReach(reach);
    m_outerGlow->setShapeRadius(radius);
    m_outerGlow->setStrokeWidth(m_look->outerGlowWidth());
    m_outerGlow->setBlur(m_look->outerGlowBlur());
    m_outerGlow->setColor(m_look->glowColor());
    m_brightLine->setReach(reach);
    m_brightLine->setShapeRadius(radius);
    m_brightLine->setStrokeWidth(m_look->brightLineWidth());
    m_brightLine->setBlur(m_look->brightLineBlur());
    m_brightLine->setColor(m_look->brightLineColor());
    reshape();
}

void FocusGlowHalo::fade(bool atOnce)
{
    const double outer = m_look ? m_look->outerGlowOpacity() : 0;
    const double bright = m_look ? m_look->brightLineOpacity() : 0;
    if (atOnce) {
        m_outerFade->jumpTo(outer);
        m_brightFade->jumpTo(bright);
        return;
    }
    // Only the look's own glowChanged signal leads here, so there is a look to read.
    const int milliseconds = m_look->glowFadeMilliseconds();
    m_outerFade->fadeTo(outer, milliseconds);
    m_brightFade->fadeTo(bright, milliseconds);
}

void FocusGlowHalo::reshape()
{
    const double reach = DockBackgroundModel::haloReach;
    // The shapes stand out past the item by the reach on each side: with a reach of 20, a 100 by
    // 50 item gets shapes of 140 by 90 at (-20, -20).
    const QRectF around = boundingRect().adjusted(-reach, -reach, reach, reach);
    m_outerGlow->setPosition(around.topLeft());
    m_outerGlow->setSize(around.size());
    m_brightLine->setPosition(around.topLeft());
    m_brightLine->setSize(around.size());
}

void FocusGlowHalo::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The shapes are children and follow a move by themselves; only a new size needs work.
    if (newGeometry.size() != oldGeometry.size())
        reshape();
}
