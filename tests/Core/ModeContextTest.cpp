/*
 * Checks how a mode's working context is kept and offered back. Leaving a mode after at least 120
 * seconds saves a snapshot of its running apps, their documents and titles and the pages seen, and
 * a language model may add a short note later. Entering the mode again takes the snapshot out of
 * the store and turns it into an offer if enough of it is gone. The offer then ends by restore, by
 * dismissal, by a timeout or by another mode change. The tests drive this with Rig::switchAfter
 * over fakes; the file check and the model server need waits.
 */
#include "Pelorin/Core/ModeContext.h"
#include "Pelorin/Core/ContextStore.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/Linux/LocalServerLanguageModel.h"

#include "Support/FakePlatform.h"
#include "Support/ScriptedModelServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Snapshot = ModeContext::Snapshot;
using Document = Snapshot::Document;
using Page = Snapshot::Page;

Mode makeMode(const QString& id, const QStringList& apps)
{
    Mode mode;
    mode.id = id;
    mode.name = id;
    mode.apps = apps;
    return mode;
}

// An empty url leaves the tab's address unset, which is the case of a tab that has none.
BrowserBridge::Tab tab(const QString& url, const QString& title = QString())
{
    BrowserBridge::Tab tab;
    if (!url.isEmpty())
        tab.url = QUrl(url);
    tab.title = title;
    return tab;
}

// Inside Rig this name is hidden by the member file(), which reads the stored JSON instead.
QUrl file(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// "terminal" is never added to the rig's app directory, so it is an app of the mode that can't be
// found there, even when a test runs it.
const Mode writing =
    makeMode(QStringLiteral("writing"),
             {QStringLiteral("editor"), QStringLiteral("notes"), QStringLiteral("terminal")});
const Mode social = makeMode(QStringLiteral("social"), {QStringLiteral("chat")});

// A context over doubles: "editor" (pid 10), "notes" (pid 11) and "chat" (pid 12) are
// installed; the test starts the ones it wants. The store lives in a folder of the test's own.
struct Rig {
    // start is the mode the context takes as current from the beginning, so time counts for it
    // without a modeChanged call.
    explicit Rig(const Mode& start = writing, LanguageModel* model = nullptr)
    {
        platform.appDirectory.add(QStringLiteral("editor"), QStringLiteral("Editor"));
        // The ending is there on purpose: titles are expected to begin with "Notes: ", without
        // ".app".
        platform.appDirectory.add(QStringLiteral("notes"), QStringLiteral("Notes.app"));
        platform.appDirectory.add(QStringLiteral("chat"), QStringLiteral("Chat"));
        make(start, model);
    }

    // Also stands for a new run of the program, as it builds another context over the same file.
    // The old one is destroyed first; a plain assignment would construct the new one while the old
    // one still existed, with both working on one path.
    void make(const Mode& start, LanguageModel* model = nullptr)
    {
        context.reset();
        context = std::make_unique<ModeContext>(workspace, bridge, start, platform.appDirectory,
                                                platform.clock,
                                                model ? *model : platform.languageModel, path());
    }

    QString path() const { return folder.filePath(QStringLiteral("Pelorin/Contexts.json")); }

    // The windows are set before the launch, so that whoever hears of the launch finds them in
    // place.
    void run(qint32 pid, const QString& bundleID, const QList<AppWindows::Window>& windows = {})
    {
        platform.appWindows.setWindows(pid, windows);
        platform.runningApps.launch(makeRunningApp(pid, bundleID));
    }

    // Leaves the current mode for `mode` after `seconds` in it.
    void switchAfter(double seconds, const Mode& mode)
    {
        // The time has to pass before the change, since it counts for the mode being left.
        platform.clock.advance(seconds);
        context->modeChanged(mode);
    }

    // Flushes first, because a change need not have reached the disk yet. A file that doesn't
    // exist reads as an empty object, the same as one without snapshots.
    QJsonObject file()
    {
        context->flush();
        QFile stored(path());
        if (!stored.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(stored.readAll()).object();
    }

    // Members are destroyed from the bottom up: context goes first, while the workspace, bridge
    // and platform it refers to still exist, and the folder with its file goes last.
    QTemporaryDir folder;
    FakePlatform platform;
    Workspace workspace{platform.runningApps, platform.appWindows, platform.appDirectory};
    BrowserBridge bridge{platform.bridgeListener, platform.processInfo, platform.urlOpener,
                         platform.clock};
    std::unique_ptr<ModeContext> context;
};

AppWindows::Window documentWindow(AppWindows::WindowRef ref, const QString& title,
                                  const QUrl& document)
{
    AppWindows::Window window = makeWindow(ref, title);
    window.document = document;
    return window;
}

} // namespace

class ModeContextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sawKeepsEachPageOnceNewestFirst_data();
    void sawKeepsEachPageOnceNewestFirst();
    void aStretchIsSavedAfter120SecondsOnTheContinuousClock_data();
    void aStretchIsSavedAfter120SecondsOnTheContinuousClock();
    void theSnapshotHoldsTheModesRunningAppsTheirWindowsAndPages();
    void leavingAModeWithNothingToKeepStoresAndWritesNothing();
    void theSnapshotOfTheModeCurrentAtStartIsNotOfferedButReplaced();
    void theOfferDecision_data();
    void theOfferDecision();
    void anOfferIsMadeOnceAndTakenOutOfTheFile();
    void theOfferHidesAfter20SecondsUnlessHovered();
    void restoreOpensDocumentsInTheirAppsAppsAndWebPagesOnly();
    void restoreAndDismissWithoutAnOfferChangeNothing();
    void theNoteIsAskedOfTheFirst20Titles();
    void theNoteIsTrimmed_data();
    void theNoteIsTrimmed();
    void aLateNoteIsDroppedWhenTheSnapshotWasReplacedOrOffered();
    void aFailedNoteIsLoggedAndChangesNothing();
    void theScriptedModelServerWritesTheNote();
};

