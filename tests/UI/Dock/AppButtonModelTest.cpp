/*
 * Drives dock buttons through hover, click, previews and pick, and checks both what they show and
 * what they ask of the fake platform. Tests of a live button build their own Rig, whose hover and
 * edge are shared by its buttons, so hovering one can change the scale of another. Waits run on
 * the rig's stepped clock: a test advances it to just before and just after a limit instead of
 * sleeping. Fakes and preferences are set before the hover or click that is meant to see them.
 */
#include "Pelorin/UI/Dock/AppButtonModel.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/WindowPreviews.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/UI/Windowing/DockEdge.h"
#include "Pelorin/UI/Dock/DockHover.h"
#include "Pelorin/UI/Dock/ShownPreviews.h"

#include "Support/DockRig.h"

#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// The pids tie the fakes together: running apps, captured windows and window lists refer to an app
// by them. click_data also spells them out as "hide 20" and "hide 30", so change both places
// together.
constexpr qint32 mailPid = 20;
constexpr qint32 notesPid = 30;

// The rig's only mode. Its name turns up in the expected help text as "not in Writing".
Mode writing()
{
    Mode mode;
    mode.id = QStringLiteral("writing");
    mode.name = QStringLiteral("Writing");
    mode.symbol = QStringLiteral("pencil");
    mode.apps = {QStringLiteral("notes"), QStringLiteral("mail")};
    return mode;
}

// A button for one app over the dock's parts, with Mail and Notes installed (Mail running unless
// told otherwise) and window pictures on.
struct Rig : DockRig {
    explicit Rig(bool mailRuns = true)
        : DockRig({writing()}, {QStringLiteral("mail"), QStringLiteral("notes")},
                  mailRuns
                      ? QList<RunningApps::App>{makeRunningApp(mailPid, QStringLiteral("mail"))}
                      : QList<RunningApps::App>{},
                  {{QStringLiteral("mail"), QStringLiteral("Mail")},
                   {QStringLiteral("notes"), QStringLiteral("Notes")}})
    {
        windowPreviews.set(true);
        // Two windows of Mail worth a picture.
        platform.windowCapture.windowList = QList<WindowCapture::Window>{
            {101, mailPid, QStringLiteral("mail"), QStringLiteral("Inbox"), QRectF(0, 0, 800, 600),
             true, 0},
            {102, mailPid, QStringLiteral("mail"), QStringLiteral("Draft"), QRectF(0, 0, 400, 300),
             true, 0},
        };
        platform.windowCapture.existing = {101, 102};
    }

    // The button works on the rig's own hover and edge, so buttons of one rig affect each other. A
    // button also clears the hover as it goes (see sharedHover), so the rig must outlive it:
    // declare the rig first.
    std::unique_ptr<AppButtonModel> button(const QString& bundleID = QStringLiteral("mail"))
    {
        auto model = std::make_unique<AppButtonModel>(parts(), hover, edge);
        model->setBundleID(bundleID);
        // Notes and Mail are neighbours here, which is why hovering one scales the other to 1.225
        // when magnification is on.
        model->setRow({QStringLiteral("notes"), QStringLiteral("mail")});
        return model;
    }

    // Short names for two fakes of the base's platform; the base is built before these members, so
    // the references bind to live objects.
    SteppedClock& clock = platform.clock;
    FakeRunningApps& apps = platform.runningApps;
    DockHover hover;
    // The name label shows on a bottom dock only, so the label tests depend on this starting
    // position.
    DockEdge edge{Preferences::DockPosition::bottom};
};

} // namespace

