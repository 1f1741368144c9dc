/*
 * Draws an item scaled and shifted; set() stores the values and asks for a redraw, and applyTo()
 * adds them to the matrix.
 */
#include "Pelorin/UI/Kit/ScaleShift.h"

#include <QMatrix4x4>

ScaleShift::ScaleShift(QQuickItem& item) : QQuickTransform(&item)
{
    appendToItem(&item);
}

void ScaleShift::set(QPointF origin, double scale, QPointF offset)
{
    if (origin == m_origin && scale == m_scale && offset == m_offset)
        return;
    m_origin = origin;
    m_scale = scale;
    m_offset = offset;
    update();
}

void ScaleShift::applyTo(QMatrix4x4* matrix) const
{
    // The last step written acts first: with origin 10 and scale 2, 12 becomes 2, 4, then 14, then
    // is shifted.
    if (!m_offset.isNull())
        matrix->translate(float(m_offset.x()), float(m_offset.y()));
    if (m_scale != 1) {
        matrix->translate(float(m_origin.x()), float(m_origin.y()));
        matrix->scale(float(m_scale), float(m_scale));
        matrix->translate(float(-m_origin.x()), float(-m_origin.y()));
    }
}
