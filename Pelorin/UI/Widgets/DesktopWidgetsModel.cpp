/*
 * Joins the mode engine, the widget store and the screens to the desktop cards view. Changes of
 * mode, list or corner run through showCards(), which hands the current mode's list to the card
 * model; the offset is read from the store each time it is asked for. In the other direction,
 * drags, resizes and removals are written to the store, and lifting is passed on through a
 * callback.
 */
#include "Pelorin/UI/Widgets/DesktopWidgetsModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Widgets/DesktopWidgets.h"
#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/Platform/ScreenSource.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>

DesktopWidgetsModel::DesktopWidgetsModel(const DockParts& parts, QObject* parent)
    : CardPlace(parent), m_parts(parts)
{
    DesktopWidgets* desktop = &store();
    connect(&m_parts.engine, &ModeEngine::currentChanged, this, [this] {
        // The cards are brought up to date before the signal, so whoever reacts to the new mode
        // already finds its cards.
        showCards();
        Q_EMIT modeIDChanged();
    });
    // A change of another mode's list leaves the cards as they are.
    connect(desktop, &DesktopWidgets::itemsChanged, this, &DesktopWidgetsModel::showCards);
    connect(desktop, &DesktopWidgets::cornerChanged, this, [this] {
        showCards();
        Q_EMIT leftChanged();
    });
    connect(desktop, &DesktopWidgets::offsetChanged, this, &DesktopWidgetsModel::offsetChanged);
    connect(&m_parts.platform.screens, &ScreenSource::reduceMotionChanged, this,
            &DesktopWidgetsModel::reduceMotionChanged);
    // The signals tell only of later changes, so the first list is shown by hand.
    showCards();
}

DesktopWidgetsModel::~DesktopWidgetsModel() = default;

DesktopWidgets& DesktopWidgetsModel::store() const
{
    return m_parts.widgets.desktop();
}

QString DesktopWidgetsModel::modeID() const
{
    return m_parts.engine.current().id;
}

void DesktopWidgetsModel::showCards()
{
    const QString id = modeID();
    // A mode without an entry gives an empty list, which makes the cards on show leave.
    m_cards.show(id, store().items().value(id), left());
}

bool DesktopWidgetsModel::left() const
{
    return store().corner() == DesktopWidgets::Corner::topLeft;
}

QPointF DesktopWidgetsModel::offset() const
{
    const QSizeF offset = store().offset();
    return {offset.width(), offset.height()};
}

bool DesktopWidgetsModel::reduceMotion() const
{
    return m_parts.platform.screens.reduceMotion();
}

QPointF DesktopWidgetsModel::clamped(QPointF offset, QSizeF container, QSizeF stack) const
{
    // A stack larger than the container leaves no room to move. The floor of 0 then pins it to its
    // corner and keeps the lower bound of each clamp from exceeding the upper one.
    const double across = std::max(0.0, container.width() - stack.width());
    const double down = std::max(0.0, container.height() - stack.height());
    // Away from the corner is positive on the left and negative on the right. With a container
    // 1000 wide and a stack 300 wide, x runs from 0 to 700 on the left and from -700 to 0 on the
    // right.
    const double x =
        left() ? std::clamp(offset.x(), 0.0, across) : std::clamp(offset.x(), -across, 0.0);
    return {x, std::clamp(offset.y(), 0.0, down)};
}

void DesktopWidgetsModel::endDrag(QPointF translation, QSizeF container, QSizeF stack)
{
    // The translation is added to the stored offset, so it has to be the whole movement of the
    // drag, not its last step.
    const QPointF moved = clamped(offset() + translation, container, stack);
    store().setOffset(QSizeF(moved.x(), moved.y()));
}

void DesktopWidgetsModel::resizeOnDesktop(DockWidget kind, WidgetSize size, const QString& modeID)
{
    // The mode comes from the caller, not from modeID(): a card still fading out after a mode
    // change acts on its own mode's list.
    store().resize(kind, size, modeID);
}

void DesktopWidgetsModel::removeFromDesktop(DockWidget kind, const QString& modeID)
{
    store().remove(kind, modeID);
}

void DesktopWidgetsModel::liftDesktop()
{
    if (onLift)
        onLift(true);
}

QRectF DesktopWidgetsModel::popupArea(const QQuickItem& card) const
{
    // The display that holds the card's middle, as the panels know the displays; the work area
    // the window system tells of the card's screen where none does.
    const QPointF middle = card.mapToGlobal(QPointF(card.width() / 2, card.height() / 2));
    for (const ScreenInfo& screen : m_parts.platform.screens.screens()) {
        if (screen.frame.contains(middle))
            return screen.visibleFrame;
    }
    const QScreen* screen = card.window() ? card.window()->screen() : nullptr;
    // A card in no window, or a window without a screen, gives an empty rectangle.
    return screen ? QRectF(screen->availableGeometry()) : QRectF();
}

void DesktopWidgetsModel::restDesktop()
{
    if (onLift)
        onLift(false);
}