void ModeContextTest::sawKeepsEachPageOnceNewestFirst_data()
{
    QTest::addColumn<QList<BrowserBridge::Tab>>("tabs");
    QTest::addColumn<QList<Page>>("pages");

    // a and b differ in nothing but the fragment, and each must keep an entry of its own.
    const QUrl a(QStringLiteral("https://a.test/x?q=1"));
    const QUrl b(QStringLiteral("https://a.test/x?q=1#part"));
    QTest::newRow("seen again moves to the front with its new title")
        << QList{tab(a.toString(), "old"), tab("https://c.test/", "C"), tab(a.toString(), "new")}
        << QList<Page>{{a, "new"}, {QUrl("https://c.test/"), "C"}};
    QTest::newRow("a different fragment is another page")
        << QList{tab(a.toString(), "A"), tab(b.toString(), "B")} << QList<Page>{{b, "B"}, {a, "A"}};
    QTest::newRow("a tab without an address is left out")
        << QList{tab(a.toString(), "A"), tab(QString(), "nothing")} << QList<Page>{{a, "A"}};

    // Builds the tabs 1 to 9 in the order seen and the expected pages by prepending, which gives 9
    // down to 2. Page 1 is left out because it is the oldest and a ninth would exceed the limit.
    QList<BrowserBridge::Tab> nine;
    QList<Page> lastEight;
    for (int i = 1; i <= 9; ++i) {
        const QString url = QStringLiteral("https://p.test/%1").arg(i);
        nine.append(tab(url, QString::number(i)));
        if (i > 1)
            lastEight.prepend({QUrl(url), QString::number(i)});
    }
    QTest::newRow("nine pages keep the newest eight") << nine << lastEight;
}

void ModeContextTest::sawKeepsEachPageOnceNewestFirst()
{
    QFETCH(QList<BrowserBridge::Tab>, tabs);
    QFETCH(QList<Page>, pages);
    Rig rig;
    for (const BrowserBridge::Tab& seen : tabs)
        rig.context->saw(seen);
    QCOMPARE(rig.context->pages(), pages);
}

