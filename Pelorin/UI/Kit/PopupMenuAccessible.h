#pragma once

#include <QAccessibleObject>
#include <QList>

class PopupMenu;

// What assistive technologies read of a PopupMenu: a popup menu named by its window title, with
// one child per row that tells its title, its shortcut, and whether it can be chosen, is checked,
// is highlighted or opens a submenu. Main thread only.
class PopupMenuAccessible : public QAccessibleObject {
public:
    class Row;

    explicit PopupMenuAccessible(PopupMenu* menu);
    ~PopupMenuAccessible() override;

    // Lets QAccessible find this interface for every PopupMenu; once per process is enough.
    static void install();

    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    QRect rect() const override;
    QWindow* window() const override;

private:
    PopupMenu* menu() const;

    // The rows' interfaces, registered with QAccessible, made when first asked for. Each reads
    // the row at its place in the menu as it is now.
    mutable QList<QAccessible::Id> m_rows;
};
