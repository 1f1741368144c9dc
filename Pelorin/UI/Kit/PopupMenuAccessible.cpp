/*
 * Presents a popup menu to assistive technologies as one interface for the window with one flat
 * level of Row interfaces below it. Once `install` has registered the factory, QAccessible gets
 * the menu's interface from `makeInterface`, and `child` makes the Row objects on demand. Titles,
 * states and rectangles are read from the PopupMenu at each query, so new rows need no update
 * here. Queries that need the menu first check that it still exists.
 */
#include "Pelorin/UI/Kit/PopupMenuAccessible.h"

#include "Pelorin/UI/Kit/PopupMenu.h"

#include <QGuiApplication>
#include <QPointer>

// The row at one place of the menu, read from the menu each time, so it is never out of date.
class PopupMenuAccessible::Row : public QAccessibleInterface {
public:
    Row(PopupMenu* menu, int index) : m_menu(menu), m_index(index) {}

    // False once the menu is destroyed, which clears the QPointer, or once it has too few rows:
    // index 5 turns invalid when the menu drops to 5 rows, and valid again when it grows to 6.
    bool isValid() const override { return m_menu && m_index < m_menu->rows().size(); }
    // A row is no QObject, so QAccessible finds it by its registered id instead of by an object.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_menu; }

    QAccessibleInterface* parent() const override
    {
        return m_menu ? QAccessible::queryAccessibleInterface(m_menu.data()) : nullptr;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override
    {
        if (!isValid())
            return QAccessible::NoRole;
        switch (row().kind) {
        case PopupMenuRow::Kind::separator:
            return QAccessible::Separator;
        case PopupMenuRow::Kind::heading:
            return QAccessible::StaticText;
        case PopupMenuRow::Kind::item:
        case PopupMenuRow::Kind::submenu:
            break;
        }
        return QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const PopupMenuRow& entry = row();
        state.invisible = !m_menu->isVisible();
        state.disabled = !entry.enabled;
        state.focusable = entry.isSelectable();
        state.focused = m_menu->highlighted() == m_index;
        // Rows carry no separate checkable flag, so one counts as checkable just while it is
        // checked.
        state.checkable = entry.checked;
        state.checked = entry.checked;
        state.hasPopup = entry.kind == PopupMenuRow::Kind::submenu;
        // The menu keeps the index of the submenu's row private, so the highlight stands in for
        // it: with a submenu open, the highlighted submenu row reads as expanded.
        state.expanded = state.hasPopup && m_menu->submenu() && m_menu->highlighted() == m_index;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        switch (kind) {
        case QAccessible::Name:
            return m_menu->shownTitle(m_index);
        case QAccessible::Accelerator:
            return row().shortcut;
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // From window to screen coordinates: with the menu at (100, 200), a row at (0, 30) is
        // reported at (100, 230).
        return m_menu->rowRect(m_index).translated(m_menu->geometry().topLeft());
    }

private:
    // Callers check `isValid` first, since `at` needs an index in range.
    const PopupMenuRow& row() const { return m_menu->rows().at(m_index); }

    QPointer<PopupMenu> m_menu;
    int m_index;
};

namespace {

QAccessibleInterface* makeInterface(const QString& className, QObject* object)
{
    // QAccessible tries the object's own class name and then those of its base classes, so a
    // subclass of PopupMenu gets this interface too.
    if (className == QLatin1String("PopupMenu") && object && object->isWindowType())
        return new PopupMenuAccessible(static_cast<PopupMenu*>(object));
    return nullptr;
}

} // namespace

PopupMenuAccessible::PopupMenuAccessible(PopupMenu* menu) : QAccessibleObject(menu) {}

PopupMenuAccessible::~PopupMenuAccessible()
{
    // The registered rows belong to QAccessible's cache; without this they would stay there after
    // the menu's interface is gone.
    for (QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

void PopupMenuAccessible::install()
{
    // The static's initialiser runs once, so later calls leave the factory list alone.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

PopupMenu* PopupMenuAccessible::menu() const
{
    // Null once the window is destroyed, which is why callers test it.
    return static_cast<PopupMenu*>(object());
}

QAccessibleInterface* PopupMenuAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(qApp);
}

int PopupMenuAccessible::childCount() const
{
    return menu() ? int(menu()->rows().size()) : 0;
}

QAccessibleInterface* PopupMenuAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Fills every gap up to the row count, so that a position in `m_rows` is also the row's index:
    // asking for row 3 of 5 first makes all five. The list never shrinks; ids past the end wait
    // there for the menu to grow again.
    while (m_rows.size() < childCount())
        m_rows.append(QAccessible::registerAccessibleInterface(
            new Row(menu(), int(m_rows.size()))));
    return QAccessible::accessibleInterface(m_rows.at(index));
}

int PopupMenuAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (QAccessible::accessibleInterface(m_rows.at(i)) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface* PopupMenuAccessible::childAt(int x, int y) const
{
    if (!menu())
        return nullptr;
    // Assistive technologies ask in screen coordinates, while `rowRect` answers in the window's.
    const QPoint local = menu()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < childCount(); ++i) {
        if (menu()->rowRect(i).contains(local))
            return child(i);
    }
    return nullptr;
}

QAccessible::Role PopupMenuAccessible::role() const
{
    return QAccessible::PopupMenu;
}

QAccessible::State PopupMenuAccessible::state() const
{
    QAccessible::State state;
    state.invisible = !menu() || !menu()->isVisible();
    return state;
}

QString PopupMenuAccessible::text(QAccessible::Text kind) const
{
    return kind == QAccessible::Name && menu() ? menu()->title() : QString();
}

QRect PopupMenuAccessible::rect() const
{
    return menu() ? menu()->geometry() : QRect();
}

QWindow* PopupMenuAccessible::window() const
{
    return menu();
}
