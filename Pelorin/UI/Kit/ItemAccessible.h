#pragma once

#include <QAccessibleObject>

class QQuickItem;

// What assistive tools see of one of our Qt Quick items, as a base for the items' own
// interfaces (a button, a text field): where it is on screen, whether it shows, is enabled and
// has the keyboard focus. It has no children; its parent is the item's window.
class ItemAccessible : public QAccessibleObject {
public:
    explicit ItemAccessible(QQuickItem* item);

    QQuickItem* item() const;

    QWindow* window() const override;
    QRect rect() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessible::State state() const override;

    // Tells assistive tools, when any listen, that `object`'s accessible name changed.
    static void tellNameChanged(QObject* object);
};
