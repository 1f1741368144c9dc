/*
 * Drives an item's opacity and visibility together: each path, animated or immediate, ends in
 * show. A fade starts from the opacity the item has now, so a new target during a fade causes no
 * jump.
 */
#include "Pelorin/UI/Kit/OpacityFade.h"

#include <QQuickItem>

OpacityFade::OpacityFade(QQuickItem& item) : QObject(&item), m_item(item), m_animation(this)
{
    m_animation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { show(value.toDouble()); });
    m_target = item.opacity();
    m_item.setVisible(m_target > 0);
}

void OpacityFade::fadeTo(double opacity, int milliseconds)
{
    // Compared with the target, not the present opacity, so repeating a request mid-fade doesn't
    // restart the easing.
    if (opacity == m_target)
        return;
    m_target = opacity;
    m_animation.stop();
    if (milliseconds <= 0 || m_item.opacity() == opacity) {
        show(opacity);
        return;
    }
    m_animation.setDuration(milliseconds);
    m_animation.setStartValue(m_item.opacity());
    m_animation.setEndValue(opacity);
    m_animation.start();
}

void OpacityFade::jumpTo(double opacity)
{
    m_animation.stop();
    m_target = opacity;
    show(opacity);
}

void OpacityFade::show(double opacity)
{
    m_item.setOpacity(opacity);
    m_item.setVisible(opacity > 0);
}
