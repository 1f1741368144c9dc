/*
 * Draws the rim as one bordered layer and fades the whole item's opacity. A changed look rebuilds
 * the layer through restyle(), while a changed glow level only starts a fade. Setting a look does
 * both at once, without animation.
 */
#include "Pelorin/UI/Kit/FocusGlowRim.h"

#include "Pelorin/UI/Kit/OpacityFade.h"

FocusGlowRim::FocusGlowRim(QQuickItem* parent)
    : RoundedLayers(parent), m_fade(new OpacityFade(*this))
{
    m_fade->jumpTo(0);
}

void FocusGlowRim::setLook(DockBackgroundModel* look)
{
    if (look == m_look)
        return;
    // Dropped first, so a former look that lives on cannot drive this rim.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_look = look;
    if (look) {
        m_connections = {
            connect(look, &DockBackgroundModel::changed, this, &FocusGlowRim::restyle),
            connect(
                look, &DockBackgroundModel::glowChanged, this,
                [this] { m_fade->fadeTo(m_look->rimOpacity(), m_look->glowFadeMilliseconds()); }),
        };
    }
    restyle();
    m_fade->jumpTo(look ? look->rimOpacity() : 0);
    Q_EMIT lookChanged();
}

void FocusGlowRim::restyle()
{
    if (!m_look) {
        // Clears the former look's rim, which would otherwise stay in the layers.
        setLayers({});
        return;
    }
    Layer rim;
    rim.radius = m_look->radius();
    rim.borderWidth = DockBackgroundModel::rimWidth;
    rim.borderColor = m_look->rimColor();
    setLayers({rim});
}
