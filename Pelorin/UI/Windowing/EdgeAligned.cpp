/*
 * Places one content item against the edge that the shared DockEdge reports, within whatever size
 * this item has. An edge change goes through place() at once or, while the model springs, through
 * glide(), whose frames blend from the starting point toward aligned(). A resize of this item
 * calls place(), which ends a running glide at its target.
 */
#include "Pelorin/UI/Windowing/EdgeAligned.h"

#include "Pelorin/UI/Windowing/DockEdge.h"

#include <cmath>

namespace {

// A critically damped spring's way from 0 to 1 after `seconds`, for the edge model's response.
double springProgress(double seconds)
{
    // One springResponse in, omega * seconds is 2π and about 98.6% of the way is done.
    const double omega = 2 * M_PI / DockEdge::springResponse;
    return 1 - (1 + omega * seconds) * std::exp(-omega * seconds);
}

// Long enough for the spring to come within a few millionths of its way; it then snaps home.
constexpr double settleSeconds = 1.2;

} // namespace

EdgeAligned::EdgeAligned(DockEdge& edge, QQuickItem* content, QQuickItem* parent)
    : QQuickItem(parent)
    , m_edge(edge)
    , m_content(content)
{
    // The easing stays linear, so the value is elapsed seconds, 0 to 1.2 over 1200 ms;
    // springProgress() shapes the motion.
    m_glide.setStartValue(0.0);
    m_glide.setEndValue(settleSeconds);
    m_glide.setDuration(int(settleSeconds * 1000));
    connect(&m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (!m_content || m_glide.state() != QAbstractAnimation::Running)
            return;
        const double progress = springProgress(value.toDouble());
        m_content->setPosition(m_glideFrom + (aligned() - m_glideFrom) * progress);
    });
    connect(&m_glide, &QVariantAnimation::finished, this, &EdgeAligned::place);

    connect(&m_edge, &DockEdge::positionChanged, this, [this] {
        if (m_edge.springs())
            glide();
        else
            place();
    });

    if (m_content) {
        m_content->setParentItem(this);
        m_content->setParent(this);
        connect(m_content, &QQuickItem::implicitWidthChanged, this, &EdgeAligned::fitContent);
        connect(m_content, &QQuickItem::implicitHeightChanged, this, &EdgeAligned::fitContent);
    }
    fitContent();
}

void EdgeAligned::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        place();
}

// In a 400 by 300 item, content of 100 by 40 lands at (150, 260) for bottom and (300, 130) for
// right.
QPointF EdgeAligned::aligned() const
{
    if (!m_content)
        return {};
    const double w = m_content->width();
    const double h = m_content->height();
    switch (m_edge.position()) {
    case Preferences::DockPosition::bottom:
        return {(width() - w) / 2, height() - h};
    case Preferences::DockPosition::left:
        return {0, (height() - h) / 2};
    case Preferences::DockPosition::right:
        return {width() - w, (height() - h) / 2};
    }
    return {};
}

void EdgeAligned::place()
{
    m_glide.stop();
    if (m_content)
        m_content->setPosition(aligned());
}

void EdgeAligned::glide()
{
    if (!m_content)
        return;
    m_glide.stop();
    // An edge change in mid-glide sets out from where the content stands now, so it doesn't jump.
    m_glideFrom = m_content->position();
    m_glide.start();
}

void EdgeAligned::fitContent()
{
    if (!m_content)
        return;
    m_content->setSize(QSizeF(m_content->implicitWidth(), m_content->implicitHeight()));
    // A running glide picks up the new size through aligned() on its next frame; place() would cut
    // it short.
    if (m_glide.state() != QAbstractAnimation::Running)
        place();
}
