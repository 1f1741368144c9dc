#pragma once

#include <QAccessibleObject>

class QQuickWindow;

// What assistive tools see of one of our Qt Quick windows whose items are made in C++: a window
// named by its title, whose children are the items that answer for themselves (those with an
// interface of their own: ours, or those QML marked accessible), in the order they are painted,
// found through the plain items between them and the window. A hidden item is left out with all
// under it. Qt Quick's own interface for a window knows only of items QML marked, so without
// this the C++ items of such a window are out of reach from the application down.
//
// The children are found again at every question, so the interface is never out of date and costs
// nothing while no assistive tool asks. Main thread only.
class QuickWindowAccessible : public QAccessibleObject {
public:
    explicit QuickWindowAccessible(QQuickWindow* window);

    // Lets QAccessible give this interface to every window of the class `type` describes (a
    // QQuickWindow subclass) and of its subclasses that have none of their own. Once per class
    // is enough; again does nothing.
    static void install(const QMetaObject& type);

    QQuickWindow* quickWindow() const;

    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    QRect rect() const override;
};
