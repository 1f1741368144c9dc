/*
 * Paints the window in `colour` and counts mouse presses, whichever button they come from.
 */
#include "Support/PressCountingWindow.h"

#include <QPainter>

void PressCountingWindow::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(QRect(QPoint(), size()), colour);
}

void PressCountingWindow::mousePressEvent(QMouseEvent*)
{
    ++presses;
}
