/*
 * Draws the tray icon and turns pointer events into signals. Entering the window starts a
 * single-shot timer, and its timeout announces the hover with a rectangle built from m_origin,
 * which enter and move events keep up to date. Leaving or pressing stops the timer and ends the
 * hover. Painting first replaces the whole area, then lays the icon on top.
 */
#include "Pelorin/Platform/Linux/TrayIconWindow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QSurfaceFormat>

TrayIconWindow::TrayIconWindow(bool translucent) : m_translucent(translucent)
{
    // The tray places, maps and sizes the window: the window manager never sees it.
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint
             | Qt::WindowDoesNotAcceptFocus);
    // The format has to be set before the native window is created; an alpha channel asked for
    // later would not reach it.
    if (translucent) {
        QSurfaceFormat format = requestedFormat();
        format.setAlphaBufferSize(8);
        setFormat(format);
    }
    // The size asked of the tray (in the window's size hints), which most trays make square at
    // their thickness; the tray has the last word.
    setMinimumSize(QSize(requestedSize, requestedSize));
    resize(requestedSize, requestedSize);
    m_rest.setSingleShot(true);
    m_rest.setInterval(700);
    connect(&m_rest, &QTimer::timeout, this, [this] { Q_EMIT hovered(QRect(m_origin, size())); });
}

void TrayIconWindow::setIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

void TrayIconWindow::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    const QRect area(QPoint(0, 0), size());
    QPainter painter(this);
    // Source mode overwrites what was there. Blending a transparent fill instead would leave the
    // previous icon visible.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (m_translucent) {
        painter.fillRect(area, Qt::transparent);
    } else {
        const QImage behind = background ? background(size()) : QImage();
        if (behind.isNull())
            painter.fillRect(area, QGuiApplication::palette().color(QPalette::Window));
        else
            painter.drawImage(area, behind);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_icon.paint(&painter, area, Qt::AlignCenter);
}

bool TrayIconWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter: {
        const auto* enter = static_cast<QEnterEvent*>(event);
        // Global minus local position gives the window's corner: a pointer at (1005, 12) on the
        // desktop and (5, 12) in the window means (1000, 0).
        m_origin = enter->globalPosition().toPoint() - enter->position().toPoint();
        m_rest.start();
        break;
    }
    case QEvent::Leave:
        m_rest.stop();
        Q_EMIT hoverEnded();
        break;
    default:
        break;
    }
    return QRasterWindow::event(event);
}

void TrayIconWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Moving doesn't restart the timer, so the hover comes 700 ms after entry.
    m_origin = event->globalPosition().toPoint() - event->position().toPoint();
    event->accept();
}

void TrayIconWindow::mousePressEvent(QMouseEvent* event)
{
    m_rest.stop();
    Q_EMIT hoverEnded();
    Q_EMIT pressed(event->button(), event->globalPosition().toPoint());
    event->accept();
}
