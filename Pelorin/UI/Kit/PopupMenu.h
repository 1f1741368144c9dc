#pragma once

#include "Pelorin/UI/Kit/PopupMenuRow.h"

#include <QAccessible>
#include <QEvent>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRasterWindow>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>

class QKeyEvent;

// A menu window of its own, painted row by row: it opens at a point of the screen and stays
// wholly on it, takes the pointer and the keyboard while it is open (Up, Down, Left, Right,
// Return, Enter, Space, Escape; a click outside closes it), opens submenus to the side, and
// follows new rows while it is open. Choosing a row closes every level, then runs the row's
// action. Assistive technologies read it as a popup menu named by its title (`setTitle`), with
// its rows. Needs no widgets: a plain QGuiApplication will do. Main thread only.
class PopupMenu : public QRasterWindow {
    Q_OBJECT

public:
    using Row = PopupMenuRow;

    PopupMenu();
    ~PopupMenu() override;

    const QList<Row>& rows() const { return m_rows; }
    // New rows; an open menu stays open, keeps the highlighted row where it still is, and keeps
    // its submenu open while the row that opened it is still a submenu.
    void setRows(QList<Row> rows);

    // Shows the menu with its top left corner at `globalPos`, or above and left of it where it
    // would leave the screen or cover a panel. An open menu moves there.
    void popup(const QPoint& globalPos);
    // Closes every level of the menu.
    void dismiss();

    // Colours for the dark style; the light style by default.
    bool dark() const { return m_dark; }
    void setDark(bool dark);

    // The highlighted row; -1: none.
    int highlighted() const { return m_highlighted; }
    // The open submenu; none while it is closed.
    PopupMenu* submenu() const;
    // Where row `index` is drawn, in the window's coordinates.
    QRect rowRect(int index) const;
    // The title row `index` shows now: its alternate while Alt is held.
    QString shownTitle(int index) const;
    bool showsAlternates() const;
    // Does what choosing row `index` does: a submenu opens, a command closes the menu and runs.
    void choose(int index);

    // Runs first with every key pressed while the menu is open; true: the key is taken.
    std::function<bool(const QKeyEvent&)> onKeyPress;

    // Where a menu of `size` opening at `at` stands on `screen` (the part panels leave free):
    // right of and below `at` where it fits, else on the other side, else against the edge.
    static QRect placement(const QSize& size, const QPoint& at, const QRect& screen);
    // Where a submenu of `size` stands beside its row (`row`, as wide as the menu it is in):
    // to the right where it fits, else to the left; moved up where it would leave the bottom.
    static QRect submenuPlacement(const QSize& size, const QRect& row, const QRect& screen);

Q_SIGNALS:
    // A command row was chosen; `path` holds its index in each level, outermost first.
    void triggered(const QList<int>& path);
    // The menu is about to open; rows set now are the ones it opens with.
    void aboutToShow();
    void aboutToHide();

protected:
    void paintEvent(QPaintEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Layout {
        QList<int> tops;
        QList<int> heights;
        int width = 0;
        int height = 0;
        int symbolColumn = 0; // left edge of the symbols; titles start after them
        int titleLeft = 0;
        int titleWidth = 0;
        int shortcutWidth = 0;
    };

    PopupMenu(PopupMenu* parentMenu);
    PopupMenu* root();
    // The innermost open level.
    PopupMenu* deepest();
    bool isLevel(const QObject* object);
    PopupMenu* levelAt(const QPoint& globalPos);
    int rowAt(const QPoint& localPos) const;
    QList<int> path() const;

    void relayout();
    void place();
    void grabInput();
    void setHighlighted(int index);
    void moveHighlight(int step);
    void openSubmenu(int index, bool highlightFirst);
    void closeSubmenu();
    void run(int index);
    void handleKey(QKeyEvent& event);
    void handleMouse(QEvent::Type type, const QPoint& globalPos);
    void hoverRow(int index);
    void setAlternates(bool shown);
    void tellAccessibility(QAccessible::Event kind);

    PopupMenu* m_parentMenu = nullptr;
    std::unique_ptr<PopupMenu> m_submenu;
    int m_submenuRow = -1;
    QList<Row> m_rows;
    Layout m_layout;
    int m_highlighted = -1;
    bool m_open = false;
    bool m_dark = false;
    bool m_alternates = false;
    // Where the menu was asked to open: a point, or a submenu's row.
    QPoint m_anchor;
    QRect m_anchorRow;
    // Pointer state for a press outside and a press-drag-release from the opener.
    QPoint m_openedAt;
    bool m_pointerMoved = false;
    bool m_pressedInside = false;
    bool m_grabbed = false;
    int m_grabTries = 0;
    QTimer m_hoverTimer; // opens or closes a submenu after a short rest
    int m_hoverRow = -1;
};
