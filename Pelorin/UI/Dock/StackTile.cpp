/*
 * Turns pointer events and dock changes into the state, clicks and tooltip of a tile. Hover,
 * press, tooltip text and a held window all meet in followTip(), which starts or stops one timer;
 * when that runs out, showTip() makes the window if need be and shows it. The window's aboutToShow
 * signal then leads through placeTip() to placeBeside(). Edge, icon size and theme are read from
 * the dock each time, with "bottom", 0 and light standing in while there is none.
 */
#include "Pelorin/UI/Dock/StackTile.h"

#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/ButtonAccessible.h"
#include "Pelorin/UI/Kit/ItemAccessible.h"
#include "Pelorin/UI/Windowing/NameLabelWindow.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// How long the pointer rests on a tile before its tooltip shows.
constexpr int tipDelayMsecs = 700;

// Runs for objects of other classes too, which have to get null. The lambdas ask the tile at each
// call, so name and pressed state are current.
QAccessibleInterface* tileAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(StackTile::staticMetaObject.className())) {
        // A button named by its label.
        auto* tile = static_cast<StackTile*>(object);
        return new ButtonAccessible(tile,
                                    {[tile] { return tile->accessibleName(); },
                                     [tile] { return tile->isPressed(); },
                                     [tile] { tile->click(); },
                                     {},
                                     {}});
    }
    return nullptr;
}

// These three functions back the `content` list, whose `data` is the holder. The QObject parent
// ties the object's lifetime to the holder; an item also needs the visual parent, or it would not
// be drawn.
void appendToHolder(QQmlListProperty<QObject>* list, QObject* object)
{
    auto* holder = static_cast<QQuickItem*>(list->data);
    object->setParent(holder);
    if (auto* item = qobject_cast<QQuickItem*>(object))
        item->setParentItem(holder);
}

qsizetype holderCount(QQmlListProperty<QObject>* list)
{
    return static_cast<QQuickItem*>(list->data)->childItems().size();
}

QObject* holderAt(QQmlListProperty<QObject>* list, qsizetype index)
{
    // value() gives null for an index out of range.
    return static_cast<QQuickItem*>(list->data)->childItems().value(index);
}

} // namespace

StackTile::StackTile(QQuickItem* parent) : QQuickItem(parent), m_holder(new QQuickItem(this))
{
    static const bool accessible = (QAccessible::installFactory(&tileAccessible), true);
    Q_UNUSED(accessible)
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    m_tipDelay.setSingleShot(true);
    m_tipDelay.setInterval(tipDelayMsecs);
    connect(&m_tipDelay, &QTimer::timeout, this, &StackTile::showTip);
    // Connected to the tile's own signals, so setToolTip() and setHovering() need not call
    // followTip() themselves.
    connect(this, &StackTile::toolTipChanged, this, &StackTile::followTip);
    connect(this, &StackTile::hoveringChanged, this, &StackTile::followTip);
    relayout();
}

StackTile::~StackTile() = default;

QQmlListProperty<QObject> StackTile::content()
{
    // The null last argument leaves the list without a clear function, so QML can append to it but
    // not empty it.
    return QQmlListProperty<QObject>(this, m_holder, &appendToHolder, &holderCount, &holderAt,
                                     nullptr);
}

void StackTile::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    // Drops all connections from the old dock to this tile, the lambdas included, as they were
    // made with the tile as context. Otherwise the old dock would go on driving it.
    if (m_dock)
        disconnect(m_dock, nullptr, this, nullptr);
    m_dock = dock;
    if (dock) {
        connect(dock, &DockViewModel::edgeChanged, this, [this] {
            relayout();
            Q_EMIT positionChanged();
        });
        connect(dock, &DockViewModel::iconSizeChanged, this, [this] {
            relayout();
            Q_EMIT iconSizeChanged();
        });
        connect(dock, &DockViewModel::darkChanged, this, &StackTile::darkChanged);
    }
    // Before the signals, so that their handlers already find the new implicit size.
    relayout();
    Q_EMIT dockChanged();
    Q_EMIT positionChanged();
    Q_EMIT iconSizeChanged();
    Q_EMIT darkChanged();
}

void StackTile::setPart(QObject* part)
{
    if (part == m_part)
        return;
    m_part = part;
    Q_EMIT partChanged();
}

void StackTile::setToolTip(const QString& toolTip)
{
    if (toolTip == m_toolTip)
        return;
    m_toolTip = toolTip;
    // A tooltip already showing changes its text in place; an emptied one is hidden by followTip()
    // through the signal below.
    if (m_tipWindow)
        m_tipWindow->setText(toolTip);
    Q_EMIT toolTipChanged();
}

void StackTile::setAccessibleName(const QString& name)
{
    if (name == m_accessibleName)
        return;
    m_accessibleName = name;
    ItemAccessible::tellNameChanged(this);
    Q_EMIT accessibleNameChanged();
}

QString StackTile::position() const
{
    return m_dock ? m_dock->position() : QStringLiteral("bottom");
}

qreal StackTile::iconSize() const
{
    return m_dock ? m_dock->iconSize() : 0;
}

bool StackTile::dark() const
{
    return m_dock && m_dock->dark();
}

void StackTile::relayout()
{
    const bool bottom = position() == QLatin1String("bottom");
    const qreal size = iconSize();
    // The 7 extra lie across the dock: icons of 48 give 48 × 55 at the bottom and 55 × 48 at a
    // side.
    setImplicitSize(bottom ? size : size + 7, bottom ? size + 7 : size);
}

