#pragma once

#include <QAccessible>
#include <QPoint>

class QQuickItem;

// The children that assistive tools see under one of our items or windows: the items below `root`
// that answer for themselves (those with an interface of their own: ours, or those QML marked
// accessible), in the order they are painted, found through the plain items between them. Under
// an item that answers, nothing more is looked for: it tells of its own children. A hidden item is
// left out with all under it.
//
// Nothing is kept: the children are found again at every question, so they are never out of date
// and cost nothing while no assistive tool asks. Main thread only.
class AccessibleChildren {
public:
    explicit AccessibleChildren(const QQuickItem* root);

    int count() const;
    QAccessibleInterface* at(int index) const;
    int indexOf(const QAccessibleInterface* child) const;
    // The child shown at `screen` (screen coordinates): the last one painted there.
    QAccessibleInterface* at(QPoint screen) const;
    // The child that is `focused` or holds it; none when no child does.
    QAccessibleInterface* holding(const QQuickItem* focused) const;

private:
    const QQuickItem* m_root;
};