void ModeContextTest::aStretchIsSavedAfter120SecondsOnTheContinuousClock_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("wallShift");
    QTest::addColumn<bool>("saved");

    // The two rows stand on either side of the limit, which itself is enough.
    QTest::newRow("119.9 s") << 119.9 << 0.0 << false;
    QTest::newRow("120 s") << 120.0 << 0.0 << true;
    // A jump of the wall clock must not count as time spent: 10 seconds stay 10 seconds, and in
    // the next row 200 seconds are still enough although the wall clock went back.
    QTest::newRow("10 s with the wall clock an hour ahead") << 10.0 << 3600.0 << false;
    QTest::newRow("200 s with the wall clock set back an hour") << 200.0 << -3600.0 << true;
}

void ModeContextTest::aStretchIsSavedAfter120SecondsOnTheContinuousClock()
{
    QFETCH(double, seconds);
    QFETCH(double, wallShift);
    QFETCH(bool, saved);
    Rig rig;
    rig.run(10, QStringLiteral("editor"));
    rig.platform.clock.shiftWall(wallShift);
    rig.switchAfter(seconds, social);
    QCOMPARE(rig.context->snapshots().contains(writing.id), saved);
    // The length is measured on the continuous clock, but the stamp is the clock's now(), the time
    // of leaving.
    if (saved)
        QCOMPARE(rig.context->snapshots()[writing.id].savedAt, rig.platform.clock.now());
}

void ModeContextTest::theSnapshotHoldsTheModesRunningAppsTheirWindowsAndPages()
{
    Rig rig;
    // The chat app runs but is no app of the mode; "terminal" is the mode's but doesn't run.
    rig.run(10, QStringLiteral("editor"),
            {documentWindow(1, QStringLiteral("Draft"), file("/home/u/Draft one.txt")),
             makeWindow(2, std::nullopt)});
    // "Same" shows the document that the editor has open too. The document is kept once, under the
    // app that comes first in the mode, but the window's title is still listed.
    rig.run(11, QStringLiteral("notes"),
            {documentWindow(3, QStringLiteral("Same"), file("/home/u/Draft one.txt")),
             documentWindow(4, QStringLiteral("Ideas"), file("/home/u/ideas.md"))});
    rig.run(12, QStringLiteral("chat"), {makeWindow(5, QStringLiteral("Chat"))});
    rig.context->saw(tab(QStringLiteral("https://docs.test/a"), QString()));
    rig.context->saw(tab(QStringLiteral("https://docs.test/b"), QStringLiteral("B docs")));

    rig.switchAfter(300, social);

    const Snapshot snapshot = rig.context->snapshots().value(writing.id);
    QCOMPARE(snapshot.modeID, writing.id);
    QCOMPARE(snapshot.note, std::nullopt);
    // In the order of the mode's own list, without "terminal", which isn't running, and without
    // "chat", which belongs to another mode.
    QCOMPARE(snapshot.apps, (QStringList{"editor", "notes"}));
    QCOMPARE(snapshot.documents,
             (QList<Document>{{"editor", file("/home/u/Draft one.txt")},
                              {"notes", file("/home/u/ideas.md")}}));
    // Window titles come first, app by app, then the pages from newest to oldest. The editor's
    // untitled window is left out, whereas a page without a title still has its line, "Page: "
    // with nothing after it.
    QCOMPARE(
        snapshot.titles,
        (QStringList{"Editor: Draft", "Notes: Same", "Notes: Ideas", "Page: B docs", "Page: "}));
    QCOMPARE(snapshot.pages.size(), 2);
    // The pages belong to the stretch that ended, so the next mode starts with none.
    QVERIFY(rig.context->pages().isEmpty());
    QVERIFY(rig.file().contains(writing.id));
}

