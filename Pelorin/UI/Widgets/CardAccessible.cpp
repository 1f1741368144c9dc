#include "Pelorin/UI/Widgets/CardAccessible.h"

#include "Pelorin/UI/Kit/AccessibleChildren.h"
#include "Pelorin/UI/Widgets/CardShellItem.h"

#include <QQuickWindow>

namespace {

QAccessibleInterface* makeInterface(const QString& className, QObject* object)
{
    if (className != QLatin1String(CardShellItem::staticMetaObject.className()))
        return nullptr;
    return new CardAccessible(static_cast<CardShellItem*>(object));
}

} // namespace

CardAccessible::CardAccessible(CardShellItem* card) : ItemAccessible(card) {}

void CardAccessible::install()
{
    static const bool installed = (QAccessible::installFactory(&makeInterface), true);
    Q_UNUSED(installed)
}

QString CardAccessible::showDetailsAction()
{
    return QStringLiteral("Show Details");
}

CardShellItem* CardAccessible::card() const
{
    return static_cast<CardShellItem*>(object());
}

QAccessibleInterface* CardAccessible::parent() const
{
    // The nearest item above that answers for itself, else the window: the one whose children
    // hold this card.
    const QQuickWindow* window = card()->window();
    const QQuickItem* content = window ? window->contentItem() : nullptr;
    for (QQuickItem* above = card()->parentItem(); above && above != content;
         above = above->parentItem()) {
        if (QAccessibleInterface* answering = QAccessible::queryAccessibleInterface(above))
            return answering;
    }
    return ItemAccessible::parent();
}

int CardAccessible::childCount() const
{
    return AccessibleChildren(card()).count();
}

QAccessibleInterface* CardAccessible::child(int index) const
{
    return AccessibleChildren(card()).at(index);
}

int CardAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return AccessibleChildren(card()).indexOf(child);
}

QAccessibleInterface* CardAccessible::childAt(int x, int y) const
{
    return AccessibleChildren(card()).at(QPoint(x, y));
}

QAccessible::State CardAccessible::state() const
{
    QAccessible::State state = ItemAccessible::state();
    state.focusable = card()->activeFocusOnTab();
    return state;
}

QString CardAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name)
        return card()->help();
    if (kind == QAccessible::Description)
        return card()->summary();
    return {};
}

void* CardAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return ItemAccessible::interface_cast(type);
}

QStringList CardAccessible::actionNames() const
{
    if (!card()->isActionable())
        return {};
    return {pressAction(), showDetailsAction(), showMenuAction()};
}

QString CardAccessible::localizedActionName(const QString& action) const
{
    if (action == showDetailsAction())
        return action;
    return QAccessibleActionInterface::localizedActionName(action);
}

QString CardAccessible::localizedActionDescription(const QString& action) const
{
    if (action == showDetailsAction())
        return QStringLiteral("Opens the card's details");
    return QAccessibleActionInterface::localizedActionDescription(action);
}

QStringList CardAccessible::keyBindingsForAction(const QString&) const
{
    // The keys reach a card only while it holds the focus, which the dock's and the desktop's
    // cards never do: none is offered.
    return {};
}

void CardAccessible::doAction(const QString& action)
{
    if (action == pressAction())
        card()->press();
    else if (action == showDetailsAction())
        card()->showDetails();
    else if (action == showMenuAction())
        card()->showMenu();
}
