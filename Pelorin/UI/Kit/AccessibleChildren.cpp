#include "Pelorin/UI/Kit/AccessibleChildren.h"

#include <QQuickItem>

#include <algorithm>

namespace {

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
void visitChildren(const QQuickItem* root, Visit visit)
{
    if (root)
        visitAnswering(root, visit);
}

} // namespace

AccessibleChildren::AccessibleChildren(const QQuickItem* root) : m_root(root) {}

int AccessibleChildren::count() const
{
    int count = 0;
    visitChildren(m_root, [&](QAccessibleInterface*) {
        ++count;
        return false;
    });
    return count;
}

QAccessibleInterface* AccessibleChildren::at(int index) const
{
    QAccessibleInterface* found = nullptr;
    if (index < 0)
        return found;
    int at = 0;
    visitChildren(m_root, [&](QAccessibleInterface* child) {
        if (at++ != index)
            return false;
        found = child;
        return true;
    });
    return found;
}

int AccessibleChildren::indexOf(const QAccessibleInterface* child) const
{
    int index = -1;
    if (!child)
        return index;
    int at = 0;
    visitChildren(m_root, [&](QAccessibleInterface* candidate) {
        if (candidate != child) {
            ++at;
            return false;
        }
        index = at;
        return true;
    });
    return index;
}

QAccessibleInterface* AccessibleChildren::at(QPoint screen) const
{
    // The last one painted is the one on top.
    QAccessibleInterface* found = nullptr;
    visitChildren(m_root, [&](QAccessibleInterface* child) {
        if (!child->state().invisible && child->rect().contains(screen))
            found = child;
        return false;
    });
    return found;
}

QAccessibleInterface* AccessibleChildren::holding(const QQuickItem* focused) const
{
    if (!focused)
        return nullptr;
    QAccessibleInterface* found = nullptr;
    visitChildren(m_root, [&](QAccessibleInterface* child) {
        const auto* item = qobject_cast<const QQuickItem*>(child->object());
        if (!item || (item != focused && !item->isAncestorOf(focused)))
            return false;
        found = child;
        return true;
    });
    return found;
}