// 300 seconds are long enough to save, so it is the lack of apps and pages that prevents it. The
// absent file shows that not even an empty store is written.
void ModeContextTest::leavingAModeWithNothingToKeepStoresAndWritesNothing()
{
    Rig rig;
    rig.switchAfter(300, social);
    QVERIFY(rig.context->snapshots().isEmpty());
    rig.context->flush();
    QVERIFY(!QFile::exists(rig.path()));

    // Pages alone are worth keeping.
    rig.context->saw(tab(QStringLiteral("https://feed.test/"), QStringLiteral("Feed")));
    rig.switchAfter(300, writing);
    const Snapshot snapshot = rig.context->snapshots().value(social.id);
    QVERIFY(snapshot.apps.isEmpty() && snapshot.documents.isEmpty());
    QCOMPARE(snapshot.titles, QStringList{"Page: Feed"});
}

void ModeContextTest::theSnapshotOfTheModeCurrentAtStartIsNotOfferedButReplaced()
{
    Rig rig;
    rig.run(10, QStringLiteral("editor"));
    rig.switchAfter(300, social);
    const QDateTime first = rig.context->snapshots().value(writing.id).savedAt;

    // A new run starts in Writing: its snapshot stays, unoffered, until a newer one replaces it.
    rig.make(writing);
    // Starting up in a mode is not entering it, so no offer is made and the stored snapshot is not
    // used up.
    QVERIFY(!rig.context->offer());
    QCOMPARE(rig.context->snapshots().value(writing.id).savedAt, first);
    // 130 seconds is past the limit for saving, so this stretch produces the newer snapshot.
    rig.switchAfter(130, social);
    QVERIFY(rig.context->snapshots().value(writing.id).savedAt > first);
}

// The columns up to opensApps set the scene: what is still open when the user returns, how long
// they were away and whether apps are started for them. The rest say what must come of it.
void ModeContextTest::theOfferDecision_data()
{
    QTest::addColumn<bool>("editorRuns");
    QTest::addColumn<bool>("documentOpen");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("withPages");
    QTest::addColumn<double>("awaySeconds");
    QTest::addColumn<bool>("opensApps");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QStringList>("missingApps");
    QTest::addColumn<int>("missingDocuments");
    QTest::addColumn<QStringList>("launched");

    const QStringList none;
    const QStringList editor{QStringLiteral("editor")};
    // With everything still open, the pages alone call for an offer, but not before ten minutes
    // away: 300 seconds give nothing, 600 do.
    QTest::newRow("all open, pages, 5 minutes: nothing")
        << true << true << true << true << 300.0 << false << false << none << 0 << none;
    QTest::newRow("all open, pages, 10 minutes: the pages")
        << true << true << true << true << 600.0 << false << true << none << 0 << none;
    // Time alone is no reason: without pages, even a day away leaves nothing to offer.
    QTest::newRow("all open, no pages, a day: nothing")
        << true << true << true << false << 86400.0 << false << false << none << 0 << none;
    // An absent app is offered even after 10 seconds; the ten minutes apply to the pages.
    QTest::newRow("an app gone") << false << false << false << false << 10.0 << false << true
                                 << editor << 0 << none;
    QTest::newRow("a document closed")
        << true << false << true << false << 10.0 << false << true << none << 1 << none;
    // A document that can't be opened any more is not counted as missing, which leaves nothing to
    // offer.
    QTest::newRow("a closed document whose file is gone: nothing")
        << true << false << false << false << 10.0 << false << false << none << 0 << none;
    // When apps are started for the user, the editor is launched at once and no longer listed as
    // missing. Its closed document still is, so there is an offer with one document and no apps.
    QTest::newRow("tidying up starts the app behind, leaving the document")
        << false << false << true << false << 10.0 << true << true << none << 1 << editor;
    // The launch happens without a card: the file is gone, and 10 seconds are too few for the page
    // to count.
    QTest::newRow("tidying up starts the app behind, nothing else")
        << false << false << false << true << 10.0 << true << false << none << 0 << editor;
}