// A slot whose name ends in _data fills a table, and the slot of the same name without the ending
// runs once for each of its rows.
class AppButtonModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Moves the writable standard paths to test locations before the first rig is built, away from
    // the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void magnification_data()
    {
        QTest::addColumn<bool>("magnifies");
        QTest::addColumn<QString>("hovered");
        QTest::addColumn<QString>("app");
        QTest::addColumn<double>("expected");
        // Hovering c in the row a b c d e, the growth is 0.3 on c itself, three quarters of that
        // (0.225) one place away on either side, a quarter (0.075) two places away, and nothing at
        // three.
        const QString c = QStringLiteral("c");
        QTest::newRow("under the pointer") << true << c << c << 1.3;
        QTest::newRow("one place away") << true << c << QStringLiteral("b") << 1.225;
        QTest::newRow("one place the other way") << true << c << QStringLiteral("d") << 1.225;
        QTest::newRow("two places away") << true << c << QStringLiteral("a") << 1.075;
        QTest::newRow("three places away")
            << true << QStringLiteral("a") << QStringLiteral("d") << 1.0;
        // x is not in the row, so there is no distance to measure and the icon keeps its size.
        QTest::newRow("hovered in another section") << true << QStringLiteral("x") << c << 1.0;
        QTest::newRow("nothing hovered") << true << QString() << c << 1.0;
        QTest::newRow("magnification off") << false << c << c << 1.0;
    }

    void magnification()
    {
        QFETCH(bool, magnifies);
        QFETCH(QString, hovered);
        QFETCH(QString, app);
        QFETCH(double, expected);
        const QStringList row{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                              QStringLiteral("d"), QStringLiteral("e")};
        // Factors such as 1.225 have no exact double, so they are compared with a tolerance.
        // qFuzzyCompare is relative, which suits values near 1 but would not suit an expected 0.
        QVERIFY(
            qFuzzyCompare(AppButtonModel::magnification(magnifies, hovered, row, app), expected));
    }

    // The icon's scale follows the dock's hover; without magnification only the hovered icon
    // grows a little.
    void scaleFollowsTheHover()
    {
        Rig rig;
        rig.preferences.setMagnify(true);
        auto mail = rig.button();
        auto notes = rig.button(QStringLiteral("notes"));
        notes->hover(true);
        QVERIFY(qFuzzyCompare(notes->scale(), 1.3));
        QVERIFY(qFuzzyCompare(mail->scale(), 1.225));
        notes->hover(false);
        QCOMPARE(mail->scale(), 1.0);
        QCOMPARE(notes->scale(), 1.0);

        rig.preferences.setMagnify(false);
        notes->hover(true);
        QVERIFY(qFuzzyCompare(notes->scale(), AppButtonModel::hoverScale));
        QCOMPARE(mail->scale(), 1.0);
    }

    void click_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("front"); // "self" for Pelorin, empty for none
        QTest::addColumn<bool>("clickToHide");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("requests"); // "action pid" to the running apps
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("bounced");
        QTest::addColumn<bool>("revealed");

        // A row must hold exactly the types of its columns, so the modifiers are int from the
        // start. Combining the Qt enum values directly would give a QFlags, which the int column
        // does not accept.
        const int ctrl = Qt::ControlModifier;
        const int alt = Qt::AltModifier;
        const QString notes = QStringLiteral("notes");
        const QString mail = QStringLiteral("mail");
        const QStringList none;
        const QStringList hideNotes{QStringLiteral("hide 30")};
        const QStringList hideMail{QStringLiteral("hide 20")};

        QTest::newRow("not running: bounce, open")
            << false << notes << true << false << 0 << none << true << true << false;
        // A plain click hides Mail only when three things hold: it is in front, click-to-hide is
        // on and it has a visible window. The next three rows each take away one of them and get
        // an open instead.
        QTest::newRow("front, click-to-hide: hide it")
            << true << mail << true << true << 0 << hideMail << false << false << false;
        QTest::newRow("front, all windows minimized: open")
            << true << mail << true << false << 0 << none << true << false << false;
        QTest::newRow("front, click-to-hide off: open")
            << true << mail << false << true << 0 << none << true << false << false;
        QTest::newRow("running behind: open")
            << true << notes << true << true << 0 << none << true << false << false;
        // Ctrl alone does nothing but reveal, whether the app runs or not: no bounce, no open, and
        // no hiding even where a plain click would hide.
        QTest::newRow("ctrl, not running: reveal only")
            << false << notes << true << false << ctrl << none << false << false << true;
        QTest::newRow("ctrl, front: reveal only")
            << true << mail << true << true << ctrl << none << false << false << true;
        // Same state and same result as the plain click that hides, so an extra Shift must not
        // stop the modifiers from matching.
        QTest::newRow("shift plays no part")
            << true << mail << true << true << int(Qt::ShiftModifier) << hideMail << false << false
            << false;
        QTest::newRow("alt, not running: bounce, hide front, open")
            << false << notes << true << false << alt << hideNotes << true << true << false;
        // The same state in which a plain click hides Mail. With Alt it is opened, and the hiding
        // of the front app is dropped too, since that app is Mail itself.
        QTest::newRow("alt, front: open, hide nothing")
            << true << mail << true << true << alt << none << true << false << false;
        QTest::newRow("alt, another in front: hide it, open")
            << true << notes << true << true << alt << hideNotes << true << false << false;
        // Pelorin can be the front app itself, and Alt must not hide the dock's own program.
        QTest::newRow("alt, Pelorin in front: hide nothing")
            << true << QStringLiteral("self") << true << true << alt << none << true << false
            << false;
        QTest::newRow("alt, nothing in front: open")
            << true << QString() << true << true << alt << none << true << false << false;
        // Every other regular app is hidden: Notes, not Pelorin, not Mail.
        QTest::newRow("ctrl+alt: hide the others, open")
            << true << mail << true << true << (ctrl | alt) << hideNotes << true << false << false;
        // Combines the rows above: the bounce comes from Mail not running, the hiding from the
        // modifiers.
        QTest::newRow("ctrl+alt, not running: bounce, hide the others, open")
            << false << notes << true << false << (ctrl | alt) << hideNotes << true << true
            << false;
    }

    // A click on Mail with Notes and Pelorin running.
    void click()
    {
        QFETCH(bool, running);
        QFETCH(QString, front);
        QFETCH(bool, clickToHide);
        QFETCH(bool, visible);
        QFETCH(int, modifiers);
        QFETCH(QStringList, requests);
        QFETCH(bool, opened);
        QFETCH(bool, bounced);
        QFETCH(bool, revealed);

        Rig rig(running);
        // An accessory app, unlike Notes. The ctrl+alt rows hide regular apps only, so no request
        // for pid 1 may turn up.
        const auto self = makeRunningApp(1, QStringLiteral("pelorin"), {}, std::nullopt,
                                         RunningApps::ActivationPolicy::accessory);
        const auto notes = makeRunningApp(notesPid, QStringLiteral("notes"));
        rig.apps.launch(self);
        rig.apps.launch(notes);
        if (front == QLatin1String("self"))
            rig.apps.bringToFront(self);
        else if (front == QLatin1String("notes"))
            rig.apps.bringToFront(notes);
        else if (front == QLatin1String("mail"))
            rig.apps.bringToFront(makeRunningApp(mailPid, QStringLiteral("mail")));
        else
            rig.apps.clearFront();
        // Front app, preference and visibility are all in place before the click, which decides by
        // them.
        rig.preferences.setClickToHide(clickToHide);
        rig.platform.appWindows.setVisible(mailPid, visible);
        // The comparison below takes the whole list, so requests recorded during the set-up must
        // not be in it.
        rig.apps.clearRequests();
        auto button = rig.button();

        button->click(modifiers);

        // Turns each request into the form used in the table, such as action "hide" and pid 30
        // into "hide 30". The order of the requests counts as well.
        QStringList made;
        for (const FakeRunningApps::Request& request : rig.apps.requests())
            made.append(request.action + QLatin1Char(' ') + QString::number(request.pid));
        QCOMPARE(made, requests);
        QCOMPARE(rig.opened, opened ? QStringList{QStringLiteral("mail")} : QStringList());
        // The button is new, so its count starts at 0 and a single bounce makes it 1.
        QCOMPARE(button->launches(), bounced ? 1 : 0);
        QCOMPARE(rig.platform.appDirectory.revealed().size(), revealed ? 1 : 0);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<bool>("inMode");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("helpText");
        QTest::addColumn<QString>("nameText");

        QTest::newRow("plain") << "mail" << true << QString() << QString() << "Mail"
                               << "Mail";
        // The two texts are put together differently. The help text has the badge in brackets and
        // tells that the app is outside the mode; the name text sets the badge after a dot and
        // leaves the mode out.
        QTest::newRow("everything")
            << "mail" << false << "2"
            << "Super+Alt+K" << QStringLiteral("Mail (2) \u00B7 not in Writing \u00B7 Super+Alt+K")
            << QStringLiteral("Mail \u00B7 2  Super+Alt+K");
        QTest::newRow("not installed: the id")
            << "gone.app" << true << QString() << QString() << "gone.app"
            << "gone.app";
    }

    // An empty badge or shortcut adds no part and no divider, so the plain row comes out as the
    // bare name.
    void texts()
    {
        QFETCH(QString, app);
        QFETCH(bool, inMode);
        QFETCH(QString, badge);
        QFETCH(QString, shortcut);
        QFETCH(QString, helpText);
        QFETCH(QString, nameText);
        Rig rig;
        auto button = rig.button(app);
        button->setInMode(inMode);
        button->setBadge(badge);
        button->setShortcut(shortcut);
        QCOMPARE(button->helpText(), helpText);
        QCOMPARE(button->nameText(), nameText);
    }

    // The name label replaces the tooltip on a magnifying bottom dock only.
    void toolTipGivesWayToTheNameLabel()
    {
        Rig rig;
        auto button = rig.button();
        // Changed after the button was built, as is the edge below: the button has to follow both
        // while it lives.
        rig.preferences.setMagnify(true);
        QVERIFY(button->showsName());
        QCOMPARE(button->toolTip(), QString());
        rig.edge.setPosition(Preferences::DockPosition::left);
        QVERIFY(!button->showsName());
        QCOMPARE(button->toolTip(), QStringLiteral("Mail"));
    }

    void dimmedOutsideTheModeUntilHovered()
    {
        Rig rig;
        auto button = rig.button();
        QVERIFY(!button->dimmed());
        button->setInMode(false);
        QVERIFY(button->dimmed());
        button->hover(true);
        QVERIFY(!button->dimmed());
    }

    void nameLabel()
    {
        Rig rig;
        rig.preferences.setMagnify(true);
        auto button = rig.button();

        button->hover(true);
        // The label's wait ends between 0.08 s and 0.08 + 0.02 = 0.1 s of hovering.
        rig.clock.advance(0.08);
        QVERIFY(!button->showName());
        rig.clock.advance(0.02);
        QVERIFY(button->nameVisible());

        // Leaving hides it at once; leaving before the wait ends shows nothing.
        button->hover(false);
        QVERIFY(!button->showName());
        button->hover(true);
        rig.clock.advance(0.05);
        button->hover(false);
        // Far beyond the label's wait, so a timer that survived the leave would have shown the
        // label by now.
        rig.clock.advance(1);
        QVERIFY(!button->showName());

        // A click hides it, and the wait it cut short does not bring it back.
        button->hover(true);
        rig.clock.advance(0.05);
        // With Ctrl the click only reveals the app. The pointer stays on the button, so nothing
        // but the click itself can have ended the wait.
        button->click(Qt::ControlModifier);
        rig.clock.advance(1);
        QVERIFY(!button->showName());

        // Without magnification no label ever shows.
        rig.preferences.setMagnify(false);
        auto other = rig.button(QStringLiteral("notes"));
        other->hover(true);
        rig.clock.advance(1);
        QVERIFY(!other->showName());
    }

    void previewsComeAndGo()
    {
        Rig rig;
        rig.preferences.setMagnify(true);
        auto button = rig.button();

        button->hover(true);
        // The previews' wait is 0.6 s: still nothing at 0.59, and there at 0.59 + 0.02 = 0.61.
        rig.clock.advance(0.59);
        QVERIFY(!button->showingPreviews());
        rig.clock.advance(0.02);
        QVERIFY(button->showingPreviews());
        QCOMPARE(button->shown()->previews().size(), 2);
        QCOMPARE(button->shown()->previews().first().id, 101u);
        // The name label gives way to the popover.
        QVERIFY(button->showName());
        // showName() still holds after the label's wait, while nameVisible() also takes the open
        // popover into account. Check the second for what the user sees.
        QVERIFY(!button->nameVisible());

        // From the button onto the strip: they stay.
        button->hover(false);
        // No time passes between leaving the button and entering the strip, as when the pointer
        // crosses over; the second that follows shows that the strip alone keeps them open.
        button->hoverPreviews(true);
        rig.clock.advance(1);
        QVERIFY(button->showingPreviews());

        // Off both, and back within 0.3 s: they stay; off for 0.3 s: they go.
        button->hoverPreviews(false);
        rig.clock.advance(0.2);
        button->hover(true);
        // Coming back after 0.2 s has to cancel the pending close, not just delay it: this goes
        // well past the 0.3 s at which it was due.
        rig.clock.advance(1);
        QVERIFY(button->showingPreviews());
        button->hover(false);
        rig.clock.advance(0.29);
        QVERIFY(button->showingPreviews());
        // 0.29 + 0.02 = 0.31 s off both, just over the limit.
        rig.clock.advance(0.02);
        QVERIFY(!button->showingPreviews());
    }

    void previewsThatDoNotCome()
    {
        Rig rig;
        auto button = rig.button();

        // Leaving before the wait ends, even straight onto where the strip would open.
        button->hover(true);
        rig.clock.advance(0.5);
        button->hover(false);
        rig.clock.advance(1);
        QVERIFY(!button->showingPreviews());
        // No request at all means the wait itself was dropped, rather than its pictures being
        // thrown away afterwards.
        QCOMPARE(rig.platform.windowCapture.windowRequests, 0);

        // No window worth a picture.
        rig.platform.windowCapture.windowList = QList<WindowCapture::Window>{};
        button->hover(true);
        rig.clock.advance(1);
        QVERIFY(!button->showingPreviews());
        button->hover(false);

        // Previews switched off.
        rig.platform.windowCapture.windowList = QList<WindowCapture::Window>{
            {101, mailPid, QStringLiteral("mail"), QString(), QRectF(0, 0, 800, 600), true, 0}};
        rig.windowPreviews.set(false);
        // Earlier hovers in this test may have asked already, so the count is compared with its
        // value now and not with zero.
        const int requests = rig.platform.windowCapture.windowRequests;
        button->hover(true);
        rig.clock.advance(1);
        QVERIFY(!button->showingPreviews());
        QCOMPARE(rig.platform.windowCapture.windowRequests, requests);

        // An app that is not running.
        rig.windowPreviews.set(true);
        auto notes = rig.button(QStringLiteral("notes"));
        notes->hover(true);
        rig.clock.advance(1);
        QVERIFY(!notes->showingPreviews());
    }

    // Pictures that arrive after the pointer left, or after the button went, are dropped; waits
    // of a button that went do nothing.
    void lateCapture()
    {
        Rig rig;
        // From here on the fake keeps its answers back until answerWindows(), which lets the
        // pointer or the button go in between.
        rig.platform.windowCapture.holdWindows = true;
        auto button = rig.button();
        button->hover(true);
        // Past the 0.6 s wait, so the request is out but not yet answered.
        rig.clock.advance(0.7);
        QCOMPARE(rig.platform.windowCapture.windowRequests, 1);
        button->hover(false);
        rig.platform.windowCapture.answerWindows();
        QVERIFY(!button->showingPreviews());
        QVERIFY(button->shown()->previews().isEmpty());

        button->hover(true);
        rig.clock.advance(0.7);
        QCOMPARE(rig.platform.windowCapture.windowRequests, 2);
        // Goes while still hovered and with its second request open, so both the late answer and
        // the shared hover have to cope with it.
        button.reset();
        rig.platform.windowCapture.answerWindows(); // must not reach the destroyed button
        QCOMPARE(rig.hover.app(), QString());

        // Waits still pending when the button goes end with it.
        rig.preferences.setMagnify(true);
        // With magnification on, hovering starts two waits, one for the label and one for the
        // previews, and both are pending when the button goes.
        auto other = rig.button();
        other->hover(true);
        other.reset();
        rig.clock.advance(1);
        // Still the two requests from before: the second that passed did not set off a third.
        QCOMPARE(rig.platform.windowCapture.windowRequests, 2);
    }

    void pickRaisesThatWindow()
    {
        Rig rig;
        auto button = rig.button();
        button->hover(true);
        rig.clock.advance(1);
        QVERIFY(button->showingPreviews());
        // The pointer moves onto the strip first, as it must to pick a picture there.
        button->hover(false);
        button->hoverPreviews(true);

        button->pick(102);
        // Closed at once, with no time passed. The strip's hover is reset by the pick too, as no
        // leave is reported here; a hover left set would say the pointer is still on a strip that
        // is gone.
        QVERIFY(!button->showingPreviews());
        QVERIFY(!button->hoveringPreviews());
        QCOMPARE(rig.platform.windowCapture.raised, QList<quint32>{102});
    }

    // Leaving clears the dock's hover only while it still names this app.
    void sharedHover()
    {
        Rig rig;
        auto mail = rig.button();
        auto notes = rig.button(QStringLiteral("notes"));
        mail->hover(true);
        notes->hover(true);
        // The leave of the old button arrives after the enter of the new one. Clearing without a
        // look at the name would wipe out the hover on Notes.
        mail->hover(false);
        QCOMPARE(rig.hover.app(), QStringLiteral("notes"));
        notes->hover(false);
        QCOMPARE(rig.hover.app(), QString());

        notes->hover(true);
        // A button that goes under the pointer gets no leave, so its end has to clear the hover.
        notes.reset();
        QCOMPARE(rig.hover.app(), QString());
    }

    // Entering a running app reads its windows and arms the scroll gesture; leaving, or the app
    // ending, disarms it.
    void windowsAndScrollWhileHovered()
    {
        Rig rig;
        rig.platform.appWindows.setWindows(
            mailPid,
            {{7, QStringLiteral("Inbox"), false, std::nullopt},
             {8, QStringLiteral("<b>Draft</b>"), true, std::nullopt}});
        auto mail = rig.button();
        auto notes = rig.button(QStringLiteral("notes"));

        mail->hover(true);
        QVERIFY(mail->isScrollWatching());
        QCOMPARE(mail->windows().size(), 2);
        // The title comes through exactly as the window gave it, with its markup neither
        // interpreted nor removed.
        QCOMPARE(mail->windows().at(1).toMap().value(QStringLiteral("title")).toString(),
                 QStringLiteral("<b>Draft</b>"));
        // Mail ends with the pointer still on its button, so the change in the running apps has to
        // clear the list and stop the watching, not a leave.
        rig.apps.end(mailPid);
        QVERIFY(!mail->isScrollWatching());
        QVERIFY(mail->windows().isEmpty());

        // The rig never started Notes, so there are no windows to read and nothing to scroll
        // through.
        notes->hover(true);
        QVERIFY(!notes->isScrollWatching());
        QVERIFY(notes->windows().isEmpty());
    }
};

// Supplies main() and runs the slots. The class with Q_OBJECT sits in a source file, so its
// generated moc code has to be included after it.
QTEST_MAIN(AppButtonModelTest)
#include "AppButtonModelTest.moc"
