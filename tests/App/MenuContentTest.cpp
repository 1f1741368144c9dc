/*
 * Checks the rows of the tray menu, first as data from MenuContent::rows() and then as the live
 * PopupMenu that shows them. A test fills a Setup and builds a Rig from it, which joins the real
 * engine, focus session, window titles and preferences to fakes and a clock moved by hand. It then
 * compares the rows as text, or runs a row's action and looks at what changed in the rig. rows()
 * shows a change at once, but the live menu catches up only when the event loop turns, so its
 * tests wait with the QTRY macros.
 */
#include "Pelorin/MenuContent.h"

#include "Pelorin/Core/FocusSession.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Shortcut.h"
#include "Pelorin/Core/WindowTitles.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/FakeAppWindows.h"
#include "Support/FakeRunningApps.h"
#include "Support/FakeSystemAppearance.h"
#include "Support/SteppedClock.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

using Row = MenuContent::Row;

namespace {

const RunningApps::App editor = makeRunningApp(10, "org.gnome.TextEditor", "Text Editor");

// With the default delay of 0 a requested switch happens at once; a positive delay leaves it
// pending until the clock has moved on, which the tests of the "Stay in" row need.
Mode makeMode(const QString& id, const QString& name, double entryDelay = 0)
{
    Mode mode;
    mode.id = id;
    mode.name = name;
    mode.symbol = QStringLiteral("pencil");
    mode.entryDelay = entryDelay;
    return mode;
}

// Modes "m1" … "mN" named "Mode 1" …
QList<Mode> numberedModes(int count)
{
    QList<Mode> modes;
    for (int i = 1; i <= count; ++i)
        modes.append(makeMode(QStringLiteral("m%1").arg(i), QStringLiteral("Mode %1").arg(i)));
    return modes;
}

// The defaults describe the plainest menu, so a test names only what differs. Designated
// initialisers must follow the order of declaration, so moving a field here breaks the tests that
// use them.
struct Setup {
    QList<Mode> modes = numberedModes(1);
    QString currentID = QStringLiteral("m1");
    int modifiers = Preferences::defaultModifiers;
    bool trusted = false;
    bool hasFront = false;
    std::optional<QString> title = std::nullopt;
};

// The menu over real parts on in-memory stores and fakes.
struct Rig {
    Defaults defaults{QString()};
    ModeStore store{true};
    SteppedClock clock;
    FakeSystemAppearance appearance;
    FakeRunningApps apps;
    FakeAppWindows windows;
    // Held by pointer because the constructor body must fill the stores before these are built.
    // Members are destroyed in reverse order, so the menu goes before the objects it was built on.
    std::unique_ptr<ModeEngine> engine;
    std::unique_ptr<FocusSession> focus;
    std::unique_ptr<WindowTitles> titles;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MenuContent> menu;
    // Panes in the order they were asked for; comparing the whole list also catches a pane opened
    // twice or out of turn.
    QList<SettingsPane> shownPanes;
    int editorOpened = 0;
    int quits = 0;

    // The callbacks capture `this`, so a rig must stay where it was built. `setup` is read only
    // during construction, so a temporary will do.
    explicit Rig(const Setup& setup)
    {
        for (const char* flag : {"sitesSeeded", "widgetsSeeded", "budgetsSeeded"})
            defaults.setBool(QString::fromLatin1(flag), true);
        // The current mode and the list of modes are stored before the engine is built on them, so
        // it starts in the mode the setup names.
        defaults.setString(QStringLiteral("currentModeID"), setup.currentID);
        store.save(setup.modes);
        engine = std::make_unique<ModeEngine>(store, defaults, clock);
        focus = std::make_unique<FocusSession>(defaults, clock);
        windows.setTrusted(setup.trusted);
        windows.setGrantsTrust(setup.trusted);
        apps.setApps({editor});
        // The window and its focus are set even when the app is not in front, so `hasFront` alone
        // decides whether there is a front app to show.
        windows.setWindows(editor.pid, {makeWindow(0x100, setup.title)});
        windows.setFocused(editor.pid, 0x100);
        if (setup.hasFront)
            apps.bringToFront(editor);
        titles = std::make_unique<WindowTitles>(apps, windows, clock);
        preferences = std::make_unique<Preferences>(defaults, appearance);
        preferences->setModeModifiers(setup.modifiers);
        menu = std::make_unique<MenuContent>(*engine, *focus, *titles, *preferences,
                                             [this](SettingsPane pane) { shownPanes.append(pane); });
        menu->onEditModes = [this] { ++editorOpened; };
        menu->onQuit = [this] { ++quits; };
    }