void ModeContextTest::theOfferDecision()
{
    QFETCH(bool, editorRuns);
    QFETCH(bool, documentOpen);
    QFETCH(bool, fileExists);
    QFETCH(bool, withPages);
    QFETCH(double, awaySeconds);
    QFETCH(bool, opensApps);
    QFETCH(bool, offered);
    QFETCH(QStringList, missingApps);
    QFETCH(int, missingDocuments);
    QFETCH(QStringList, launched);

    Rig rig;
    const QString path = rig.folder.filePath(QStringLiteral("Chapter.txt"));
    QFile chapter(path);
    // The file must exist on disk when the mode is entered again, so an empty one is created here.
    QVERIFY(chapter.open(QIODevice::WriteOnly));
    chapter.close();
    const QUrl document = file(path);
    rig.run(10, QStringLiteral("editor"), {documentWindow(1, QStringLiteral("Chapter"), document)});
    if (withPages)
        rig.context->saw(tab(QStringLiteral("https://docs.test/"), QStringLiteral("Docs")));
    rig.switchAfter(300, social);
    QVERIFY(rig.context->snapshots().contains(writing.id));

    // The state is changed after the snapshot was saved, so that it differs from what the snapshot
    // holds.
    if (!editorRuns)
        rig.platform.runningApps.end(10);
    else if (!documentOpen)
        rig.platform.appWindows.setWindows(10, {makeWindow(1, QStringLiteral("Empty"))});
    if (!fileExists)
        QVERIFY(QFile::remove(path));
    // Set before the mode is entered again, which is when the choice takes effect.
    rig.context->opensApps = [opensApps] { return opensApps; };
    // Created after the first switch, so it counts just the signals of the return.
    QSignalSpy offers(rig.context.get(), &ModeContext::offerChanged);
    rig.switchAfter(awaySeconds, writing);

    // The file check runs off the main thread; wait for what it decides.
    if (offered)
        QTRY_VERIFY(rig.context->offer());
    else
        QTest::qWait(50);
    QCOMPARE(rig.context->offer().has_value(), offered);
    // Entering the mode uses the snapshot up, whether or not an offer came of it.
    QVERIFY(!rig.context->snapshots().contains(writing.id));
    QCOMPARE(rig.platform.appDirectory.launched(), launched);
    if (offered) {
        QCOMPARE(offers.count(), 1);
        QCOMPARE(rig.context->offer()->mode, writing);
        QCOMPARE(rig.context->offer()->missingApps, missingApps);
        QCOMPARE(rig.context->offer()->missingDocuments.size(), missingDocuments);
    }
}

void ModeContextTest::anOfferIsMadeOnceAndTakenOutOfTheFile()
{
    Rig rig;
    rig.run(10, QStringLiteral("editor"));
    rig.switchAfter(300, social);
    // Gives Social an app to save; without it nothing would be stored for that mode.
    rig.run(12, QStringLiteral("chat"));
    rig.platform.runningApps.end(10);
    rig.switchAfter(300, writing);
    QVERIFY(rig.context->offer());
    const QUuid first = rig.context->offer()->id;
    // Social's snapshot is in the file, Writing's is gone from it.
    QCOMPARE(rig.file().keys(), QStringList{social.id});

    // Entering a mode without a snapshot takes the card away and leaves the file alone.
    rig.context->flush();
    // With the file deleted, a write during the next step would show, because it would bring the
    // file back.
    QFile::remove(rig.path());
    // Five seconds are too short to save Writing anew, so this change has nothing to store.
    rig.switchAfter(5, makeMode(QStringLiteral("reading"), {}));
    QVERIFY(!rig.context->offer());
    rig.context->flush();
    QVERIFY(!QFile::exists(rig.path()));

    // Back in Writing: offered already, so nothing comes.
    rig.switchAfter(5, writing);
    QVERIFY(!rig.context->offer());
    QVERIFY(first != QUuid());
}

