/*
 * Makes chosen QQuickWindow classes readable to assistive technologies. `install` adds a class
 * name to a shared list, and `makeInterface` builds an interface for windows whose class name is
 * on it. Questions about children go to an AccessibleChildren built anew for each query from the
 * window's content item, so no child list is kept here.
 */
#include "Pelorin/UI/Kit/QuickWindowAccessible.h"

#include "Pelorin/UI/Kit/AccessibleChildren.h"

#include <QByteArrayList>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The classes whose windows get a QuickWindowAccessible.
QByteArrayList& installedClasses()
{
    static QByteArrayList names;
    return names;
}

QAccessibleInterface* makeInterface(const QString& className, QObject* object)
{
    if (!object || !object->isWindowType())
        return nullptr;
    // QAccessible also asks with the names of base classes, so a window whose own class is not
    // listed is still matched through a listed base.
    for (const QByteArray& name : std::as_const(installedClasses())) {
        if (className == QLatin1String(name)) {
            auto* window = qobject_cast<QQuickWindow*>(object);
            return window ? new QuickWindowAccessible(window) : nullptr;
        }
    }
    return nullptr;
}

// What the window holds, under its content item.
AccessibleChildren contentOf(const QQuickWindow* window)
{
    // The window can be gone while its interface is still asked; a null content item is passed on
    // then.
    return AccessibleChildren(window ? window->contentItem() : nullptr);
}

} // namespace

QuickWindowAccessible::QuickWindowAccessible(QQuickWindow* window) : QAccessibleObject(window) {}

void QuickWindowAccessible::install(const QMetaObject& type)
{
    // `makeInterface` returns null for objects that are no QQuickWindow, so listing another type
    // would have no effect.
    Q_ASSERT(type.inherits(&QQuickWindow::staticMetaObject));
    QByteArrayList& names = installedClasses();
    // An empty list marks the first call, so this test must come before the name is added; later
    // calls only extend the list the factory reads.
    if (names.isEmpty())
        QAccessible::installFactory(&makeInterface);
    const QByteArray name(type.className());
    if (!names.contains(name))
        names.append(name);
}

QQuickWindow* QuickWindowAccessible::quickWindow() const
{
    return static_cast<QQuickWindow*>(object());
}

QWindow* QuickWindowAccessible::window() const
{
    return quickWindow();
}

QAccessibleInterface* QuickWindowAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(qApp);
}

int QuickWindowAccessible::childCount() const
{
    return contentOf(quickWindow()).count();
}

QAccessibleInterface* QuickWindowAccessible::child(int index) const
{
    return contentOf(quickWindow()).at(index);
}

int QuickWindowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return contentOf(quickWindow()).indexOf(child);
}

QAccessibleInterface* QuickWindowAccessible::childAt(int x, int y) const
{
    return contentOf(quickWindow()).at(QPoint(x, y));
}

QAccessibleInterface* QuickWindowAccessible::focusChild() const
{
    QAccessibleInterface* found =
        contentOf(quickWindow())
            .holding(quickWindow() ? quickWindow()->activeFocusItem() : nullptr);
    if (!found)
        return nullptr;
    // Asks the child found for its own focused descendant, so the answer is the deepest one
    // reported; a child that reports none is the answer itself.
    QAccessibleInterface* deeper = found->focusChild();
    return deeper ? deeper : found;
}

QAccessible::Role QuickWindowAccessible::role() const
{
    return QAccessible::Window;
}

QAccessible::State QuickWindowAccessible::state() const
{
    QAccessible::State state;
    const QQuickWindow* shown = quickWindow();
    state.invisible = !shown || !shown->isVisible();
    state.active = shown && shown->isActive();
    return state;
}

QString QuickWindowAccessible::text(QAccessible::Text kind) const
{
    return kind == QAccessible::Name && quickWindow() ? quickWindow()->title() : QString();
}

QRect QuickWindowAccessible::rect() const
{
    // Includes the window manager's frame, so the title bar counts as part of the window.
    return quickWindow() ? quickWindow()->frameGeometry() : QRect();
}
