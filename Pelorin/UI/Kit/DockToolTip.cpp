/*
 * Decides when a help text is wanted, waits out the rest, then shows it in a window of its own.
 * The setters store their value and, for text and hover, call followWanted(), which starts the
 * timer or hides the window when the answer changes. The timer runs show(), which makes the window
 * once and copies in the values stored so far; place() then runs on the window's aboutToShow
 * signal.
 */
#include "Pelorin/UI/Kit/DockToolTip.h"

#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Windowing/NameLabelWindow.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// `v` moved so that `size` from it lies within `start` and `start + length`, where it fits.
double clamp(double v, double size, double start, double length)
{
    // The outer max lets `start` win when the size does not fit: v 20, size 150 in 0 to 100 gives
    // min(20, -50), then 0.
    return std::max(start, std::min(v, start + length - size));
}

// Rounded to the nearest whole pixel, halves upward also below zero.
int roundHalfUp(double v)
{
    // -2.5 gives -2, where std::round would give -3.
    return int(std::floor(v + 0.5));
}

// The gap between the target and the tip.
constexpr double gap = 8;

} // namespace

DockToolTip::DockToolTip(QQuickItem* parent) : QQuickItem(parent)
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(restMilliseconds);
    connect(&m_rest, &QTimer::timeout, this, &DockToolTip::show);
}

DockToolTip::~DockToolTip()
{
    // Deleted here, while this object's members still exist, rather than later with its QObject
    // children. The guarded pointer is null if the window has already gone.
    delete m_window;
}

void DockToolTip::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    disconnect(m_darkConnection);
    m_dock = dock;
    if (dock)
        m_darkConnection =
            connect(dock, &DockViewModel::darkChanged, this, &DockToolTip::followDark);
    if (m_window)
        m_window->setDock(dock);
    // Needed without a dock too: the window then drops the dark look.
    followDark();
    Q_EMIT dockChanged();
}

QQuickItem* DockToolTip::target() const
{
    // A destroyed target reads as null, so the parent takes over again.
    return m_target ? m_target.data() : parentItem();
}

void DockToolTip::setTarget(QQuickItem* target)
{
    if (target == m_target)
        return;
    m_target = target;
    Q_EMIT targetChanged();
}

void DockToolTip::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // Without a target of its own the parent is the target, so a new parent means a new target.
    if (change == ItemParentHasChanged && !m_target)
        Q_EMIT targetChanged();
}

void DockToolTip::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (m_window)
        m_window->setText(text);
    Q_EMIT textChanged();
    followWanted();
}

void DockToolTip::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    // Leaving ends the hold a menu put on the tip, so the next hover can show it.
    if (!hovering)
        m_menuOpened = false;
    Q_EMIT hoveringChanged();
    followWanted();
}

bool DockToolTip::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the application and sees events of objects of every kind, so the window
    // check must come before the cast.
    if (event->type() == QEvent::Show && watched->isWindowType() && watched != m_window
        && static_cast<QWindow*>(watched)->type() == Qt::Popup) {
        m_menuOpened = true;
        followWanted();
    }
    return QQuickItem::eventFilter(watched, event);
}

// Shown after the rest, hidden as soon as the pointer leaves (or the text goes).
void DockToolTip::followWanted()
{
    // Acts on changes only: a new text under a resting pointer neither restarts the wait nor hides
    // the tip.
    if (wanted() == m_wanted)
        return;
    m_wanted = wanted();
    // Menus are watched for while the tip is wanted.
    if (m_wanted) {
        qApp->installEventFilter(this);
        m_rest.start();
        return;
    }
    qApp->removeEventFilter(this);
    // Cancels a tip whose rest has not run out yet.
    m_rest.stop();
    if (m_window)
        m_window->setShown(false);
}

void DockToolTip::show()
{
    if (!m_window) {
        QQuickItem* shownBy = target();
        m_window = new NameLabelWindow(shownBy && shownBy->window() ? shownBy->window() : window());
        // The cast reaches QObject::setParent(), which sets the owner; QWindow's own setParent()
        // takes a parent window instead.
        static_cast<QObject*>(m_window)->setParent(this);
        m_window->setObjectName(QStringLiteral("toolTip"));
        m_window->setDock(m_dock);
        m_window->setText(m_text);
        followDark();
        connect(m_window, &NameLabelWindow::aboutToShow, this, &DockToolTip::place);
        // The centring, and the x beside a dock on the right, depend on the width, so a shown tip
        // is placed again when its text resizes it.
        connect(m_window, &QWindow::widthChanged, this, [this] {
            if (m_window->shown())
                place();
        });
        Q_EMIT tipWindowChanged();
    }
    m_window->setShown(true);
}

void DockToolTip::followDark()
{
    if (m_window)
        m_window->setDark(m_dock && m_dock->dark());
}

void DockToolTip::place()
{
    QQuickItem* shownBy = target();
    if (!m_window || !shownBy || !m_dock)
        return;
    const QPointF origin = shownBy->mapToGlobal(QPointF(0, 0));
    const double w = shownBy->width();
    const double h = shownBy->height();
    const QScreen* screen =
        shownBy->window() ? shownBy->window()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    const double width = m_window->width();
    const double height = m_window->height();
    const bool bottom = m_dock->position() == QLatin1String("bottom");
    const bool left = m_dock->position() == QLatin1String("left");
    if (bottom) {
        // Centred on the target, then kept on the screen: a target at x 100, 40 wide, with a tip
        // 100 wide gives 100 + (40 - 100) / 2 = 70. Only the axis along the dock is clamped.
        m_window->setX(
            roundHalfUp(clamp(origin.x() + (w - width) / 2, width, area.x(), area.width())));
        m_window->setY(roundHalfUp(origin.y() - gap - height));
    } else {
        m_window->setX(roundHalfUp(left ? origin.x() + w + gap : origin.x() - gap - width));
        m_window->setY(
            roundHalfUp(clamp(origin.y() + (h - height) / 2, height, area.y(), area.height())));
    }
}