// An untouched offer goes after 20 seconds. Hovering stops the countdown, and leaving the card
// starts a new one of 4 seconds, however long the offer has been shown.
void ModeContextTest::theOfferHidesAfter20SecondsUnlessHovered()
{
    Rig rig;
    rig.run(10, QStringLiteral("editor"));
    rig.switchAfter(300, social);
    rig.platform.runningApps.end(10);
    rig.switchAfter(300, writing);
    QVERIFY(rig.context->offer());

    // One second before the offer would go. The 60 seconds that follow are far beyond the limit,
    // so the hover alone keeps it.
    rig.platform.clock.advance(19);
    rig.context->setIsHovered(true);
    rig.platform.clock.advance(60);
    QVERIFY(rig.context->offer());
    rig.context->setIsHovered(false);
    rig.platform.clock.advance(3);
    rig.context->setIsHovered(true); // back before the 4 s ran out
    rig.context->setIsHovered(false);
    // 3.9 seconds on top of the earlier 3 would exceed 4, so the offer's survival shows that the
    // second hover cancelled the first countdown.
    rig.platform.clock.advance(3.9);
    QVERIFY(rig.context->offer());
    rig.platform.clock.advance(0.1);
    QVERIFY(!rig.context->offer());
    // The earlier countdowns must be cancelled and not just ignored, so that no timer is left
    // behind.
    QCOMPARE(rig.platform.clock.scheduledCount(), 0);
}

void ModeContextTest::restoreOpensDocumentsInTheirAppsAppsAndWebPagesOnly()
{
    Rig rig;
    const QString path = rig.folder.filePath(QStringLiteral("Chapter.txt"));
    QFile chapter(path);
    QVERIFY(chapter.open(QIODevice::WriteOnly));
    chapter.close();
    rig.run(10, QStringLiteral("editor"), {documentWindow(1, QStringLiteral("Ch"), file(path))});
    rig.run(11, QStringLiteral("notes"));
    rig.run(13, QStringLiteral("terminal")); // runs, but no longer installed when offered
    // Four addresses are seen, but just the http and https ones may be opened; a file or script
    // address from a tab must not get as far as the browser.
    for (const QString& url :
         {QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)"),
          QStringLiteral("http://old.test/"), QStringLiteral("https://docs.test/")})
        rig.context->saw(tab(url, QStringLiteral("t")));
    rig.switchAfter(300, social);
    // Ended after the snapshot was saved, so it holds these apps and finds them gone on the
    // return.
    for (qint32 pid : {10, 11, 13})
        rig.platform.runningApps.end(pid);
    rig.switchAfter(700, writing);
    QTRY_VERIFY(rig.context->offer());
    // "terminal" ran and was saved, but the app directory doesn't know it, so it can't be started
    // and isn't offered.
    QCOMPARE(rig.context->offer()->missingApps, (QStringList{"editor", "notes"}));

    // Hovered, as when a button on the card is clicked. The hover has to end with the offer, or it
    // would carry over to the next one.
    rig.context->setIsHovered(true);
    rig.context->restore();
    QVERIFY(!rig.context->offer());
    QVERIFY(!rig.context->isHovered());
    // The editor opens with its document, not on its own as well.
    QCOMPARE(rig.platform.appDirectory.launched(), QStringList{"notes"});
    QCOMPARE(rig.platform.appDirectory.opened(),
             (QList<FakeAppDirectory::Opened>{{"editor", {file(path)}}}));
    // No browser is connected: the default browser gets the web pages, newest first.
    QCOMPARE(rig.platform.urlOpener.opened,
             (QList<QUrl>{QUrl("https://docs.test/"), QUrl("http://old.test/")}));
    // Restoring neither writes the snapshot back nor keeps it.
    QVERIFY(!rig.file().contains(writing.id));
}

void ModeContextTest::restoreAndDismissWithoutAnOfferChangeNothing()
{
    Rig rig;
    QSignalSpy offers(rig.context.get(), &ModeContext::offerChanged);
    rig.context->restore();
    // Sets a hover with no offer present; dismiss() must clear it all the same, without announcing
    // a change of offer.
    rig.context->setIsHovered(true);
    rig.context->dismiss();
    QVERIFY(!rig.context->isHovered());
    QCOMPARE(offers.count(), 0);
    QVERIFY(rig.platform.appDirectory.launched().isEmpty());
    QVERIFY(rig.platform.urlOpener.opened.isEmpty());
}

