// The objects behind the dock's stack tiles: a minimized window's tile, the Trash tile and the
// Downloads tile with its list.

#include "Pelorin/UI/Dock/DownloadsTileModel.h"
#include "Pelorin/UI/Dock/MinimizedTileModel.h"
#include "Pelorin/UI/Dock/TrashTileModel.h"

#include "Support/DockRig.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using Entry = DownloadsFolder::Entry;
using State = DownloadsTileModel::State;

namespace {

// Rows without an action come out in brackets, so one comparison of strings checks the wording,
// the order and which rows can be chosen: the heading "Shopping list" gives "(Shopping list)",
// while "Show Window" stays bare.
QStringList titles(const QList<StackTilePart::MenuRow>& rows)
{
    QStringList titles;
    for (const StackTilePart::MenuRow& row : rows)
        titles.append(row.action ? row.title : QLatin1Char('(') + row.title + QLatin1Char(')'));
    return titles;
}

// Two apps with minimized windows: "notes" (installed as "Notes.app") and "ghost" (no entry).
struct MinimizedRig : DockRig {
    // Both windows are in place before minimizedWindows is enabled, so its two items can be used
    // as soon as the rig is built, without running the event loop. The numbers 10 and 20 tie each
    // window to its app.
    MinimizedRig()
        : DockRig({}, {"notes"}, {makeRunningApp(10, "notes"), makeRunningApp(20, "ghost")},
                  {{"notes", "Notes.app"}})
    {
        platform.appWindows.setWindows(10, {makeWindow(0xA, "Shopping list", true)});
        platform.appWindows.setWindows(20, {makeWindow(0xB, "Draft", true)});
        minimizedWindows.setIsEnabled(true);
    }

    // The ids are given out by minimizedWindows, so a test looks them up by app. The first match
    // is enough, as each app here has one window. An empty string means that the app has no item,
    // which is how minimizedTileRestores sees that the tile has gone.
    QString keyOf(const QString& bundleID) const
    {
        for (const MinimizedWindows::Item& item : minimizedWindows.items()) {
            if (item.bundleID == bundleID)
                return QString::number(item.id);
        }
        return {};
    }
};

// An entry with no date given keeps an empty optional, which is the case of a row without a date
// line. The URL is built from the same name, so entry("a.pdf") points to /home/u/Downloads/a.pdf,
// and no such file has to exist.
Entry entry(const QString& name, std::optional<QDateTime> added = std::nullopt)
{
    return Entry{QUrl::fromLocalFile(QStringLiteral("/home/u/Downloads/") + name), name, added,
                 QStringLiteral("text-plain"), QStringLiteral("text-x-generic")};
}

// The Downloads tile over a folder whose reading the test answers.
struct DownloadsRig : DockRig {
    // An empty list is a folder that was read and holds nothing; no list at all is a folder that
    // could not be read. A test sets this before click(), because the reader returns whatever is
    // here when it runs.
    std::optional<QList<Entry>> folder = QList<Entry>{};
    int reads = 0;
    // Declared after folder and reads, which its reader uses through the captured pointer: they
    // are built before the tile and outlive it.
    DownloadsTileModel tile{parts(), [this] {
                                ++reads;
                                return folder;
                            }};

    // Waits until the reading of this opening has come back.
    bool settled()
    {
        // Returns as soon as the state leaves reading, or false after five seconds. It belongs
        // after a click that opens the list: in any other state it returns true at once and has
        // waited for nothing.
        return QTest::qWaitFor([&] { return tile.state() != State::reading; }, 5000);
    }
};

} // namespace

