/*
 * Answers assistive tools' questions by reading the item afresh on each call, so there is no copy
 * to keep in step. Role and text are left to the derived interfaces, which can also extend
 * state().
 */
#include "Pelorin/UI/Kit/ItemAccessible.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>

ItemAccessible::ItemAccessible(QQuickItem* item) : QAccessibleObject(item) {}

QQuickItem* ItemAccessible::item() const
{
    // The constructor takes nothing but a QQuickItem, which makes this cast valid.
    return static_cast<QQuickItem*>(object());
}

QWindow* ItemAccessible::window() const
{
    return item()->window();
}

QRect ItemAccessible::rect() const
{
    QQuickItem* const shown = item();
    if (!shown->window() || !shown->isVisible())
        return {};
    // Goes from the item to the scene to the screen, so the scale of the item and its parents is
    // counted in.
    const QRectF scene = shown->mapRectToScene(shown->boundingRect());
    return QRect(shown->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
}

QAccessibleInterface* ItemAccessible::parent() const
{
    return item()->window() ? QAccessible::queryAccessibleInterface(item()->window()) : nullptr;
}

QAccessibleInterface* ItemAccessible::child(int) const
{
    return nullptr;
}

int ItemAccessible::childCount() const
{
    return 0;
}

int ItemAccessible::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QAccessible::State ItemAccessible::state() const
{
    QQuickItem* const shown = item();
    QAccessible::State state;
    // An item at opacity 0 still reports itself visible, so that case is added here.
    state.invisible = !shown->window() || !shown->window()->isVisible() || !shown->isVisible()
        || qFuzzyIsNull(shown->opacity());
    state.disabled = !shown->isEnabled();
    // An item without the input method flag is reported as not focusable unless its own interface
    // sets this, as the text field's does.
    state.focusable = shown->flags().testFlag(QQuickItem::ItemAcceptsInputMethod);
    state.focused = shown->hasActiveFocus();
    return state;
}

void ItemAccessible::tellNameChanged(QObject* object)
{
    // Saves building an event that nobody would receive.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(object, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}