void ModeContextTest::theNoteIsAskedOfTheFirst20Titles()
{
    Rig rig;
    rig.platform.languageModel.available = true;
    // No titles: nothing to ask about.
    rig.context->saw(tab(QStringLiteral("https://x.test/"), QStringLiteral("X")));
    rig.platform.appWindows.setWindows(10, {});
    rig.run(10, QStringLiteral("editor"));
    // No time has passed, so this stretch isn't saved, and without a snapshot there is nothing to
    // write a note for.
    rig.context->modeChanged(social); // too short to save
    QCOMPARE(rig.platform.languageModel.asked, 0);

    // 25 windows against a limit of 20, so the last five must be left out of the question.
    QList<AppWindows::Window> windows;
    for (int i = 1; i <= 25; ++i)
        windows.append(makeWindow(i, QStringLiteral("W%1").arg(i)));
    rig.platform.appWindows.setWindows(11, windows);
    rig.platform.runningApps.launch(makeRunningApp(11, QStringLiteral("chat")));
    rig.switchAfter(200, writing);
    QCOMPARE(rig.platform.languageModel.open.size(), 1);
    const FakeLanguageModel::Question question = rig.platform.languageModel.open.first();
    QCOMPARE(question.instructions, ModeContext::noteInstructions());
    // Pins the length of the instructions; an intended change to their text needs this number
    // changed too.
    QCOMPARE(question.instructions.size(), 176);
    QStringList expected;
    for (int i = 1; i <= 20; ++i)
        expected.append(QStringLiteral("Chat: W%1").arg(i));
    // One title to a line, in the snapshot's order: "Chat: W1" down to "Chat: W20".
    QCOMPARE(question.prompt, expected.join(QLatin1Char('\n')));
    QCOMPARE(question.options, LanguageModel::Options{});

    // With the model away no question is asked.
    rig.platform.languageModel.available = false;
    rig.switchAfter(200, social);
    QCOMPARE(rig.platform.languageModel.asked, 1);
}

void ModeContextTest::theNoteIsTrimmed_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("note");
    // The quotes around the answer and the line break go, while those around "launch" stay because
    // they are inside the text.
    QTest::newRow("quoted, with a line break") << "\"Drafting the \"launch\" post\"\n"
                                               << "Drafting the \"launch\" post";
    // Quotes and blanks are mixed here, so removing one kind and then the other once would not be
    // enough; nothing may remain.
    QTest::newRow("only quotes and blanks") << " \"\" \t"
                                            << "";
    QTest::newRow("plain") << "Reading docs"
                           << "Reading docs";
}

void ModeContextTest::theNoteIsTrimmed()
{
    QFETCH(QString, answer);
    QFETCH(QString, note);
    QCOMPARE(ModeContext::trimmedNote(answer), note);
}

void ModeContextTest::aLateNoteIsDroppedWhenTheSnapshotWasReplacedOrOffered()
{
    Rig rig;
    FakeLanguageModel& model = rig.platform.languageModel;
    model.available = true;
    rig.run(10, QStringLiteral("editor"), {makeWindow(1, QStringLiteral("Draft"))});
    rig.switchAfter(300, social);
    // Entering Writing takes its first snapshot out while the question about it is still open. The
    // editor is running, so no offer is made either.
    rig.switchAfter(10, writing);
    rig.switchAfter(300, social); // a newer Writing snapshot, with its own question
    // Both questions are open now, the older at index 0. Answering one removes it, which is why
    // each answer below goes to index 0.
    QCOMPARE(model.open.size(), 2);

    // The answer for the first snapshot comes after the newer one was saved: dropped.
    model.answerText(0, QStringLiteral("First stretch"));
    QCOMPARE(rig.context->snapshots().value(writing.id).note, std::nullopt);
    // This answer belongs to the snapshot now stored, so it is taken, trimmed and written to the
    // file as well.
    model.answerText(0, QStringLiteral("\"Second stretch\"\n"));
    QCOMPARE(rig.context->snapshots().value(writing.id).note, QStringLiteral("Second stretch"));
    QCOMPARE(rig.file().value(writing.id).toObject().value(QStringLiteral("note")).toString(),
             QStringLiteral("Second stretch"));

    // Entered again before the answer came: the offer's copy keeps no note, nothing is stored.
    rig.switchAfter(10, writing);
    rig.switchAfter(300, social);
    QCOMPARE(model.open.size(), 1);
    // With the editor gone the return leads to an offer, which holds a copy of the snapshot taken
    // before the answer.
    rig.platform.runningApps.end(10);
    rig.switchAfter(10, writing);
    QVERIFY(rig.context->offer());
    model.answerText(0, QStringLiteral("Too late"));
    QCOMPARE(rig.context->offer()->snapshot.note, std::nullopt);
    QVERIFY(!rig.context->snapshots().contains(writing.id));
}

