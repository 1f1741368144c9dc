/*
 * Drives a popup menu as its user would, with key clicks and mouse events on its window, and
 * checks the highlight, the open submenu, the signals and actions that result, and whether the
 * menu is still open. Small builders make two standard row lists, and the expected indices in the
 * tables count positions in those lists, so changing a list means changing the tables. A test
 * gives the menu its rows, opens it and waits until the window is exposed before sending input.
 * The placement rules are checked as plain calculations on rectangles, and once more with a real
 * menu at the corners of the screen. Accessibility is read through Qt's interface for the menu
 * window.
 */
#include "Pelorin/UI/Kit/PopupMenu.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

using Row = PopupMenuRow;
using Kind = PopupMenuRow::Kind;

// Leaves `kind` at its default, which makes the row a command. It has no action until a test sets
// one.
Row item(const QString& title, bool enabled = true)
{
    Row row;
    row.title = title;
    row.enabled = enabled;
    return row;
}

Row heading(const QString& title)
{
    Row row;
    row.kind = Kind::heading;
    row.title = title;
    return row;
}

// The children are plain enabled commands. A child is addressed by its path: the parent's index,
// then its own.
Row submenu(const QString& title, const QStringList& children)
{
    Row row;
    row.kind = Kind::submenu;
    row.title = title;
    for (const QString& child : children)
        row.children.append(item(child));
    return row;
}

// 0 "Off" (disabled), 1 separator, 2 "One", 3 heading, 4 "Two", 5 "Gone" (disabled), 6 separator
QList<Row> mixedRows()
{
    // Only rows 2 and 4 can be chosen. The disabled rows and separators at both ends make wrapping
    // around skip several rows in one step.
    return {item("Off", false), Row::separator(), item("One"), heading("Section"),
            item("Two"),        item("Gone", false), Row::separator()};
}

// 0 "Open", 1 "More" > "Left", "Right", 2 "Close"
QList<Row> nestedRows()
{
    return {item("Open"), submenu("More", {"Left", "Right"}), item("Close")};
}

// Sends the named keys in order to one window. An empty string sends nothing, because empty parts
// are skipped.
void press(QWindow* window, const QString& keys)
{
    // A name missing from this table would be sent as key 0 without any error, so a new key used
    // in a test table has to be added here as well.
    static const QHash<QString, Qt::Key> names{
        {"Up", Qt::Key_Up},       {"Down", Qt::Key_Down},         {"Left", Qt::Key_Left},
        {"Right", Qt::Key_Right}, {"Return", Qt::Key_Return},     {"Enter", Qt::Key_Enter},
        {"Space", Qt::Key_Space}, {"Escape", Qt::Key_Escape}};
    for (const QString& key : keys.split(' ', Qt::SkipEmptyParts))
        QTest::keyClick(window, names.value(key));
}

// Joins the indices with slashes: the second child of row 1 gives "1/1", and a top-level row gives
// just its index, such as "2".
QString pathText(const QList<int>& path)
{
    QStringList parts;
    for (int index : path)
        parts.append(QString::number(index));
    return parts.join('/');
}

} // namespace

