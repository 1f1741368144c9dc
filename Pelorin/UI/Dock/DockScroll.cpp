#include "Pelorin/UI/Dock/DockScroll.h"

#include "Pelorin/UI/Dock/DockRow.h"

#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

DockScroll::DockScroll(QQuickItem* parent)
    : QQuickItem(parent),
      m_cut(new QQuickItem(this)),
      m_row(new DockRow(m_cut)),
      m_longest(std::numeric_limits<double>::infinity())
{
    m_cut->setObjectName(QStringLiteral("scrollCut"));
    m_row->setObjectName(QStringLiteral("scrollRow"));
    connect(m_row, &QQuickItem::implicitWidthChanged, this, &DockScroll::layOut);
    connect(m_row, &QQuickItem::implicitHeightChanged, this, &DockScroll::layOut);
}

bool DockScroll::vertical() const
{
    return m_row->vertical();
}

void DockScroll::setVertical(bool vertical)
{
    m_row->setVertical(vertical);
    layOut();
}

void DockScroll::setSpacing(double spacing)
{
    m_row->setSpacing(spacing);
}

void DockScroll::setLongest(double longest)
{
    if (longest == m_longest)
        return;
    m_longest = longest;
    layOut();
}

double DockScroll::rowLength() const
{
    return vertical() ? m_row->implicitHeight() : m_row->implicitWidth();
}

void DockScroll::setOffset(double offset)
{
    const double most = std::max(0.0, rowLength() - m_longest);
    offset = std::clamp(std::round(offset), 0.0, std::isfinite(most) ? most : 0.0);
    if (offset == m_offset)
        return;
    m_offset = offset;
    layOut();
    Q_EMIT offsetChanged();
}

void DockScroll::layOut()
{
    const bool vertical = this->vertical();
    const double length = rowLength();
    const double thickness = vertical ? m_row->implicitWidth() : m_row->implicitHeight();
    const bool overflows = length > m_longest + 0.5;
    const double shown = overflows ? std::floor(m_longest) : length;
    // A shorter row takes back what it was moved by.
    const double offset = overflows ? std::min(m_offset, length - shown) : 0;
    if (offset != m_offset) {
        m_offset = offset;
        Q_EMIT offsetChanged();
    }
    m_cut->setClip(overflows);
    if (vertical) {
        m_cut->setPosition({-overscan, 0});
        m_cut->setSize({thickness + 2 * overscan, shown});
        m_row->setPosition({overscan, -m_offset});
        setImplicitSize(thickness, shown);
    } else {
        m_cut->setPosition({0, -overscan});
        m_cut->setSize({shown, thickness + 2 * overscan});
        m_row->setPosition({-m_offset, overscan});
        setImplicitSize(shown, thickness);
    }
    if (overflows != m_overflows) {
        m_overflows = overflows;
        Q_EMIT overflowsChanged();
    }
}

void DockScroll::wheelEvent(QWheelEvent* event)
{
    if (!m_overflows) {
        event->ignore();
        return;
    }
    // Either direction of the wheel moves the row along the edge, down or right for further.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    double by = 0;
    if (!pixels.isNull())
        by = -(std::abs(pixels.y()) >= std::abs(pixels.x()) ? pixels.y() : pixels.x());
    else
        by = -(std::abs(angle.y()) >= std::abs(angle.x()) ? angle.y() : angle.x()) / 120.0
            * wheelStep;
    const double before = m_offset;
    m_userScrolling = true;
    setOffset(m_offset + by);
    m_userScrolling = false;
    event->accept();
    if (m_offset != before)
        Q_EMIT scrolled();
}