void ModeContextTest::aFailedNoteIsLoggedAndChangesNothing()
{
    Rig rig;
    FakeLanguageModel& model = rig.platform.languageModel;
    model.available = true;
    rig.run(10, QStringLiteral("editor"), {makeWindow(1, QStringLiteral("Draft"))});
    rig.switchAfter(300, social);
    const Snapshot before = rig.context->snapshots().value(writing.id);
    // Has to be registered before the message is logged, and the test fails if the message never
    // comes. The expected text shows that the model's own error text is not written out.
    QTest::ignoreMessage(QtCriticalMsg, "Model couldn't write a note: <private>");
    model.answerText(0, std::nullopt, QStringLiteral("the server went away"));
    // The whole snapshot is compared, so the failure may not leave an empty note behind either.
    QCOMPARE(rig.context->snapshots().value(writing.id), before);

    // Gone before its answer: nothing is logged.
    rig.run(11, QStringLiteral("notes"), {makeWindow(2, QStringLiteral("List"))});
    rig.switchAfter(300, writing);
    rig.switchAfter(300, social);
    QCOMPARE(model.open.size(), 1);
    // The question is still open when the context goes, so its answer comes with no one left to
    // take it and must not reach the destroyed object.
    rig.context.reset();
    model.answerText(0, std::nullopt, QStringLiteral("late"));
}

// Takes the same path as the tests above, but with the language model client that talks to a
// server, so the question and the answer pass through its requests and parsing.
void ModeContextTest::theScriptedModelServerWritesTheNote()
{
    Rig rig;
    ScriptedModelServer server;
    QVERIFY(server.listen());
    LocalServerLanguageModel model(rig.platform.clock);
    model.setServer(server.address(), QString());
    // The client learns in the background whether the server is there. The wait is needed because
    // no question is asked while the model is away.
    QTRY_VERIFY(model.isAvailable());
    // Replaces the context made by the rig, which was built with the fake model.
    rig.make(writing, &model);

    rig.run(10, QStringLiteral("editor"), {makeWindow(1, QStringLiteral("Launch post"))});
    rig.context->saw(tab(QStringLiteral("https://docs.test/hooks"), QStringLiteral("Webhooks")));
    // Prepared before the switch, because leaving the mode is what sends the question.
    server.answer(QStringLiteral("\"Drafting the launch post\"\n"));
    rig.switchAfter(300, social);

    QTRY_COMPARE(rig.context->snapshots().value(writing.id).note,
                 QStringLiteral("Drafting the launch post"));
    const QJsonObject asked = server.chats().last().json();
    const QJsonArray messages = asked.value(QStringLiteral("messages")).toArray();
    // The last message carries the titles, windows before pages, as in the snapshot.
    QCOMPARE(messages.last().toObject().value(QStringLiteral("content")).toString(),
             QStringLiteral("Editor: Launch post\nPage: Webhooks"));
    QCOMPARE(rig.file().value(writing.id).toObject().value(QStringLiteral("note")).toString(),
             QStringLiteral("Drafting the launch post"));
}

QTEST_GUILESS_MAIN(ModeContextTest)
#include "ModeContextTest.moc"