// The menu window on its own: keys, the pointer, submenus, new rows while open, and where it
// stands on the screen.
class PopupMenuTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The last two rows go round the list. Down Down Down stops at 2, then 4, then passes 5, 6, 0
    // and 1 to reach 2 again; Up Up Up stops at 4, 2 and 4.
    void keysSkipWhatCannotBeChosen_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("highlighted");
        QTest::newRow("nothing at first") << "" << -1;
        QTest::newRow("Down from nothing: the first that can be chosen") << "Down" << 2;
        QTest::newRow("Up from nothing: the last that can be chosen") << "Up" << 4;
        QTest::newRow("over the heading") << "Down Down" << 4;
        QTest::newRow("around the end, over disabled rows and separators") << "Down Down Down" << 2;
        QTest::newRow("around the start") << "Up Up Up" << 4;
    }

    void keysSkipWhatCannotBeChosen()
    {
        QFETCH(QString, keys);
        QFETCH(int, highlighted);
        PopupMenu menu;
        menu.setRows(mixedRows());
        menu.popup(QPoint(20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        press(&menu, keys);
        QCOMPARE(menu.highlighted(), highlighted);
        // Return on a row that can't be chosen, or none, does nothing.
        QSignalSpy triggered(&menu, &PopupMenu::triggered);
        // Row 0 is disabled and row 3 is the heading. Calling choose() directly reaches rows that
        // the arrow keys never stop on.
        menu.choose(0);
        menu.choose(3);
        QVERIFY(triggered.isEmpty());
        QVERIFY(menu.isVisible());
    }

    // In the nested rows "Down Down" highlights "More", row 1. `triggered` is the path of the
    // chosen row, empty when none was chosen.
    void submenusOpenToTheSideAndCloseOneLevel_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("submenuHighlight"); // -2: no submenu open
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("triggered");
        QTest::newRow("Right opens on its first row") << "Down Down Right" << 0 << true << "";
        QTest::newRow("Return opens too") << "Down Down Return" << 0 << true << "";
        QTest::newRow("Right on a command does nothing") << "Down Right" << -2 << true << "";
        QTest::newRow("Left closes the submenu only") << "Down Down Right Left" << -2 << true << "";
        QTest::newRow("Escape closes one level") << "Down Down Right Escape" << -2 << true << "";
        QTest::newRow("Escape twice closes the menu")
            << "Down Down Right Escape Escape" << -2 << false << "";
        // Right opens the submenu on its row 0, Down moves to row 1, and Space runs it. The whole
        // menu closes, not just the submenu.
        QTest::newRow("a submenu's row runs with its path")
            << "Down Down Right Down Space" << -2 << false << "1/1";
        // Up from no highlight lands on the last row, "Close", so the path is the single index 2.
        QTest::newRow("Enter runs a command") << "Up Enter" << -2 << false << "2";
    }

    void submenusOpenToTheSideAndCloseOneLevel()
    {
        QFETCH(QString, keys);
        QFETCH(int, submenuHighlight);
        QFETCH(bool, open);
        QFETCH(QString, triggered);
        PopupMenu menu;
        QList<Row> rows = nestedRows();
        QStringList ran;
        // Only the two rows that the table runs get an action, and each adds one entry, so the
        // size of `ran` shows whether an action ran and whether it ran twice.
        rows[2].action = [&ran] { ran.append("Close"); };
        rows[1].children[1].action = [&ran] { ran.append("Right"); };
        menu.setRows(rows);
        QSignalSpy chosen(&menu, &PopupMenu::triggered);
        // Watches the outer menu only. Closing a submenu must not make it report that it is about
        // to hide.
        QSignalSpy hidden(&menu, &PopupMenu::aboutToHide);
        menu.popup(QPoint(20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // One key at a time, since each may open or close the submenu and so change which window
        // the next one is sent to.
        for (const QString& key : keys.split(' ')) {
            // Keys go to the innermost open level, whichever window they reach.
            press(menu.submenu() ? static_cast<QWindow*>(menu.submenu()) : &menu, key);
        }
        // -2 stands for no submenu, because -1 already means an open one with nothing highlighted.
        QCOMPARE(menu.submenu() ? menu.submenu()->highlighted() : -2, submenuHighlight);
        if (PopupMenu* sub = menu.submenu()) {
            QVERIFY(sub->isVisible());
            // QRect::right() is the last column inside the rectangle, so starting two columns
            // before it makes the windows overlap by three pixels.
            QCOMPARE(sub->geometry().left(), menu.geometry().right() - 2); // beside, overlapping
            QCOMPARE(menu.highlighted(), 1);
        }
        QCOMPARE(menu.isVisible(), open);
        QCOMPARE(hidden.size(), open ? 0 : 1);
        // The signal's first argument is the path. With no signal the text is empty, as the table
        // writes it.
        QCOMPARE(chosen.isEmpty() ? QString() : pathText(chosen.first().first().value<QList<int>>()),
                 triggered);
        QCOMPARE(ran.size(), triggered.isEmpty() ? 0 : 1);
    }

    // A gesture is a list of steps separated by ", ". The first word of a step is the action and
    // the last one the place, so "release on Two" releases the button over row 4.
    void thePointerChoosesARow_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("ran");
        QTest::addColumn<bool>("open");
        QTest::newRow("the opening press's release where it opened")
            << "release at corner" << "" << true;
        // No press reaches the menu here: the button went down on whatever opened it, and the
        // release alone chooses the row.
        QTest::newRow("press-drag-release from the opener") << "release on Two" << "Two" << false;
        QTest::newRow("a click on a row") << "press on Two, release on Two" << "Two" << false;
        QTest::newRow("a click on a disabled row") << "press on Off, release on Off" << "" << true;
        QTest::newRow("a press outside") << "press outside" << "" << false;
    }

    void thePointerChoosesARow()
    {
        QFETCH(QString, gesture);
        QFETCH(QString, ran);
        QFETCH(bool, open);
        PopupMenu menu;
        QList<Row> rows = mixedRows();
        QString done;
        rows[4].action = [&done] { done = "Two"; };
        // The disabled row gets an action too, so choosing it by mistake would show up as "Off" in
        // `done`.
        rows[0].action = [&done] { done = "Off"; };
        menu.setRows(rows);
        // The centre of the screen leaves room to the right and below, so the menu's own point (0,
        // 0) is where it was opened.
        const QPoint opener = QGuiApplication::primaryScreen()->geometry().center();
        QCursor::setPos(opener);
        menu.popup(opener);
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // Gives points in the menu's own coordinates. The negative ones lie above and to the left
        // of it, and a place other than "corner", "outside" or "Two" means row 0.
        const auto at = [&menu](const QString& where) {
            if (where == "corner")
                return QPoint(0, 0);
            if (where == "outside")
                return QPoint(-40, -40);
            return menu.rowRect(where == "Two" ? 4 : 0).center();
        };
        for (const QString& step : gesture.split(", ")) {
            const QStringList words = step.split(' ');
            const QPoint point = at(words.last());
            if (words.first() == "press")
                QTest::mousePress(&menu, Qt::LeftButton, {}, point);
            else
                QTest::mouseRelease(&menu, Qt::LeftButton, {}, point);
        }
        QCOMPARE(done, ran);
        QCOMPARE(menu.isVisible(), open);
    }

    // Moves the pointer without pressing a button. The highlight must follow at once, while
    // opening and closing the submenu may take time and is waited for.
    void hoverHighlightsAndOpensSubmenus()
    {
        PopupMenu menu;
        menu.setRows(nestedRows());
        menu.popup(QPoint(20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QTest::mouseMove(&menu, menu.rowRect(0).center());
        QCOMPARE(menu.highlighted(), 0);
        QTest::mouseMove(&menu, menu.rowRect(1).center());
        QCOMPARE(menu.highlighted(), 1);
        QTRY_VERIFY(menu.submenu());
        // Opened by hovering, the submenu has no highlight yet, unlike one opened with Right,
        // which starts on its row 0.
        QCOMPARE(menu.submenu()->highlighted(), -1);
        // Back over another row, the submenu closes after a rest.
        QTest::mouseMove(&menu, menu.rowRect(2).center());
        QCOMPARE(menu.highlighted(), 2);
        QTRY_VERIFY(!menu.submenu());
    }

    // The highlight starts on "Two", row 4. It follows that title to another index; if the title
    // is gone, it stays at index 4 as long as a row that can be chosen is there, and otherwise it
    // is cleared.
    void newRowsKeepTheMenuOpenAndItsHighlight_data()
    {
        QTest::addColumn<QStringList>("titles"); // "-": a separator
        QTest::addColumn<int>("highlighted");
        QTest::newRow("the same rows") << QStringList{"Off", "-", "One", "-", "Two"} << 4;
        // Index 4 is now a separator and "Two" is at 5, so only a search by title gives the
        // expected result.
        QTest::newRow("a row came above") << QStringList{"New", "Off", "-", "One", "-", "Two"} << 5;
        QTest::newRow("renamed in place") << QStringList{"Off", "-", "One", "-", "Two ✓"} << 4;
        QTest::newRow("gone") << QStringList{"Off", "-", "One"} << -1;
        QTest::newRow("a separator in its place") << QStringList{"Off", "-", "One", "-", "-"} << -1;
    }

    void newRowsKeepTheMenuOpenAndItsHighlight()
    {
        QFETCH(QStringList, titles);
        QFETCH(int, highlighted);
        PopupMenu menu;
        menu.setRows(mixedRows());
        menu.popup(QPoint(20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        press(&menu, "Down Down");
        QCOMPARE(menu.highlighted(), 4);
        QSignalSpy hidden(&menu, &PopupMenu::aboutToHide);

        // Rows made from titles are all enabled, even "Off", and a separator stands where the
        // heading was. Only the place and title of "Two" matter here.
        QList<Row> rows;
        for (const QString& title : titles)
            rows.append(title == "-" ? Row::separator() : item(title));
        menu.setRows(rows);
        QCOMPARE(menu.highlighted(), highlighted);
        QVERIFY(menu.isVisible());
        QVERIFY(hidden.isEmpty());
        // QRect::bottom() is the last line inside the row, so adding 6 leaves five pixels below
        // it. The window's size may change a little later, hence the waiting compare.
        QTRY_COMPARE(menu.size().height(), menu.rowRect(int(rows.size()) - 1).bottom() + 6);
    }

    void anOpenSubmenuFollowsNewRows()
    {
        PopupMenu menu;
        menu.setRows(nestedRows());
        menu.popup(QPoint(20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // Leaves "More" highlighted in the menu and "Right", row 1, in its submenu.
        press(&menu, "Down Down Right Down");
        QList<Row> rows = nestedRows();
        // Moves "More" from 1 to 2 while its submenu is open. The submenu must stay with the row,
        // keep its own highlight and take in the third child.
        rows.prepend(item("Above"));
        rows[2].children.append(item("Further"));
        menu.setRows(rows);
        QVERIFY(menu.submenu());
        QCOMPARE(menu.highlighted(), 2);
        QCOMPARE(menu.submenu()->rows().size(), 3);
        QCOMPARE(menu.submenu()->highlighted(), 1);
        // The submenu starts five pixels above its row, the offset that submenuPlacement() uses,
        // and has to move down with the row that came above.
        QTRY_COMPARE(menu.submenu()->geometry().top(),
                     menu.geometry().top() + menu.rowRect(2).top() - 5);

        // The submenu's row turned into a command: the submenu closes, the menu stays.
        rows[2] = item("More");
        menu.setRows(rows);
        // Checked without waiting: the submenu must be gone when setRows() returns, though a row
        // with the same title is still at the same index.
        QVERIFY(!menu.submenu());
        QVERIFY(menu.isVisible());
    }

    void staysOnTheScreen_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QRect>("expected");
        const QSize menu(200, 300);
        QTest::newRow("room right and below") << menu << QPoint(100, 100) << QRect(100, 100, 200, 300);
        // 700 + 200 would pass the right edge at 800, so the menu ends at the point instead: 700 -
        // 200 = 500.
        QTest::newRow("right edge: to the left") << menu << QPoint(700, 100) << QRect(500, 100, 200, 300);
        QTest::newRow("bottom edge: above") << menu << QPoint(100, 500) << QRect(100, 200, 200, 300);
        QTest::newRow("bottom right corner") << menu << QPoint(799, 599) << QRect(599, 299, 200, 300);
        QTest::newRow("top left corner") << menu << QPoint(0, 0) << QRect(0, 0, 200, 300);
        // To the right it would end at 900 and to the left start at -100, so it is pushed against
        // the right edge: 800 - 500 = 300.
        QTest::newRow("fits on neither side: against the edge")
            << QSize(500, 300) << QPoint(400, 100) << QRect(300, 100, 500, 300);
        // The point lies below the usable area, which ends at 600. The menu ends at that edge, 600
        // - 300 = 300, and not at the point, which would give 350.
        QTest::newRow("opened in a panel's strip below: above the strip")
            << menu << QPoint(100, 650) << QRect(100, 300, 200, 300);
        QTest::newRow("opened in a panel's strip on the right: left of the strip")
            << menu << QPoint(850, 100) << QRect(600, 100, 200, 300);
        QTest::newRow("opened in a panel's strip above: below the strip")
            << menu << QPoint(100, -20) << QRect(100, 0, 200, 300);
        // 700 is more than the area's 600, so it starts at 0 and runs past the bottom, which keeps
        // the first rows in view.
        QTest::newRow("taller than the screen: from its top")
            << QSize(200, 700) << QPoint(100, 100) << QRect(100, 0, 200, 700);
    }

    void staysOnTheScreen()
    {
        QFETCH(QSize, size);
        QFETCH(QPoint, at);
        QFETCH(QRect, expected);
        // placement() works from its arguments alone, so no window or real screen is needed here.
        QCOMPARE(PopupMenu::placement(size, at, QRect(0, 0, 800, 600)), expected);
        // On a second screen to the right, the same.
        QCOMPARE(PopupMenu::placement(size, at + QPoint(800, 0), QRect(800, 0, 800, 600)),
                 expected.translated(800, 0));
    }

    // `row` is the parent row in screen coordinates, and the submenu starts five pixels above it.
    // The row at 50 gives 45, and the one at 0 would give -5 and is held at 0.
    void submenusStayOnTheScreen_data()
    {
        QTest::addColumn<QRect>("row");
        QTest::addColumn<QRect>("expected");
        const QSize sub(150, 100);
        QTest::newRow("to the right") << QRect(100, 50, 200, 24) << QRect(QPoint(297, 45), sub);
        // To the right it would end at 947, so it goes to the other side with the same overlap of
        // three pixels: 600 - 150 + 3 = 453.
        QTest::newRow("right edge: to the left") << QRect(600, 50, 200, 24) << QRect(QPoint(453, 45), sub);
        // 570 - 5 + 100 = 665 passes the bottom at 600, so it moves up to 600 - 100 = 500.
        QTest::newRow("bottom edge: moved up") << QRect(100, 570, 200, 24) << QRect(QPoint(297, 500), sub);
        QTest::newRow("top edge") << QRect(100, 0, 200, 24) << QRect(QPoint(297, 0), sub);
    }

    void submenusStayOnTheScreen()
    {
        QFETCH(QRect, row);
        QFETCH(QRect, expected);
        QCOMPARE(PopupMenu::submenuPlacement(QSize(150, 100), row, QRect(0, 0, 800, 600)), expected);
    }

    // Assistive technologies read the menu's name and each row as it is now.
    void accessibleNamesAndStates()
    {
        PopupMenu menu;
        menu.setTitle("Writing");
        QList<Row> rows = nestedRows();
        rows[0].shortcut = "Ctrl+O";
        rows[2].checked = true;
        rows.append(Row::separator());
        rows.append(item("Off", false));
        menu.setRows(rows);
        menu.popup(QPoint(20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&menu);
        QVERIFY(shown);
        QCOMPARE(shown->role(), QAccessible::PopupMenu);
        QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("Writing"));
        // Three nested rows, the separator and "Off". Separators count as children, so a child's
        // index is the row's index.
        QCOMPARE(shown->childCount(), 5);
        // Asks for the child anew on each call, so the checks below read the current rows.
        const auto row = [shown](int index) { return shown->child(index); };
        QCOMPARE(row(0)->text(QAccessible::Name), QStringLiteral("Open"));
        QCOMPARE(row(0)->text(QAccessible::Accelerator), QStringLiteral("Ctrl+O"));
        QCOMPARE(row(0)->role(), QAccessible::MenuItem);
        QVERIFY(row(1)->state().hasPopup);
        QVERIFY(row(2)->state().checked);
        QCOMPARE(row(3)->role(), QAccessible::Separator);
        QVERIFY(row(4)->state().disabled);
        QCOMPARE(shown->indexOfChild(row(4)), 4);

        press(&menu, "Down");
        QVERIFY(row(0)->state().focused);
        // New rows: the same interfaces read them.
        menu.setRows({item("Close")});
        QCOMPARE(shown->childCount(), 1);
        QCOMPARE(row(0)->text(QAccessible::Name), QStringLiteral("Close"));
        QVERIFY(row(0)->state().focused); // the highlight stays in its place
    }

    // A real menu at each corner of the real screen stays wholly on it.
    void popupUsesTheScreen()
    {
        // bottomRight() is the last pixel inside: (799, 599) on a free area of 800 by 600. A menu
        // flipped there ends one pixel before it, so the check below widens the menu's rectangle
        // by one.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        PopupMenu menu;
        menu.setRows(nestedRows());
        for (const QPoint& corner :
             {screen.topLeft(), screen.topRight(), screen.bottomLeft(), screen.bottomRight()}) {
            // From the second corner on the menu is still open, so popup() also has to move a menu
            // that is already showing.
            menu.popup(corner);
            // At the corner, or flipped to end beside it.
            QTRY_VERIFY(menu.geometry().adjusted(-1, -1, 1, 1).contains(corner));
            QVERIFY(screen.contains(menu.geometry()));
        }
        menu.dismiss();
    }
};

QTEST_MAIN(PopupMenuTest)
#include "PopupMenuTest.moc"