    // The row titled `title` (first level), which must exist.
    Row row(const QString& title) const
    {
        // The first match wins, so this can't tell modes of the same name apart. The row is
        // returned as a copy, so its action can be run even though that changes the menu's rows.
        for (const Row& row : menu->rows())
            if (row.title == title)
                return row;
        // qFatal ends the process, so a mistyped title stops the run here instead of calling an
        // empty action.
        qFatal("no row %s", qPrintable(title));
    }
};

// One line per row: "---" for a separator, "(text)" for disabled text, "Title [shortcut]", a
// disabled button with " (off)", a sub-menu as "Title > a | b".
QStringList render(const QList<Row>& rows)
{
    // Each row gives exactly one string, separators included, so positions and counts in the
    // result match those of the rows.
    QStringList lines;
    for (const Row& row : rows) {
        switch (row.kind) {
        case Row::Kind::separator:
            lines.append(QStringLiteral("---"));
            break;
        case Row::Kind::disabledText:
            lines.append(QLatin1Char('(') + row.title + QLatin1Char(')'));
            break;
        case Row::Kind::submenu: {
            // Children go through the same function, so they would show their own shortcuts and "
            // (off)" marks. The sub-menu's own shortcut or disabled state is not rendered.
            QStringList children = render(row.children);
            lines.append(row.title + QLatin1String(" > ") + children.join(QLatin1String(" | ")));
            break;
        }
        case Row::Kind::button:
            lines.append(row.title
                         + (row.shortcut
                                ? QLatin1String(" [") + row.shortcut->text() + QLatin1Char(']')
                                : QString())
                         + (row.enabled ? QString() : QStringLiteral(" (off)")));
            break;
        }
    }
    return lines;
}

// The texts of a menu's rows, separators left out: the title, a tab and the shortcut.
QStringList entryTexts(const PopupMenu* menu)
{
    // Leaving out separators shifts the positions: with two modes "Start Focus" is entry 2 here
    // but row 3 in menu->rows(). The enabled state is not shown either and has to be checked on
    // the row.
    QStringList texts;
    for (const PopupMenuRow& row : menu->rows()) {
        if (row.kind != PopupMenuRow::Kind::separator)
            texts.append(row.title + (row.shortcut.isEmpty() ? QString() : '\t' + row.shortcut));
    }
    return texts;
}

// The rows every menu ends with.
const QStringList tail{
    QStringLiteral("---"),
    QStringLiteral("Edit Modes…"),
    QStringLiteral("Widgets…"),
    QStringLiteral("Settings… [Ctrl+,]"),
    QStringLiteral("---"),
    QStringLiteral("About Pelorin"),
    QStringLiteral("Check for Updates… (off)"),
    QStringLiteral("Send Feedback…"),
    QStringLiteral("Quit Pelorin [Ctrl+Q]"),
};

// Expected while no focus session is on; during one, a plain "Stop Focus" button takes its place.
const QString startFocus = QStringLiteral("Start Focus > 25 minutes | 1 hour | Until I stop");

} // namespace

// Lets a Setup travel through QVariant, which addColumn and QFETCH rely on. The macro has to stand
// at global scope, outside the namespace above.
Q_DECLARE_METATYPE(Setup)

class MenuContentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Points QStandardPaths at test locations, away from the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void rows_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QStringList>("head"); // the rows before the common tail

        QTest::newRow("one mode, marked")
            << Setup{} << QStringList{"Mode 1 ✓ [Super+Alt+1]", "---", startFocus};
        QTest::newRow("stored Alt keys") << Setup{.modifiers = Shortcut::optionKey}
                                         << QStringList{"Mode 1 ✓ [Alt+1]", "---", startFocus};

        // Only the digits 1 to 9 serve as mode keys: i = 1 gives "Mode 1 ✓ [Super+Alt+1]", i = 9
        // gives "Mode 9 [Super+Alt+9]" and i = 10 just "Mode 10".
        QStringList ten;
        for (int i = 1; i <= 10; ++i)
            ten.append(
                QStringLiteral("Mode %1%2").arg(i).arg(i == 1 ? QString::fromUtf8(" ✓") : QString())
                + (i < 10 ? QStringLiteral(" [Super+Alt+%1]").arg(i) : QString()));
        ten << "---" << startFocus;
        QTest::newRow("ten modes: the tenth has no shortcut") << Setup{.modes = numberedModes(10)} << ten;

        QTest::newRow("mask 0: no shortcuts")
            << Setup{.modes = numberedModes(2), .currentID = "m2", .modifiers = 0} << QStringList{"Mode 1", "Mode 2 ✓", "---", startFocus};

        // A mark placed by name would land on the first "Work" or on both.
        QTest::newRow("same names: the mark follows the id")
            << Setup{.modes = {makeMode("a", "Work"), makeMode("b", "Work")}, .currentID = "b", .modifiers = 0}
            << QStringList{"Work", "Work ✓", "---", startFocus};

        // The base for the cases below, each a changed copy of an earlier one, so a change here
        // reaches them too.
        Setup trustedNoFront{.modifiers = 0, .trusted = true};
        QTest::newRow("trust, no front app")
            << trustedNoFront << QStringList{"Mode 1 ✓", "---", startFocus, "---", "(Reading window titles)"};

        Setup front = trustedNoFront;
        front.hasFront = true;
        QTest::newRow("front app without a title")
            << front << QStringList{"Mode 1 ✓", "---", startFocus, "---", "(Now: Text Editor)"};

        // The cut falls inside the run of b: all 40 a and the first 20 b remain. The app's name
        // and the dot are not counted in the 60.
        front.title = QString(40, 'a') + QString(60, 'b');
        QTest::newRow("a 100-character title is cut to 60")
            << front << QStringList{"Mode 1 ✓", "---", startFocus, "---",
                                    "(Now: Text Editor · " + QString(40, 'a') + QString(20, 'b') + ")"};

        // The app is still in front with its title; only the trust is gone, and the separator must
        // go along with the line.
        Setup untrusted = front;
        untrusted.trusted = false;
        QTest::newRow("no front line without trust") << untrusted << QStringList{"Mode 1 ✓", "---", startFocus};
    }

    void rows()
    {
        QFETCH(Setup, setup);
        QFETCH(QStringList, head);
        Rig rig(setup);
        QCOMPARE(render(rig.menu->rows()), head + tail);
    }

    void focusAndPendingRows()
    {
        // "Play" has a delay of 30 seconds and the clock stands still unless advanced, so the
        // switch stays pending for as long as the test needs it.
        Setup setup{.modes = {makeMode("a", "Write"), makeMode("b", "Play", 30)},
                    .currentID = "a",
                    .modifiers = 0,
                    .trusted = true};
        Rig rig(setup);
        rig.focus->start(std::nullopt);
        rig.engine->requestSwitch(rig.engine->modes().at(1));
        QVERIFY(rig.engine->pending());
        // The mask of 0 takes the shortcuts from the mode rows only; the focus row keeps its own.
        // The pending switch has a block to itself between separators.
        QCOMPARE(
            render(rig.menu->rows()),
            QStringList({"Write ✓", "Play", "---", "Stop Focus [Super+Alt+F]", "---",
                         "Stay in Write (cancel switch to Play)", "---", "(Reading window titles)"})
                + tail);

        // Choosing it keeps the current mode and takes the row away.
        rig.row(QStringLiteral("Stay in Write (cancel switch to Play)")).action();
        QVERIFY(!rig.engine->pending());
        QCOMPARE(rig.engine->current().id, QStringLiteral("a"));
        // 60 seconds is past the 30-second delay, so a switch that had only been hidden from the
        // menu would have happened by now.
        rig.clock.advance(60);
        QCOMPARE(rig.engine->current().id, QStringLiteral("a"));
        // The "Stay in" row was at 5, between separators at 4 and 6. With it and one separator
        // gone, the window title line moves up to 5.
        QCOMPARE(render(rig.menu->rows()).at(4), QStringLiteral("---"));
        QCOMPARE(render(rig.menu->rows()).at(5), QStringLiteral("(Reading window titles)"));

        rig.row(QStringLiteral("Stop Focus")).action();
        QVERIFY(!rig.focus->isOn());

        // A running pomodoro has its line under the focus rows, apart from the session.
        rig.menu->timerLine = [] { return QStringLiteral("Pomodoro: Work, 24:59 left"); };
        // No timer runs here: the line is whatever the function returns, and it shows although the
        // focus session is off.
        QCOMPARE(render(rig.menu->rows()).mid(2, 3),
                 QStringList({"---", startFocus, "(Pomodoro: Work, 24:59 left)"}));
    }

    void actions()
    {
        Rig rig(Setup{.modes = numberedModes(2)});
        rig.row(QStringLiteral("Mode 2")).action();
        QCOMPARE(rig.engine->current().id, QStringLiteral("m2"));

        // Taken as a copy before the session starts, since starting it replaces this row with
        // "Stop Focus". Child 0 is "25 minutes".
        const Row start = rig.row(QStringLiteral("Start Focus"));
        start.children.at(0).action();
        QVERIFY(rig.focus->isOn());
        QVERIFY(rig.focus->endsAt());
        // secsTo counts from the end back to now, hence the minus sign: 25 minutes are 1500
        // seconds.
        QCOMPARE(rig.focus->endsAt()->secsTo(rig.clock.now()), -1500);

        rig.row(QStringLiteral("Widgets…")).action();
        rig.row(QStringLiteral("Settings…")).action();
        rig.row(QStringLiteral("About Pelorin")).action();
        QCOMPARE(rig.shownPanes, (QList<SettingsPane>{SettingsPane::widgets, SettingsPane::general,
                                                      SettingsPane::about}));
        rig.row(QStringLiteral("Edit Modes…")).action();
        QCOMPARE(rig.editorOpened, 1);
        rig.row(QStringLiteral("Quit Pelorin")).action();
        QCOMPARE(rig.quits, 1);
    }

    void prefixKeepsWholeCharacters_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cut");
        // One character but two UTF-16 units, so a cut at 60 units after 59 x would leave half of
        // it. The expected result is 61 units long.
        const QString emoji = QStringLiteral("\U0001F600");
        // Two code points that are drawn as one flag. They count as one character, so the cut
        // keeps both and drops the "y" after them.
        const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
        QTest::newRow("short") << QStringLiteral("notes.txt") << QStringLiteral("notes.txt");
        QTest::newRow("exactly 60") << QString(60, 'x') << QString(60, 'x');
        QTest::newRow("emoji across the cut") << QString(59, 'x') + emoji + emoji << QString(59, 'x') + emoji;
        QTest::newRow("a flag counts once") << QString(59, 'x') + flag + "y" << QString(59, 'x') + flag;
        QTest::newRow("combining accent stays") << QString(59, 'x') + "e\u0301z" << QString(59, 'x') + "e\u0301";
    }

    void prefixKeepsWholeCharacters()
    {
        QFETCH(QString, title);
        QFETCH(QString, cut);
        // The limit counts characters as a reader sees them, not QChars, so the result may be
        // longer than 60 units.
        QCOMPARE(MenuContent::prefix(title, 60), cut);
    }

    // The menu follows the rows after a change, once the event loop turns.
    void menuFollowsTheRows()
    {
        Rig rig(Setup{.modes = numberedModes(2), .modifiers = 0});
        PopupMenu* menu = rig.menu->menu();
        QCOMPARE(entryTexts(menu).mid(0, 3), QStringList({"Mode 1 ✓", "Mode 2", "Start Focus"}));

        // choose() takes a position in menu->rows(), separators included. Here it equals the
        // entry's position, as the first separator comes after the modes.
        menu->choose(1); // "Mode 2", which rebuilds the rows
        QCOMPARE(rig.engine->current().id, QStringLiteral("m2"));
        QTRY_COMPARE(entryTexts(menu).mid(0, 2), QStringList({"Mode 1", "Mode 2 ✓"}));
        const QList<PopupMenuRow>& rows = menu->rows();
        // Exactly one sub-menu shows that the rebuild replaced the old rows and did not add to
        // them.
        QCOMPARE(std::count_if(rows.cbegin(), rows.cend(),
                               [](const PopupMenuRow& row) {
                                   return row.kind == PopupMenuRow::Kind::submenu;
                               }),
                 1);
        // Rows 0 and 1 are the modes and row 2 is the separator.
        QCOMPARE(rows.at(3).children.size(), FocusSession::lengths().size()); // Start Focus
        QCOMPARE(entryTexts(menu).last(), QStringLiteral("Quit Pelorin\tCtrl+Q"));
        // The last three rows are updates, feedback and quit, so this is the updates row.
        QVERIFY(!rows.at(rows.size() - 3).enabled); // Check for Updates…
    }

    // A tray menu that is open stays open while what it shows changes, shows the change, and
    // keeps its highlighted row.
    void anOpenMenuStaysOpenAndCurrent()
    {
        Setup setup{.modes = {makeMode("a", "Write"), makeMode("b", "Play", 30)},
                    .currentID = "a",
                    .trusted = true,
                    .hasFront = true,
                    .title = QStringLiteral("first.txt")};
        Rig rig(setup);
        PopupMenu* menu = rig.menu->menu();
        rig.menu->popup(QPoint(100, 100));
        // The keys below are sent to the menu's window, so it has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QVERIFY(entryTexts(menu).contains("Now: Text Editor · first.txt"));
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->highlighted(), 1); // "Play"

        // Counts every hide from here on, so it also catches a menu that closes and opens again
        // during an update, which isVisible() at the end would miss.
        QSignalSpy hidden(menu, &PopupMenu::aboutToHide);
        rig.windows.retitle(0x100, QStringLiteral("second.txt"));
        QTRY_VERIFY(entryTexts(menu).contains("Now: Text Editor · second.txt"));
        QCOMPARE(menu->highlighted(), 1);

        // Rows that come and go: the pending switch, the focus row turning from a sub-menu into
        // a button.
        rig.engine->requestSwitch(rig.engine->modes().at(1));
        rig.focus->start(std::nullopt);
        QTRY_VERIFY(entryTexts(menu).contains("Stay in Write (cancel switch to Play)"));
        QCOMPARE(
            entryTexts(menu).mid(0, 3),
            QStringList({"Write ✓\tSuper+Alt+1", "Play\tSuper+Alt+2", "Stop Focus\tSuper+Alt+F"}));
        // The text alone doesn't tell a button from a sub-menu, so the kind is checked as well.
        // Row 3 follows two modes and a separator.
        QCOMPARE(menu->rows().at(3).kind, PopupMenuRow::Kind::item); // Stop Focus

        // Undoes both changes and drops the mode shortcuts as well, so rows are removed, replaced
        // and reworded while the menu is open.
        rig.engine->cancelSwitch();
        rig.focus->stop();
        rig.preferences->setModeModifiers(0);
        QTRY_VERIFY(!entryTexts(menu).contains("Stay in Write (cancel switch to Play)"));
        QCOMPARE(entryTexts(menu).mid(0, 3), QStringList({"Write ✓", "Play", "Start Focus"}));
        // Compares the full row counts, as entryTexts would not show a separator left behind.
        QCOMPARE(render(rig.menu->rows()).size(), menu->rows().size());
        QCOMPARE(hidden.count(), 0);
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->highlighted(), 1);

        // The rows still do what they say: Return chooses the highlighted one and closes. Closed,
        // the menu goes (the key's own delivery may already have let it go); the next popup
        // makes it again.
        const QPointer<PopupMenu> closed(menu);
        // From here the menu may already be deleted, so it is reached only through `closed`, which
        // turns null by itself. The spy keeps its count either way.
        QTest::keyClick(menu, Qt::Key_Return);
        // "Play" has its 30-second delay, so choosing it leaves a pending switch and not a new
        // current mode.
        QCOMPARE(rig.engine->pending()->mode.id, QStringLiteral("b"));
        QVERIFY(!closed || !closed->isVisible());
        QCOMPARE(hidden.count(), 1);
        QTRY_VERIFY(!closed);
    }

    void keysTheRowsShowWorkWhileTheMenuIsOpen_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("done"); // what happened; "nothing": the menu stays open

        // Qt's Meta modifier is the key the menu calls Super, so this matches the default mode
        // shortcuts.
        const int superAlt = Qt::MetaModifier | Qt::AltModifier;
        QTest::newRow("Ctrl+Q quits") << int(Qt::Key_Q) << int(Qt::ControlModifier) << "quit";
        QTest::newRow("Ctrl+, opens the settings")
            << int(Qt::Key_Comma) << int(Qt::ControlModifier) << "settings";
        QTest::newRow("a mode key switches") << int(Qt::Key_2) << superAlt << "mode m2";
        QTest::newRow("the focus key stops the session")
            << int(Qt::Key_F) << superAlt << "focus off";
        // The modifiers must match exactly: one too many here, or one too few in the next case,
        // and the key does nothing.
        QTest::newRow("Ctrl+Shift+Q is another key")
            << int(Qt::Key_Q) << int(Qt::ControlModifier | Qt::ShiftModifier) << "nothing";
        QTest::newRow("Alt+2 is not the mode key")
            << int(Qt::Key_2) << int(Qt::AltModifier) << "nothing";
        QTest::newRow("the tenth mode has no key") << int(Qt::Key_0) << superAlt << "nothing";
    }

    void keysTheRowsShowWorkWhileTheMenuIsOpen()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, done);

        Rig rig(Setup{.modes = numberedModes(10)});
        // The focus key is only on show during a session, so one is started before the menu opens.
        rig.focus->start(std::nullopt);
        PopupMenu* menu = rig.menu->menu();
        QTRY_VERIFY(entryTexts(menu).contains("Stop Focus\tSuper+Alt+F"));
        rig.menu->popup(QPoint(100, 100));
        QVERIFY(QTest::qWaitForWindowExposed(menu));

        const QPointer<PopupMenu> shown(menu);
        QTest::keyClick(menu, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        // Collects what the key did, beyond the expected effect: a quit that also ended the
        // session would read "quit, focus off" and fail.
        QStringList happened;
        if (rig.quits > 0)
            happened.append("quit");
        if (rig.shownPanes == QList<SettingsPane>{SettingsPane::general})
            happened.append("settings");
        if (rig.engine->current().id != QStringLiteral("m1"))
            happened.append("mode " + rig.engine->current().id);
        if (!rig.focus->isOn())
            happened.append("focus off");
        QCOMPARE(happened.join(", "), done == "nothing" ? QString() : done);
        // A key that does a row's work closes the menu, as choosing the row would.
        QCOMPARE(shown && shown->isVisible(), done == "nothing");
        // Only the "nothing" cases still have the menu open here; it is closed before the rig
        // goes.
        if (shown)
            shown->dismiss();
    }
};

// The Q_OBJECT class is defined in a source file and not a header, so its moc output has to be
// included after it.
QTEST_MAIN(MenuContentTest)
#include "MenuContentTest.moc"
