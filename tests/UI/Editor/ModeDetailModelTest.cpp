/*
 * Drives ModeDetailModel, the form that edits a single mode, and checks both what the form shows
 * and what gets stored. Most tests build a fresh Rig, whose base supplies the engine, the
 * workspace and the app directory, call a setter on the form and compare its getters with the
 * engine's copy or the saved one. The rig's edits counter tells calls that write from calls that
 * don't. Static helpers such as domain() and droppedApps() run from data tables without a rig.
 */
#include "Pelorin/UI/Editor/ModeDetailModel.h"

#include "Support/ModeEditorRig.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// The missing ids "gone" and "lost" stand between installed ones, at positions 1 and 3. Row
// numbers on the form therefore differ from stored positions, and a move or removal that
// mishandles missing apps changes the list.
Mode work()
{
    Mode mode = ModeEditorRig::make("work", "Work", {"gimp", "gone", "inkscape", "lost", "krita"});
    mode.sites = {"github.com"};
    // The widgets test counts on this order for its row numbers and on the timer being small, size
    // 0.
    mode.widgets = {{DockWidget::timer, WidgetSize::small},
                    {DockWidget::clock, WidgetSize::medium}};
    return mode;
}

// Work and Play; three of Work's five apps are installed, and one more app.
struct Rig : ModeEditorRig {
    // The base is constructed before the form member, so engine and workspace can already be
    // dereferenced in the initialiser.
    Rig()
        : ModeEditorRig(
            {work(), make("play", "Play")},
            {{"gimp", "GIMP"}, {"inkscape", "Inkscape"}, {"krita", "Krita"}, {"xterm", "XTerm"}}),
          form(*engine, *workspace, "work")
    {
    }
    // Dereferences the lookup unchecked, so "work" has to exist in the engine. The result is a
    // copy: a test changes it and hands it back through update().
    Mode stored() { return *engine->modeWithID("work"); }
    // Looks in the saved list, not in the engine. When "work" isn't there it gives a default Mode,
    // so a missing save appears as default field values.
    Mode savedWork()
    {
        for (const Mode& mode : saved()) {
            if (mode.id == "work")
                return mode;
        }
        return {};
    }
    // Keeps the order of the rows, so one comparison covers both which apps are shown and where.
    QStringList shownApps() const
    {
        QStringList ids;
        for (const QVariant& app : form.apps())
            ids.append(app.toMap().value("bundleID").toString());
        return ids;
    }
    // As a member of the derived struct it is destroyed before the base with the engine and
    // workspace it was built from.
    ModeDetailModel form;
};

QList<QUrl> files(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(path.contains("://") ? QUrl(path) : QUrl::fromLocalFile(path));
    return urls;
}

} // namespace

class ModeDetailModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so standard writable locations already point to Qt's test
    // directories when a rig is built, not to the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void domain_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host"); // empty: none
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << "  \n "
                               << "";
        QTest::newRow("upper case") << "GitHub.COM"
                                    << "github.com";
        QTest::newRow("trimmed") << "  github.com\n"
                                 << "github.com";
        QTest::newRow("full address") << "https://www.Example.com/a/b?q=1#top"
                                      << "example.com";
        QTest::newRow("port") << "example.com:8080"
                              << "example.com";
        QTest::newRow("address with port") << "http://example.com:8080/x"
                                           << "example.com";
        QTest::newRow("path without scheme") << "news.site.org/today/x"
                                             << "news.site.org";
        QTest::newRow("trailing dots") << "example.com.."
                                       << "example.com";
        QTest::newRow("www. alone") << "www."
                                    << "";
        QTest::newRow("www and one label") << "www.example"
                                           << "";
        QTest::newRow("doubled www") << "www.www.example.com"
                                     << "www.example.com";
        QTest::newRow("one label") << "localhost"
                                   << "";
        QTest::newRow("space inside") << "my site.com"
                                      << "";
        // The dots make this a host like the others, so an IPv4 address is accepted unchanged.
        QTest::newRow("numeric address") << "192.168.1.10"
                                         << "192.168.1.10";
        // A proper URL whose host is empty: nothing may be picked out of its path instead.
        QTest::newRow("scheme, no host") << "file:///etc/hosts"
                                         << "";
    }

    void domain()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        const std::optional<QString> found = ModeDetailModel::domain(text);
        QCOMPARE(found.value_or(QString()), host);
        // value_or() makes no value and an empty string look alike, so this second check is what
        // insists on no value for the rows without a host.
        QCOMPARE(found.has_value(), !host.isEmpty());
    }

    // The slider's value snaps to the nearest multiple of 5 and is held within 0 to 60. 7.4 / 5 is
    // 1.48, which rounds to 1 and gives 5; 12.6 / 5 is 2.52, which rounds to 3 and gives 15.
    void entryDelay_data()
    {
        QTest::addColumn<double>("slid");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0.0 << 0.0 << "None";
        QTest::newRow("first step") << 5.0 << 5.0 << "5 s";
        QTest::newRow("between steps") << 7.4 << 5.0 << "5 s";
        QTest::newRow("rounds up") << 12.6 << 15.0 << "15 s";
        QTest::newRow("right end") << 60.0 << 60.0 << "60 s";
        QTest::newRow("past the end") << 75.0 << 60.0 << "60 s";
        QTest::newRow("below zero") << -3.0 << 0.0 << "None";
    }

    void entryDelay()
    {
        QFETCH(double, slid);
        QFETCH(double, stored);
        Rig rig;
        rig.form.slideEntryDelay(slid);
        QCOMPARE(rig.savedWork().entryDelay, stored);
        // QTEST fetches the expected column by its name, which is why "text" has no QFETCH above.
        QTEST(rig.form.entryDelayText(), "text");
    }

    // The static overload formats a stored value without the slider's snapping. 7.5 is cut to 7,
    // not rounded to 8, and 0.4 reads "0 s": "None" is not chosen from the cut number.
    void aStoredDelayWithAFractionIsCutInItsText()
    {
        QCOMPARE(ModeDetailModel::entryDelayText(7.5), QStringLiteral("7 s"));
        QCOMPARE(ModeDetailModel::entryDelayText(0.4), QStringLiteral("0 s"));
    }

    // Budgets are stored in seconds, while the index is a place in budgetTitles(): 900 s is 15
    // min, entry 2, and 7200 s is 120 min, entry 8. 1000 s matches no entry and gives -1.
    void budgets_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("index");
        QTest::newRow("none") << 0.0 << 0;
        QTest::newRow("15 min") << 900.0 << 2;
        QTest::newRow("120 min") << 7200.0 << 8;
        QTest::newRow("off the list") << 1000.0 << -1;
    }

    void budgets()
    {
        QFETCH(double, stored);
        QCOMPARE(ModeDetailModel::budgetTitles(),
                 (QStringList{"None", "10 min", "15 min", "20 min", "30 min", "45 min", "60 min",
                              "90 min", "120 min"}));
        Rig rig;
        // The value goes in through the engine because the form can only choose from its list,
        // which has no 1000 s. The form exists already, so it has to notice the change.
        Mode mode = rig.stored();
        mode.dailyBudget = stored;
        rig.engine->update(mode);
        // Taken after the update, so that only the read that follows is measured.
        const int edits = rig.edits;
        QTEST(rig.form.budgetIndex(), "index");
        QCOMPARE(rig.edits, edits); // showing it writes nothing
        // Entry 5 is "45 min", saved as 2700 seconds. It replaces whatever was stored, the value
        // off the list included.
        rig.form.setBudgetIndex(5);
        QCOMPARE(rig.savedWork().dailyBudget, 45 * 60.0);
        QCOMPARE(rig.form.budgetIndex(), 5);
    }

    // Each change writes the whole mode at once: a keystroke is a save.
    void everyFieldReachesTheStore()
    {
        Rig rig;
        const int edits = rig.edits;
        for (const char* typed : {"W", "Wr", "Wri", "Writ"})
            rig.form.setName(typed);
        QCOMPARE(rig.edits, edits + 4);
        rig.form.setSymbol("briefcase");
        rig.form.setTint("coral");
        rig.form.setTint("coral"); // the marked swatch again: one more save
        // Four names, one symbol and two tints make seven: an equal value is not filtered out.
        QCOMPARE(rig.edits, edits + 7);
        // Refused without a trace in the saved mode: the tint compared below must still be coral.
        rig.form.setTint("violet"); // no such tint
        const Mode saved = rig.savedWork();
        QCOMPARE(saved.name, QStringLiteral("Writ"));
        QCOMPARE(saved.symbol, QStringLiteral("briefcase"));
        QCOMPARE(saved.tint, Tint(Tint::coral));
        QCOMPARE(rig.form.color(), Tint(Tint::coral).color());

        // Only an empty name gets the placeholder. Blanks count as a name and are shown and saved
        // untrimmed.
        rig.form.setName("");
        QCOMPARE(rig.form.title(), QStringLiteral("Untitled Mode"));
        rig.form.setName("   ");
        QCOMPARE(rig.form.title(), QStringLiteral("   "));
        QCOMPARE(rig.savedWork().name, QStringLiteral("   "));
    }

    // With no mode behind it, the form's getters have to answer with defaults and its setters have
    // to drop the change instead of creating a mode.
    void aFormForAnUnknownIdShowsAPlaceholderAndStoresNothing()
    {
        Rig rig;
        // Shares the rig's engine and workspace, so a stray write would show in the rig's mode
        // list and counter.
        ModeDetailModel form(*rig.engine, *rig.workspace, "nobody");
        QCOMPARE(form.name(), QString());
        QCOMPARE(form.symbol(), QStringLiteral("star"));
        QCOMPARE(form.tint(), QStringLiteral("graphite"));
        QCOMPARE(form.entryDelayText(), QStringLiteral("None"));
        QCOMPARE(form.budgetIndex(), 0);
        QVERIFY(form.apps().isEmpty() && form.sites().isEmpty() && form.widgets().isEmpty());
        QCOMPARE(form.title(), QStringLiteral("Untitled Mode"));
        // The list catches a mode that was changed or added; the counter also catches a write that
        // leaves the list equal.
        const QList<Mode> before = rig.engine->modes();
        const int edits = rig.edits;
        form.setName("Ghost");
        form.setTint("teal");
        // "ghost.com" is a valid host, so only the missing mode can keep addSite() from storing
        // it.
        form.setNewSite("ghost.com");
        form.addSite();
        QCOMPARE(form.title(), QStringLiteral("Untitled Mode"));
        QCOMPARE(rig.engine->modes(), before);
        QCOMPARE(rig.edits, edits);
    }

    // Missing apps stay stored but show no row; any reorder puts them after the installed ones.
    void appsShowInstalledOnesAndReorderKeepsTheMissing()
    {
        Rig rig;
        QCOMPARE(rig.shownApps(), (QStringList{"gimp", "inkscape", "krita"}));
        QCOMPARE(rig.form.apps().first().toMap().value("name").toString(), QStringLiteral("GIMP"));
        // Both numbers count shown rows, not stored positions: row 2 is krita, stored at position
        // 4. The missing "gone" and "lost" follow the rows in their old order.
        rig.form.moveApp(2, 0);
        QCOMPARE(rig.savedWork().apps, (QStringList{"krita", "gimp", "inkscape", "gone", "lost"}));
        // The target is a gap counted before the row is lifted, so 3, the number of rows, means
        // after the last one.
        rig.form.moveApp(0, 3);
        QCOMPARE(rig.savedWork().apps, (QStringList{"gimp", "inkscape", "krita", "gone", "lost"}));

        // Installed later: shown in its stored place.
        rig.directory.add("lost", "Lost");
        rig.directory.setReady(true);
        // The same form picks up the new app. "lost" is the last row because it is stored after
        // krita, and "gone" still has none.
        QCOMPARE(rig.shownApps(), (QStringList{"gimp", "inkscape", "krita", "lost"}));

        // Works on the stored list by id, so "gone" stays although no row shows it.
        rig.form.removeApp("gimp");
        QCOMPARE(rig.savedWork().apps, (QStringList{"inkscape", "krita", "gone", "lost"}));
    }

    // An empty app list on the form doesn't mean an empty stored one: reading the rows must not
    // prune ids that the directory lacks.
    void allAppsMissingShowsNoRowsAndKeepsThem()
    {
        Rig rig;
        ModeDetailModel play(*rig.engine, *rig.workspace, "play");
        Mode mode = *rig.engine->modeWithID("play");
        mode.apps = {"gone", "lost"};
        rig.engine->update(mode);
        QVERIFY(play.apps().isEmpty());
        QCOMPARE(rig.engine->modeWithID("play")->apps, (QStringList{"gone", "lost"}));
    }

    void sites()
    {
        Rig rig;
        // Comes down to github.com, which the mode has. canAddSite() is still true, as it doesn't
        // turn down a duplicate; addSite() does that.
        rig.form.setNewSite("https://GitHub.com/pulls");
        QVERIFY(rig.form.canAddSite());
        const int edits = rig.edits;
        rig.form.addSite(); // present already: nothing written, the text stays
        QCOMPARE(rig.edits, edits);
        QCOMPARE(rig.form.newSite(), QStringLiteral("https://GitHub.com/pulls"));

        rig.form.setNewSite("localhost");
        QVERIFY(!rig.form.canAddSite());
        // Called although canAddSite() is false: addSite() checks for itself and leaves the text
        // in place.
        rig.form.addSite();
        QCOMPARE(rig.form.newSite(), QStringLiteral("localhost"));

        rig.form.setNewSite("www.news.example.org:443/today");
        rig.form.addSite();
        QCOMPARE(rig.form.newSite(), QString());
        QCOMPARE(rig.savedWork().sites, (QStringList{"github.com", "news.example.org"}));

        // Stored twice (by an older version): removing takes both.
        Mode mode = rig.stored();
        // addSite() refuses duplicates, so the second github.com goes in through the engine. The
        // list is then github.com, news.example.org, github.com, and removal has to take the first
        // and the last.
        mode.sites.append("github.com");
        rig.engine->update(mode);
        rig.form.removeSite("github.com");
        QCOMPARE(rig.savedWork().sites, QStringList{"news.example.org"});
    }

    void widgets()
    {
        Rig rig;
        QCOMPARE(ModeDetailModel::sizeTitles(), (QStringList{"Small", "Medium", "Large"}));
        const QVariantMap first = rig.form.widgets().first().toMap();
        QCOMPARE(first.value("kind").toString(), QStringLiteral("timer"));
        // A row gives its size as an index into sizeTitles(), so small is 0.
        QCOMPARE(first.value("size").toInt(), 0);

        // Widgets are addressed by kind and sizes by index: 2 is Large. A new size doesn't move
        // the clock from its last place.
        rig.form.setWidgetSize("clock", 2);
        QCOMPARE(rig.savedWork().widgets.last(),
                 (WidgetItem{DockWidget::clock, WidgetSize::large}));
        rig.form.moveWidget(1, 0);
        QCOMPARE(rig.savedWork().widgets.first().kind, DockWidget(DockWidget::clock));

        // Removed elsewhere before the row was redrawn: choosing its size writes nothing.
        rig.form.removeWidget("timer");
        QCOMPARE(rig.savedWork().widgets,
                 (QList<WidgetItem>{{DockWidget::clock, WidgetSize::large}}));
        const int edits = rig.edits;
        rig.form.setWidgetSize("timer", 1);
        QCOMPARE(rig.edits, edits);
        // Still one: choosing a size must not bring the removed timer back.
        QCOMPARE(rig.stored().widgets.size(), 1);
    }

    // Below an "applications" folder the id is the rest of the path with "/" turned into "-", so
    // kde/okular.desktop gives kde-okular. Elsewhere it is the file name alone. Both lose the
    // extension.
    void droppedApps_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("entry") << QStringList{"/usr/share/applications/org.gnome.Maps.desktop"}
                               << QStringList{"org.gnome.Maps"};
        QTest::newRow("entry elsewhere")
            << QStringList{"/home/me/Desktop/gimp.desktop"} << QStringList{"gimp"};
        QTest::newRow("in a subfolder") << QStringList{"/usr/share/applications/kde/okular.desktop"}
                                        << QStringList{"kde-okular"};
        // The extension is matched with its case, so ".DESKTOP" is no entry.
        QTest::newRow("capital extension") << QStringList{"/tmp/gimp.DESKTOP"} << QStringList{};
        QTest::newRow("document") << QStringList{"/tmp/notes.txt"} << QStringList{};
        QTest::newRow("folder") << QStringList{"/usr/share/applications/"} << QStringList{};
        // Cutting the extension leaves nothing to use as an id.
        QTest::newRow("name only the extension") << QStringList{"/tmp/.desktop"} << QStringList{};
        QTest::newRow("web address")
            << QStringList{"https://example.com/gimp.desktop"} << QStringList{};
        // Two different files lead to the same id, which is listed once.
        QTest::newRow("with documents, twice")
            << QStringList{"/tmp/a.txt", "/x/applications/gimp.desktop", "/tmp/gimp.desktop"}
            << QStringList{"gimp"};
    }

    void droppedApps()
    {
        QFETCH(QStringList, paths);
        // Being static, it knows no directory and returns ids whether installed or not; drop()
        // does that filtering.
        QTEST(ModeDetailModel::droppedApps(files(paths)), "ids");
    }

    // Accepted means that a dropped file named an installed app, not that the list changed: an app
    // already in the mode gives true and the same list.
    void dropAddsInstalledAppsOnly_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("apps");
        const QStringList before{"gimp", "gone", "inkscape", "lost", "krita"};
        // The new app goes to the very end, behind the missing ones too. The document beside it
        // doesn't spoil the drop.
        QTest::newRow("new app and a document")
            << QStringList{"/tmp/a.pdf", "/u/applications/xterm.desktop"} << true
            << before + QStringList{"xterm"};
        QTest::newRow("already in the mode") << QStringList{"/tmp/gimp.desktop"} << true << before;
        QTest::newRow("not installed") << QStringList{"/tmp/stranger.desktop"} << false << before;
        QTest::newRow("documents only") << QStringList{"/tmp/a.pdf", "/tmp"} << false << before;
    }

    void dropAddsInstalledAppsOnly()
    {
        QFETCH(QStringList, paths);
        Rig rig;
        QTEST(rig.form.drop(files(paths)), "accepted");
        // Checked for refused drops too, so the saved list has to hold the mode before the form
        // has written anything.
        QTEST(rig.savedWork().apps, "apps");
    }

    void symbolsAreTheGridsWithGlyphs()
    {
        QCOMPARE(Mode::symbols().size(), 24);
        QCOMPARE(ModeDetailModel::symbols(), Mode::symbols());
        QVERIFY(Mode::symbols().contains("star")); // a new mode's
        // The form offers just this list, so a template with a symbol outside it would have no
        // match there. The message names the symbol that failed.
        for (const Mode& mode : Mode::templates())
            QVERIFY2(Mode::symbols().contains(mode.symbol), qPrintable(mode.symbol));
    }
};

QTEST_MAIN(ModeDetailModelTest)
#include "ModeDetailModelTest.moc"