void StackTile::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The holder has no size of its own, so this is what lets content that fills it fill the tile.
    m_holder->setSize(newGeometry.size());
}

void StackTile::hoverEnterEvent(QHoverEvent* event)
{
    QQuickItem::hoverEnterEvent(event);
    setHovering(true);
}

void StackTile::hoverLeaveEvent(QHoverEvent* event)
{
    QQuickItem::hoverLeaveEvent(event);
    setHovering(false);
}

void StackTile::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    Q_EMIT hoveringChanged();
}

void StackTile::mousePressEvent(QMouseEvent* event)
{
    setPressed(true);
    event->accept();
    // The menu opens on the press, not the release. The part is known only as a QObject, so its
    // method is called by name.
    if (event->button() == Qt::RightButton && m_part)
        QMetaObject::invokeMethod(m_part, "popupMenu");
}

void StackTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Kept before the flag is cleared, since a click needs a press that was still held. Only the
    // left button clicks.
    const bool wasPressed = m_pressed;
    setPressed(false);
    if (wasPressed && event->button() == Qt::LeftButton && contains(event->position()))
        Q_EMIT clicked();
}

// After losing the grab the tile may see no release, so the press ends here, without a click.
void StackTile::mouseUngrabEvent()
{
    setPressed(false);
}

void StackTile::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    followTip();
}

void StackTile::setHoldsWindow(bool holds)
{
    if (holds == m_holdsWindow)
        return;
    m_holdsWindow = holds;
    followTip();
}

void StackTile::followTip()
{
    // The tooltip after a rest on the tile; it goes with the pointer, a press or a window the
    // tile opened.
    const bool wants = m_hovering && !m_toolTip.isEmpty() && !m_pressed && !m_holdsWindow;
    // Only a change of the wish acts, so a new text during the rest doesn't start the delay again.
    // A press does: it hides the tooltip, and after the release the pointer has to rest for the
    // full 700 ms once more.
    if (wants == m_wantsTip)
        return;
    m_wantsTip = wants;
    if (wants) {
        m_tipDelay.start();
    } else {
        m_tipDelay.stop();
        if (m_tipWindow)
            m_tipWindow->setShown(false);
    }
}

void StackTile::showTip()
{
    if (!m_tipWindow) {
        m_tipWindow = new NameLabelWindow(window());
        // QWindow's own setParent() would make this a child window. The cast reaches QObject's,
        // which only makes the tile its owner.
        static_cast<QObject*>(m_tipWindow)->setParent(this);
        m_tipWindow->setObjectName(QStringLiteral("toolTip"));
        m_tipWindow->setDock(m_dock);
        m_tipWindow->setText(m_toolTip);
        m_tipWindow->setDark(dark());
        connect(this, &StackTile::darkChanged, m_tipWindow,
                [this] { m_tipWindow->setDark(dark()); });
        // Placed just before each showing, as the tile may have moved since the last one.
        connect(m_tipWindow, &NameLabelWindow::aboutToShow, this, &StackTile::placeTip);
        // The tooltip is centred on the tile, so a new text that changes its width while it shows
        // calls for a new position.
        connect(m_tipWindow, &QWindow::widthChanged, this, [this] {
            if (m_tipWindow->shown())
                placeTip();
        });
        Q_EMIT tipWindowChanged();
    }
    m_tipWindow->setShown(true);
}

void StackTile::placeTip()
{
    // Icons of 48 give a gap of 48 * 0.12 + 8 = 13.76.
    if (m_tipWindow)
        placeBeside(m_tipWindow, iconSize() * 0.12 + 8, false);
}

NameLabelWindow* StackTile::tipWindow() const
{
    return m_tipWindow;
}

QRectF StackTile::globalRect() const
{
    return QRectF(mapToGlobal(QPointF(0, 0)), size());
}

void StackTile::placeBeside(QWindow* placed, qreal gap, bool clampAlong) const
{
    const QRectF r = globalRect();
    QScreen* screen = window() ? window()->screen() : nullptr;
    const QRect area = screen ? screen->geometry() : QRect();
    // The start wins over the end, so a window longer than the screen begins at the screen's
    // start. On a screen from 0 to 1920, a window 200 wide wanted at 1800 moves to 1720.
    const auto clamp = [](qreal v, qreal size, qreal start, qreal length) {
        return std::max(start, std::min(v, start + length - size));
    };
    // Halves round up, as in the views.
    const auto round = [](qreal v) { return int(std::floor(v + 0.5)); };
    // With this rounding -2.5 becomes -2, where std::round would give -3; it matters on screens
    // with negative coordinates.
    const qreal w = placed->width();
    const qreal h = placed->height();
    const QString edge = position();
    if (edge == QLatin1String("bottom")) {
        placed->setX(round((clamp(r.x() + (r.width() - w) / 2, w, area.x(), area.width()))));
        // A tile top at 1000, a gap of 13.76 and a height of 24 give 962.24, so 962.
        placed->setY(round((r.y() - gap - h)));
    } else {
        // Any edge other than "bottom" and "left" counts as right.
        placed->setX(
            round((edge == QLatin1String("left") ? r.x() + r.width() + gap : r.x() - gap - w)));
        const qreal y = r.y() + (r.height() - h) / 2;
        placed->setY(round((clampAlong ? clamp(y, h, area.y(), area.height()) : y)));
    }
}