// Each test builds its own rig, so no state passes from one to the next. A slot ending in _data
// fills the table for the slot of the same name, which then runs once for each row.
class StackTilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots, so that the standard paths for settings and data already
    // lead to test locations when the first rig is built.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Only a trailing ".app" goes; no name at all gives the app's id.
    void displayName_data()
    {
        // Optional, so that an empty name and an unknown one are separate inputs, though both end
        // in the app's id.
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << std::optional<QString>("Notes") << "Notes";
        QTest::newRow("trailing .app") << std::optional<QString>("Notes.app") << "Notes";
        QTest::newRow(".app in the middle")
            << std::optional<QString>("My.app Builder") << "My.app Builder";
        // One suffix is removed and the result is not looked at again: "Odd.app.app" gives
        // "Odd.app", not "Odd".
        QTest::newRow("only once") << std::optional<QString>("Odd.app.app") << "Odd.app";
        // Taking the suffix off would leave an empty name, so here it stays.
        QTest::newRow("nothing but .app") << std::optional<QString>(".app") << ".app";
        QTest::newRow("empty") << std::optional<QString>("") << "org.example.notes";
        QTest::newRow("unknown") << std::optional<QString>() << "org.example.notes";
    }
    void displayName()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, shown);
        QCOMPARE(MinimizedTileModel::displayName(name, QStringLiteral("org.example.notes")), shown);
    }

    void minimizedTileNamesTheWindow()
    {
        MinimizedRig rig;
        QCOMPARE(rig.minimizedWindows.items().size(), 2);

        MinimizedTileModel notes(rig.parts(), rig.keyOf("notes"));
        QCOMPARE(notes.toolTip(), QStringLiteral("Shopping list"));
        QCOMPARE(notes.accessibleName(), QStringLiteral("Notes window, minimized: Shopping list"));
        // The window's title is a heading and cannot be chosen; the only command is at index 1,
        // where minimizedTileRestores picks it up.
        QCOMPARE(titles(notes.menuRows()), QStringList({"(Shopping list)", "Show Window"}));

        // Its app can't be found: no icon, and the label starts with the app's id.
        MinimizedTileModel ghost(rig.parts(), rig.keyOf("ghost"));
        QVERIFY(!ghost.hasIcon());
        QCOMPARE(ghost.accessibleName(), QStringLiteral("ghost window, minimized: Draft"));
    }

    // A click and "Show Window" both bring the window back, and its tile goes at once.
    void minimizedTileRestores_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("click") << false;
        QTest::newRow("menu") << true;
    }
    void minimizedTileRestores()
    {
        QFETCH(bool, fromMenu);
        MinimizedRig rig;
        MinimizedTileModel notes(rig.parts(), rig.keyOf("notes"));
        QSignalSpy changed(&notes, &MinimizedTileModel::changed);
        // Row 0 is the heading, which has no action to call, so the menu's way goes through row 1.
        if (fromMenu)
            notes.menuRows().at(1).action();
        else
            notes.restore();
        QCOMPARE(rig.platform.appWindows.restored(), QList<AppWindows::WindowRef>({0xA}));
        // Nothing is waited for between the restore and these checks: the item has to leave within
        // the call itself. Only the window of "notes" was restored, so of the two items the one of
        // "ghost" remains.
        QCOMPARE(rig.keyOf("notes"), QString());
        QCOMPARE(rig.minimizedWindows.items().size(), 1);
        QVERIFY(!changed.isEmpty());
        // The tile's model outlives its item. It must then report that it has none, and have told
        // its listeners so.
        QVERIFY(!notes.item());
    }

    void trashTileFollowsTheTrash()
    {
        DockRig rig;
        rig.trash.setIsEnabled(true);
        TrashTileModel tile(rig.parts());
        QSignalSpy changed(&tile, &TrashTileModel::isFullChanged);
        QVERIFY(rig.platform.trashFolder.answerCount(0));
        QCOMPARE(tile.accessibleName(), QStringLiteral("Trash, empty"));
        QCOMPARE(tile.iconName(), QStringLiteral("user-trash"));

        // A reported change leads to a new count, and the tile turns full only once that count is
        // answered.
        rig.platform.trashFolder.reportChange();
        QVERIFY(rig.platform.trashFolder.answerCount(3));
        // The spy was there before the first answer, so a single signal means that the count of 0
        // announced nothing, being the state the tile started in, and only the step to 3 did.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(tile.accessibleName(), QStringLiteral("Trash, has items"));
        QCOMPARE(tile.iconName(), QStringLiteral("user-trash-full"));

        // Both entries are always there; "Open" does what a click does.
        QCOMPARE(titles(tile.menuRows()), QStringList({"Open", "Empty Trash…"}));
        tile.menuRows().at(0).action();
        tile.open();
        QCOMPARE(rig.platform.trashFolder.opens, 2);
    }

    // Local files go to the Trash and make the drop count; anything else is left alone.
    void trashTileDrop_data()
    {
        QTest::addColumn<QList<QUrl>>("dropped");
        QTest::addColumn<QList<QUrl>>("trashed");
        const QUrl a = QUrl::fromLocalFile("/tmp/a.txt");
        const QUrl b = QUrl::fromLocalFile("/tmp/b c.txt");
        const QUrl web(QStringLiteral("https://example.com/a.txt"));
        // The link is left out without spoiling the rest of the drop, and the files keep their
        // order: {a, web, b} becomes {a, b}.
        QTest::newRow("two files and a link") << QList<QUrl>{a, web, b} << QList<QUrl>{a, b};
        QTest::newRow("links only") << QList<QUrl>{web} << QList<QUrl>{};
        QTest::newRow("nothing") << QList<QUrl>{} << QList<QUrl>{};
    }
    void trashTileDrop()
    {
        QFETCH(QList<QUrl>, dropped);
        QFETCH(QList<QUrl>, trashed);
        DockRig rig;
        TrashTileModel tile(rig.parts());
        // accepts() and drop() have to agree: one local file among the URLs is enough for both,
        // while links alone or an empty list get false from both.
        QCOMPARE(tile.accepts(dropped), !trashed.isEmpty());
        QCOMPARE(tile.drop(dropped), !trashed.isEmpty());
        // Each inner list is one move. Two files go together as {{a, b}}, and a refused drop makes
        // no move at all, rather than a move of an empty list.
        QCOMPARE(rig.platform.trashFolder.moved,
                 trashed.isEmpty() ? QList<QList<QUrl>>{} : QList<QList<QUrl>>{trashed});
        if (!trashed.isEmpty()) {
            // The answer carries the number of files moved, 2 in the first row. The Trash must
            // count as full straight after it, without this test answering a folder count.
            QVERIFY(rig.platform.trashFolder.answerMove(int(trashed.size())));
            QVERIFY(rig.trash.isFull());
            QVERIFY(tile.isFull());
        }
    }

    // An opening reads the folder afresh and shows the header alone meanwhile, then the rows,
    // or why there are none.
    void downloadsListStates_data()
    {
        QTest::addColumn<std::optional<QList<Entry>>>("folder");
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("body");
        QTest::newRow("listed") << std::optional<QList<Entry>>(QList<Entry>{entry("a.pdf")})
                                << State::listed << QString();
        QTest::newRow("empty") << std::optional<QList<Entry>>(QList<Entry>{}) << State::empty
                               << "Nothing downloaded yet.";
        QTest::newRow("unreadable")
            << std::optional<QList<Entry>>() << State::denied
            << "Pelorin isn't allowed to see your Downloads folder. Allow it in your file "
               "manager → Properties → Permissions.";
    }
    void downloadsListStates()
    {
        QFETCH(std::optional<QList<Entry>>, folder);
        QFETCH(State, state);
        QFETCH(QString, body);
        DownloadsRig rig;
        rig.folder = folder;
        rig.tile.click();
        QVERIFY(rig.tile.showing());
        // Checked before the event loop runs again: the list opens in the reading state, and the
        // result arrives later, even though the test has its answer ready.
        QCOMPARE(rig.tile.state(), State::reading);
        QVERIFY(rig.tile.rows().isEmpty());
        QVERIFY(rig.tile.bodyText().isEmpty());
        QVERIFY(rig.settled());
        QCOMPARE(rig.tile.state(), state);
        QCOMPARE(rig.tile.bodyText(), body);
        QCOMPARE(rig.tile.rows().size(), folder ? folder->size() : 0);
    }

    void downloadsRows()
    {
        DownloadsRig rig;
        // The entry's date is taken from the rig's clock, the one the tile reads too, so 7200
        // seconds earlier is "2 hours ago" however slowly the test runs.
        const QDateTime now = rig.platform.clock.now();
        rig.folder = QList<Entry>{entry("report.pdf", now.addSecs(-2 * 3600)), entry("old.zip")};
        rig.tile.click();
        QVERIFY(rig.settled());
        const QVariantList rows = rig.tile.rows();
        QCOMPARE(rows.size(), 2);
        const QVariantMap first = rows.at(0).toMap();
        QCOMPARE(first.value("name").toString(), QStringLiteral("report.pdf"));
        QCOMPARE(first.value("dateText").toString(), QStringLiteral("2 hours ago"));
        // No date: no date line.
        QCOMPARE(rows.at(1).toMap().value("dateText").toString(), QString());

        // A row opens its entry and closes the list.
        rig.tile.openEntry(1);
        // The argument is the row's index, so 1 opens "old.zip", the second entry of the folder.
        QCOMPARE(rig.platform.urlOpener.opened, QList<QUrl>({rig.folder->at(1).url}));
        QVERIFY(!rig.tile.showing());
    }

    // A click on the open tile closes the list; the next opens and reads it again. A click that
    // comes just after the list closed by itself was the press that closed it.
    void downloadsTileClicks()
    {
        DownloadsRig rig;
        QSignalSpy showing(&rig.tile, &DownloadsTileModel::showingChanged);
        rig.tile.click();
        QVERIFY(rig.settled());
        rig.tile.click();
        QVERIFY(!rig.tile.showing());
        rig.tile.click();
        QVERIFY(rig.tile.showing());
        QVERIFY(rig.settled());
        // Two openings make two readings; the click that closed the list read nothing.
        QCOMPARE(rig.reads, 2);
        // Open, close, open: one signal for each change.
        QCOMPARE(showing.size(), 3);

        rig.tile.dismissed();
        QVERIFY(!rig.tile.showing());
        // The rig's clock is moved by hand, so no real time has to pass. A tenth of a second lies
        // within dismissGrace, and the click that follows is swallowed.
        rig.platform.clock.advance(0.1);
        rig.tile.click();
        QVERIFY(!rig.tile.showing());
        // The swallowed click uses up the grace: the clock has not moved since, yet this click
        // opens the list.
        rig.tile.click();
        QVERIFY(rig.tile.showing());

        rig.tile.dismissed();
        // Written in terms of dismissGrace, so that it stays just past the limit if that value
        // changes. Now the first click opens the list.
        rig.platform.clock.advance(DownloadsTileModel::dismissGrace + 0.1);
        rig.tile.click();
        QVERIFY(rig.tile.showing());
    }

    // The header's button opens the folder and closes the list; the tile's menu opens it and
    // leaves the list as it was.
    void downloadsOpenFolder()
    {
        DownloadsRig rig;
        const QUrl folder = QUrl::fromLocalFile(DownloadsFolder::location());
        QCOMPARE(titles(rig.tile.menuRows()), QStringList({"Open Downloads"}));
        rig.tile.click();
        rig.tile.menuRows().at(0).action();
        QVERIFY(rig.tile.showing());
        rig.tile.openInFileManager();
        QVERIFY(!rig.tile.showing());
        // The folder was opened twice, once by the menu row and once by the header's button; only
        // the second closed the list.
        QCOMPARE(rig.platform.urlOpener.opened, QList<QUrl>({folder, folder}));
    }

    // A reading that comes back after its list closed shows nothing.
    void lateReadingIsDropped()
    {
        DownloadsRig rig;
        rig.folder = QList<Entry>{entry("a")};
        rig.tile.click();
        // The second click follows with no event loop in between, so the list is closed before its
        // reading can be delivered.
        rig.tile.click();
        // Gives the reading time to arrive. Without this wait the checks below would pass even if
        // a late result were taken in.
        QTest::qWait(100);
        QCOMPARE(rig.tile.state(), State::reading);
        QVERIFY(rig.tile.rows().isEmpty());
    }

    void relativeDate_data()
    {
        // Positive values lie in the past and negative ones in the future: -300 gives "in 5
        // minutes".
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("now") << qint64(0) << "now";
        QTest::newRow("seconds") << qint64(30) << "30 seconds ago";
        QTest::newRow("a minute") << qint64(60) << "1 minute ago";
        QTest::newRow("hours") << qint64(2 * 3600) << "2 hours ago";
        // 30 hours before 18:00 is noon on the day before.
        QTest::newRow("yesterday") << qint64(30 * 3600) << "yesterday";
        QTest::newRow("days") << qint64(3 * 86400) << "3 days ago";
        QTest::newRow("last week") << qint64(8 * 86400) << "last week";
        // Units are cut down, not rounded: 20 days are two weeks and six days, and give "2 weeks
        // ago". In the same way 100 days give 3 months and 400 days "last year".
        QTest::newRow("weeks") << qint64(20 * 86400) << "2 weeks ago";
        QTest::newRow("months") << qint64(100 * 86400) << "3 months ago";
        QTest::newRow("last year") << qint64(400 * 86400) << "last year";
        QTest::newRow("future") << qint64(-5 * 60) << "in 5 minutes";
    }
    void relativeDate()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        // A fixed moment, so that the steps between days, months and years don't depend on when
        // the test runs.
        const QDateTime now(QDate(2026, 6, 15), QTime(18, 0));
        QCOMPARE(DownloadsTileModel::relativeDate(now.addSecs(-secondsAgo), now), text);
    }
};

// The class is declared in this source file, so the code moc generates for it has to be included
// here; without it the test would not link.
QTEST_MAIN(StackTilesTest)
#include "StackTilesTest.moc"
