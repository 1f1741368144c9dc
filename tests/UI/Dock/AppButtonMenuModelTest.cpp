#include "Pelorin/UI/Dock/AppButtonMenuModel.h"

#include "Support/DockRig.h"

#include <QStandardPaths>
#include <QTest>

namespace {

using Row = AppButtonMenuModel::Row;

Mode makeMode(const QString& id, const QStringList& apps, Tint tint = Tint::blue)
{
    Mode mode;
    mode.id = id;
    mode.name = id.toUpper();
    mode.symbol = QStringLiteral("star");
    mode.tint = tint;
    mode.apps = apps;
    return mode;
}

// Each row as "title" ("-" for a divider, "title >" for a submenu, "(title)" when disabled).
QStringList titles(const QList<Row>& rows)
{
    QStringList titles;
    for (const Row& row : rows) {
        QString title = row.kind == Row::Kind::separator ? QStringLiteral("-") : row.title;
        if (row.kind == Row::Kind::submenu)
            title += QStringLiteral(" >");
        if (!row.enabled)
            title = QLatin1Char('(') + title + QLatin1Char(')');
        titles.append(title);
    }
    return titles;
}

const Row* find(const QList<Row>& rows, const QString& title)
{
    for (const Row& row : rows) {
        if (row.title == title)
            return &row;
        if (const Row* child = find(row.children, title))
            return child;
    }
    return nullptr;
}

// Two modes, Writing [term editor files] and Social [chat], the editor running with two titled
// windows.
struct Rig : DockRig {
    Rig()
        : DockRig({makeMode("writing", {"term", "editor", "files"}, Tint::amber),
                   makeMode("social", {"chat"}, Tint::coral)},
                  {"term", "editor", "files", "chat", "web"},
                  {makeRunningApp(40, "editor", "Editor")}, {{"editor", "Text & Code"}})
    {
        platform.appWindows.setWindows(
            40,
            {AppWindows::Window{7, QStringLiteral("notes.txt"), false, {}},
             AppWindows::Window{8, std::nullopt, false, {}},
             AppWindows::Window{9, QStringLiteral("plan.txt"), true, {}}});
    }

    QList<Row> rows(const QString& bundleID, bool inMode = true)
    {
        return AppButtonMenuModel(parts(), bundleID, inMode).rows();
    }
    // Runs the row titled `title` of the app's menu, and gives the undo offer's text.
    QString choose(const QString& bundleID, const QString& title, bool inMode = true)
    {
        const QList<Row> all = rows(bundleID, inMode);
        const Row* row = find(all, title);
        if (!row || !row->action)
            return QStringLiteral("no row ") + title;
        row->action();
        return undo.offer() ? undo.offer()->text : QString();
    }
    void runUndo()
    {
        if (undo.undo)
            undo.undo();
        undo.dismiss();
    }
    QStringList apps(const QString& modeID) const { return engine.modeWithID(modeID)->apps; }
};

} // namespace

class AppButtonMenuModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void listsWhatTheAppCanDo()
    {
        Rig rig;
        // Running, with windows: one row per titled window, minimized ones marked.
        const QList<Row> editor = rig.rows("editor");
        QCOMPARE(titles(editor),
                 (QStringList{"notes.txt", "plan.txt", "-", "Show All Windows", "Hide", "Quit",
                              "Show in File Manager", "-", "Move to >", "Remove from WRITING"}));
        QCOMPARE(editor.at(0).symbol, QStringLiteral("macwindow"));
        QCOMPARE(editor.at(1).symbol, QStringLiteral("minus.circle"));
        QCOMPARE(find(editor, "Quit")->alternateTitle, QStringLiteral("Force Quit"));
        QCOMPARE(titles(find(editor, "Move to")->children), QStringList{"SOCIAL"});

        // Not running: Open in place of the windows and the running app's rows.
        QCOMPARE(
            titles(rig.rows("term")),
            (QStringList{"Open", "Show in File Manager", "-", "Move to >", "Remove from WRITING"}));
        // Outside the current mode.
        QCOMPARE(titles(rig.rows("web", false)),
                 (QStringList{"Open", "Show in File Manager", "-", "Add to WRITING"}));
        // Not installed: nothing to open or show.
        QCOMPARE(titles(rig.rows("gone", false)),
                 (QStringList{"(Open)", "(Show in File Manager)", "-", "Add to WRITING"}));

        // Windows that can't be read: no window rows and no divider before the app's rows.
        rig.platform.appWindows.setTrusted(false);
        QCOMPARE(titles(rig.rows("editor")).first(), QStringLiteral("Show All Windows"));

        // A single mode: nowhere to move to.
        rig.engine.replaceModes({makeMode("only", {"term"})});
        QCOMPARE(titles(rig.rows("term")).mid(3), (QStringList{"(Move to >)", "Remove from ONLY"}));
    }

    void actsOnTheApp()
    {
        Rig rig;
        QList<Row> rows = rig.rows("editor");
        // A window row brings that window up, then its app to the front.
        find(rows, "plan.txt")->action();
        QCOMPARE(rig.platform.appWindows.restored(), QList<AppWindows::WindowRef>{9});
        QCOMPARE(rig.platform.runningApps.requests(),
                 (QList<FakeRunningApps::Request>{{"activate", 40}}));
        rig.platform.runningApps.clearRequests();

        find(rows, "Quit")->action();
        find(rows, "Quit")->alternateAction();
        find(rows, "Hide")->action();
        QCOMPARE(rig.platform.runningApps.requests(),
                 (QList<FakeRunningApps::Request>{
                     {"terminate", 40}, {"forceTerminate", 40}, {"hide", 40}}));

        // The app has quit by the time a row of an older menu runs: nothing happens.
        rig.platform.runningApps.setApps({});
        rig.platform.runningApps.clearRequests();
        find(rows, "Quit")->action();
        find(rows, "notes.txt")->action();
        QCOMPARE(rig.platform.runningApps.requests(), QList<FakeRunningApps::Request>{});

        rows = rig.rows("term");
        find(rows, "Open")->action();
        find(rows, "Show in File Manager")->action();
        QCOMPARE(rig.opened, QStringList{"term"});
        QCOMPARE(rig.platform.appDirectory.revealed().size(), 1);
    }

    void editsTheModesAndOffersTheUndo()
    {
        Rig rig;
        // Remove, then undo: back at its old place; the offer has the app's shown name.
        QCOMPARE(rig.choose("editor", "Remove from WRITING"),
                 QStringLiteral("Removed Text & Code from WRITING"));
        QCOMPARE(rig.apps("writing"), (QStringList{"term", "files"}));
        QCOMPARE(rig.undo.offer()->color, Tint(Tint::amber).color());
        rig.runUndo();
        QCOMPARE(rig.apps("writing"), (QStringList{"term", "editor", "files"}));

        // Move, then undo: out of the target again, back in the source.
        QCOMPARE(rig.choose("editor", "SOCIAL"), QStringLiteral("Moved Text & Code to SOCIAL"));
        QCOMPARE(rig.apps("writing"), (QStringList{"term", "files"}));
        QCOMPARE(rig.apps("social"), (QStringList{"chat", "editor"}));
        rig.runUndo();
        QCOMPARE(rig.apps("writing"), (QStringList{"term", "editor", "files"}));
        QCOMPARE(rig.apps("social"), QStringList{"chat"});

        // Add, then undo.
        QCOMPARE(rig.choose("web", "Add to WRITING", false),
                 QStringLiteral("Added web to WRITING"));
        QCOMPARE(rig.apps("writing"), (QStringList{"term", "editor", "files", "web"}));
        rig.runUndo();
        QCOMPARE(rig.apps("writing"), (QStringList{"term", "editor", "files"}));
    }

    void undoRestoresWithoutDuplicatesOrLosses()
    {
        {
            // Moved to a mode that already held it: the target keeps it.
            Rig rig;
            rig.engine.addApp("term", *rig.engine.modeWithID("social"));
            rig.choose("term", "SOCIAL");
            rig.runUndo();
            QCOMPARE(rig.apps("social"), (QStringList{"chat", "term"}));
            QCOMPARE(rig.apps("writing"), (QStringList{"term", "editor", "files"}));
        }
        {
            // Re-added another way before the undo: not twice.
            Rig rig;
            rig.choose("editor", "Remove from WRITING");
            rig.engine.addApp("editor", *rig.engine.modeWithID("writing"));
            rig.runUndo();
            QCOMPARE(rig.apps("writing"), (QStringList{"term", "files", "editor"}));
        }
        {
            // The list got shorter than the old place: appended.
            Rig rig;
            rig.choose("files", "Remove from WRITING");
            rig.engine.removeApp("term", *rig.engine.modeWithID("writing"));
            rig.engine.removeApp("editor", *rig.engine.modeWithID("writing"));
            rig.runUndo();
            QCOMPARE(rig.apps("writing"), QStringList{"files"});
        }
        {
            // The mode was deleted meanwhile: nothing comes back, the target still loses it.
            Rig rig;
            rig.choose("editor", "SOCIAL");
            rig.engine.deleteMode(*rig.engine.modeWithID("writing"));
            rig.runUndo();
            QVERIFY(!rig.engine.modeWithID("writing"));
            QCOMPARE(rig.apps("social"), QStringList{"chat"});
        }
        {
            // Two edits: only the second is undone.
            Rig rig;
            rig.choose("term", "Remove from WRITING");
            rig.choose("files", "Remove from WRITING");
            rig.runUndo();
            QCOMPARE(rig.apps("writing"), (QStringList{"editor", "files"}));
        }
        {
            // The offer went after its time: nothing left to undo.
            Rig rig;
            rig.choose("term", "Remove from WRITING");
            rig.platform.clock.advance(DockUndo::hideDelay + 0.1);
            QVERIFY(!rig.undo.offer());
            QVERIFY(!rig.undo.undo);
        }
    }

    void showsOutsideTextLiterally_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("entry");
        QTest::newRow("ampersand, no mnemonic") << "Tom & Jerry"
                                                << "Tom & Jerry";
        QTest::newRow("tab") << "a\tb"
                             << "a b";
        QTest::newRow("line break") << "a\nb\r\u2028c"
                                    << "a b  c";
    }

    void showsOutsideTextLiterally()
    {
        QFETCH(QString, title);
        QFETCH(QString, entry);
        QCOMPARE(AppButtonMenuModel::entryText(title), entry);
    }

    void altTurnsQuitIntoForceQuit()
    {
        Rig rig;
        rig.platform.appWindows.setWindows(
            40, {AppWindows::Window{7, QStringLiteral("R&D notes"), false, {}}});
        AppButtonMenuModel model(rig.parts(), "editor", true);
        model.popup(QPoint(100, 100));
        PopupMenu* menu = model.menu();
        QVERIFY(menu);
        const auto shown = [&model] {
            QStringList texts;
            for (int i = 0; i < model.menu()->rows().size(); ++i)
                texts.append(model.menu()->shownTitle(i));
            return texts;
        };
        QCOMPARE(shown().mid(0, 5),
                 (QStringList{"R&D notes", QString(), "Show All Windows", "Hide", "Quit"}));

        // Held, Alt shows Force Quit; let go, Quit again.
        QTest::keyPress(menu, Qt::Key_Alt, Qt::AltModifier);
        QVERIFY(menu->isVisible());
        QCOMPARE(shown().at(4), QStringLiteral("Force Quit"));
        QTest::keyRelease(menu, Qt::Key_Alt);
        QCOMPARE(shown().at(4), QStringLiteral("Quit"));
        QTest::keyPress(menu, Qt::Key_Alt, Qt::AltModifier);
        menu->choose(4);
        QVERIFY(!menu->isVisible());
        QTest::keyRelease(menu, Qt::Key_Alt); // the closed menu is still there until the loop turns
        QTRY_COMPARE(rig.platform.runningApps.requests(),
                     (QList<FakeRunningApps::Request>{{"forceTerminate", 40}}));
        // A menu goes once it closes.
        QTRY_VERIFY(!model.menu());

        // A menu that opens while Alt is up shows Quit, also after Alt went down and up again.
        model.popup(QPoint(100, 100));
        QCOMPARE(shown().at(4), QStringLiteral("Quit"));
        QTest::keyPress(model.menu(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(model.menu(), Qt::Key_Alt);
        QCOMPARE(shown().at(4), QStringLiteral("Quit"));
        rig.platform.runningApps.clearRequests();
        model.menu()->choose(4);
        QTRY_COMPARE(rig.platform.runningApps.requests(),
                     (QList<FakeRunningApps::Request>{{"terminate", 40}}));
        QTRY_VERIFY(!model.menu());
    }
};

QTEST_MAIN(AppButtonMenuModelTest)
#include "AppButtonMenuModelTest.moc"
