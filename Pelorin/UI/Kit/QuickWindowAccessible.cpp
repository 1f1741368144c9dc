#include "Pelorin/UI/Kit/QuickWindowAccessible.h"

#include <QByteArrayList>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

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
    for (const QByteArray& name : std::as_const(installedClasses())) {
        if (className == QLatin1String(name)) {
            auto* window = qobject_cast<QQuickWindow*>(object);
            return window ? new QuickWindowAccessible(window) : nullptr;
        }
    }
    return nullptr;
}

// An item's children as Qt Quick paints them: by z, in their order where z is the same.
QList<QQuickItem*> paintOrder(const QQuickItem* item)
{
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    return children;
}

// Gives `visit` the interface of each shown item under `item` that has one, in paint order, not
// looking under those: each tells of its own children. Stops, and says so, once `visit` says
// to.
template <typename Visit>
bool visitAnswering(const QQuickItem* item, Visit& visit)
{
    for (QQuickItem* child : paintOrder(item)) {
        if (!child->isVisible())
            continue;
        if (QAccessibleInterface* answering = QAccessible::queryAccessibleInterface(child)) {
            if (visit(answering))
                return true;
        } else if (visitAnswering(child, visit)) {
            return true;
        }
    }
    return false;
}

template <typename Visit>
void visitChildren(const QQuickWindow* window, Visit visit)
{
    if (window && window->contentItem())
        visitAnswering(window->contentItem(), visit);
}

} // namespace

QuickWindowAccessible::QuickWindowAccessible(QQuickWindow* window) : QAccessibleObject(window) {}

void QuickWindowAccessible::install(const QMetaObject& type)
{
    Q_ASSERT(type.inherits(&QQuickWindow::staticMetaObject));
    QByteArrayList& names = installedClasses();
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
    int count = 0;
    visitChildren(quickWindow(), [&](QAccessibleInterface*) {
        ++count;
        return false;
    });
    return count;
}

QAccessibleInterface* QuickWindowAccessible::child(int index) const
{
    QAccessibleInterface* found = nullptr;
    if (index < 0)
        return found;
    int at = 0;
    visitChildren(quickWindow(), [&](QAccessibleInterface* child) {
        if (at++ != index)
            return false;
        found = child;
        return true;
    });
    return found;
}

int QuickWindowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    int index = -1;
    if (!child)
        return index;
    int at = 0;
    visitChildren(quickWindow(), [&](QAccessibleInterface* candidate) {
        if (candidate != child) {
            ++at;
            return false;
        }
        index = at;
        return true;
    });
    return index;
}

QAccessibleInterface* QuickWindowAccessible::childAt(int x, int y) const
{
    // The last one painted is the one on top.
    QAccessibleInterface* found = nullptr;
    visitChildren(quickWindow(), [&](QAccessibleInterface* child) {
        if (!child->state().invisible && child->rect().contains(x, y))
            found = child;
        return false;
    });
    return found;
}

QAccessibleInterface* QuickWindowAccessible::focusChild() const
{
    const QQuickItem* focused = quickWindow() ? quickWindow()->activeFocusItem() : nullptr;
    if (!focused)
        return nullptr;
    QAccessibleInterface* found = nullptr;
    visitChildren(quickWindow(), [&](QAccessibleInterface* child) {
        const auto* item = qobject_cast<const QQuickItem*>(child->object());
        if (!item || (item != focused && !item->isAncestorOf(focused)))
            return false;
        found = child;
        return true;
    });
    if (!found)
        return nullptr;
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
    return quickWindow() ? quickWindow()->frameGeometry() : QRect();
}
