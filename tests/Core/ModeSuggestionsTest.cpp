/*
 * Tests when ModeSuggestions offers a switch to another mode, what the offer says, and when it
 * stays silent. Each test builds a Rig, sets the front app, calendar, idle time or wake-up by
 * hand, then either calls update() or advances the stepped clock so that the suggester's own
 * 5-second checks run. Two paths lead to a suggestion: an app or site of another mode in front,
 * and a calendar event with a call link. They share the limit per mode and the quiet times, and a
 * call goes before the front app. Results are read back from suggestion() and from what the onShow
 * and onSwitch callbacks recorded.
 */
#include "Pelorin/Core/ModeSuggestions.h"

#include "Pelorin/Core/Widgets/CalendarFeed.h"
#include "Pelorin/Platform/SystemWake.h"

#include "Support/FakeCalendarEvents.h"
#include "Support/FakeInputIdleTime.h"
#include "Support/SteppedClock.h"

#include <QTest>

namespace {

using Suggestion = ModeSuggestions::Suggestion;
using Front = ModeSuggestions::Front;

// Leaves the entry delay and daily budget at their defaults. A test that needs them sets them on
// the returned mode, because either one keeps a mode from being suggested.
Mode makeMode(const QString& id, const QString& name, const QStringList& apps,
              const QStringList& sites = {})
{
    Mode mode;
    mode.id = id;
    mode.name = name;
    mode.symbol = QStringLiteral("video");
    mode.apps = apps;
    mode.sites = sites;
    return mode;
}

// A suggester with its callbacks answered from plain fields: the current mode is Writing, and
// the first check has seen a Writing app in front, so the fresh start of its creation is over.
struct Rig {
    // The callbacks are set in the body because they read fields declared after `suggestions`,
    // which exist only once all members are built. They capture `this`, so a Rig must stay where
    // it was made: a copy would still answer from the first one.
    Rig()
    {
        suggestions.current = [this] { return current; };
        suggestions.modes = [this] { return modes; };
        suggestions.isQuiet = [this] { return quiet; };
        suggestions.front = [this] { return front; };
        // Records whether the card was still up at the moment of the switch. After accept() has
        // returned, the order of the two steps could no longer be told.
        suggestions.onSwitch = [this](const Mode& mode) {
            switched.append(mode.id);
            shownWhenSwitched = suggestions.suggestion().has_value();
        };
        suggestions.onShow = [this] { ++shows; };
        front = app(QStringLiteral("editor"), QStringLiteral("Editor"), writing);
        suggestions.update();
        front.reset();
    }

    // Uses one string both as the front's id and as its bundle ID. A site is built by hand
    // instead, with no bundle ID.
    static Front app(const QString& id, const QString& name, const Mode& owner)
    {
        return Front{id, name, id, owner};
    }

    // An event with a call link, starting `seconds` from now.
    CalendarFeed::Event call(const QString& id, double seconds,
                             const QString& link = QStringLiteral("https://acme.zoom.us/j/1"))
    {
        // Counts in milliseconds so that fractions of a second survive. Negative values give a
        // start in the past: -300 becomes -300000 ms, five minutes ago. The start is fixed at the
        // clock's time of this call, so an event made after an advance starts later.
        const QDateTime start = clock.now().addMSecs(qint64(seconds * 1000));
        return CalendarFeed::Event{id, QStringLiteral("Standup"), start, start.addSecs(1800),
                                   std::nullopt, QUrl(link)};
    }

    // Puts access and events straight into the feed, past the fake calendar service. Access has to
    // be granted, as events in a feed that was denied access are not suggested.
    void setCalendar(const QList<CalendarFeed::Event>& events)
    {
        calendar.setAccess(CalendarFeed::Access::granted);
        calendar.setUpcoming(events);
    }

    // Gives an empty string when nothing is suggested, so a failed expectation shows up as a plain
    // mismatch instead of reading an empty optional. The data tables use the same empty string for
    // "no suggestion".
    QString because() const
    {
        return suggestions.suggestion() ? suggestions.suggestion()->because : QString();
    }
    QString suggested() const
    {
        return suggestions.suggestion() ? suggestions.suggestion()->mode.id : QString();
    }

    Mode writing = makeMode(QStringLiteral("writing"), QStringLiteral("Writing"), {"editor"});
    Mode social = makeMode(QStringLiteral("social"), QStringLiteral("Social"), {"chat"},
                           {QStringLiteral("example.social")});
    Mode meeting = makeMode(QStringLiteral("meeting"), QStringLiteral("Meeting"), {"us.zoom.xos"});

    // The order of these members matters: the feed is built from the events and the clock, and the
    // suggester from the feed, clock, idle time and wake. Members are destroyed in reverse, so the
    // suggester goes before the things it was given.
    SteppedClock clock;
    FakeCalendarEvents events;
    CalendarFeed calendar{events, clock};
    FakeInputIdleTime idle;
    SystemWake wake;
    ModeSuggestions suggestions{calendar, clock, idle, wake};

    std::optional<Mode> current = writing;
    // Holds copies. Changing `meeting` or another mode field later has no effect on this list
    // until it is assigned again.
    QList<Mode> modes{writing, social, meeting};
    bool quiet = false;
    std::optional<Front> front;
    QStringList switched;
    bool shownWhenSwitched = false;
    int shows = 0;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// test of the same name, which then runs once per row. Every test makes its own Rig, so no
// suggestion or block carries over to the next.
class ModeSuggestionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anAppOfAnotherModeIsSuggestedAfter20Seconds();
    void leavingTheAppStartsThe20SecondsAgain();
    void aSiteIsNamedByItsHostWithoutAnApp();
    void aFreshStartSuggestsAtOnce_data();
    void aFreshStartSuggestsAtOnce();
    void aModeIsSuggestedAtMostOnceIn30Minutes();
    void modesWithADelayOrABudgetAreNeverSuggested();
    void quietTimesSuggestNothing();
    void theSuggestionHidesAfter15SecondsUnlessHovered();
    void acceptTakesTheCardAwayThenSwitches();
    void callsWithinTheirWindow_data();
    void callsWithinTheirWindow();
    void aCallIsSuggestedOnceAndBlocksItsMode();
    void aCallToTheCurrentModeLeavesTheFrontPathRunning();
    void onlyTheFirstEligibleEventIsConsidered();
    void aCallIsFoundWithoutACalendarCard();
    void aCalendarServiceThatStartsLateIsHeard();
    void callAppsAndTheirLinuxIds_data();
    void callAppsAndTheirLinuxIds();
};

void ModeSuggestionsTest::anAppOfAnotherModeIsSuggestedAfter20Seconds()
{
    Rig rig;
    rig.front = Rig::app(QStringLiteral("chat"), QStringLiteral("Chat"), rig.social);
    rig.suggestions.update();
    rig.clock.advance(19.9); // checks at 5, 10 and 15 s
    QCOMPARE(rig.suggestions.suggestion(), std::nullopt);
    rig.clock.advance(0.1); // the check at 20 s
    QCOMPARE(rig.suggested(), QStringLiteral("social"));
    QCOMPARE(rig.because(), QStringLiteral("You opened Chat."));
    QCOMPARE(rig.suggestions.suggestion()->bundleID, QStringLiteral("chat"));
    QCOMPARE(rig.shows, 1);
}

void ModeSuggestionsTest::leavingTheAppStartsThe20SecondsAgain()
{
    Rig rig;
    const Front chat = Rig::app(QStringLiteral("chat"), QStringLiteral("Chat"), rig.social);
    rig.front = chat;
    rig.suggestions.update();
    rig.clock.advance(19);
    rig.front = Rig::app(QStringLiteral("editor"), QStringLiteral("Editor"), rig.writing);
    rig.suggestions.update();
    rig.front = chat;
    rig.suggestions.update();
    // Chat has now been in front for 38 s in all, but only 19 s without a break. A suggestion here
    // would mean that the time before the editor was still counted.
    rig.clock.advance(19);
    QCOMPARE(rig.suggestions.suggestion(), std::nullopt);
    // Not judged with certainty: the count starts again too.
    rig.front.reset();
    rig.suggestions.update();
    rig.front = chat;
    rig.suggestions.update();
    rig.clock.advance(19);
    QCOMPARE(rig.suggestions.suggestion(), std::nullopt);
    // One more second would complete the 20, but need not contain a check, as these are 5 s apart.
    // Five seconds do contain one, and bring the unbroken time to 24 s.
    rig.clock.advance(5);
    QCOMPARE(rig.suggested(), QStringLiteral("social"));
}

void ModeSuggestionsTest::aSiteIsNamedByItsHostWithoutAnApp()
{
    Rig rig;
    // The empty third field marks a front without an app of its own. It comes through to the
    // suggestion's bundle ID, while the host serves as both id and name.
    rig.front = Front{QStringLiteral("example.social"), QStringLiteral("example.social"),
                      std::nullopt, rig.social};
    rig.suggestions.update();
    rig.clock.advance(20);
    QCOMPARE(rig.because(), QStringLiteral("You opened example.social."));
    QCOMPARE(rig.suggestions.suggestion()->bundleID, std::nullopt);
}

void ModeSuggestionsTest::aFreshStartSuggestsAtOnce_data()
{
    QTest::addColumn<QString>("start");
    QTest::newRow("waking from sleep") << "wake";
    QTest::newRow("10 minutes without input") << "idle";
}

void ModeSuggestionsTest::aFreshStartSuggestsAtOnce()
{
    QFETCH(QString, start);
    Rig rig;
    rig.front = Rig::app(QStringLiteral("chat"), QStringLiteral("Chat"), rig.social);
    // One second short of the 600 that make a fresh start, so this update only begins the
    // 20-second count for Chat. The clock doesn't move before the suggestion below, so the fresh
    // start alone must bring it.
    rig.idle.idle = 599;
    rig.suggestions.update();
    QCOMPARE(rig.suggestions.suggestion(), std::nullopt);

    if (start == QLatin1String("wake"))
        Q_EMIT rig.wake.woke();
    else
        rig.idle.idle = 600;
    rig.suggestions.update();
    QCOMPARE(rig.suggested(), QStringLiteral("social"));

    // Refused (suggested moments ago), the attempt still ends the fresh start: the next app of
    // another mode waits its 20 seconds.
    rig.suggestions.dismiss();
    rig.idle.idle = 0;
    if (start == QLatin1String("wake"))
        Q_EMIT rig.wake.woke();
    else
        rig.idle.idle = 600;
    rig.suggestions.update();
    QCOMPARE(rig.suggestions.suggestion(), std::nullopt);
    // Has to drop before the next update: with 600 still standing, that update would be another
    // fresh start and suggest Game at once.
    rig.idle.idle = 0;
    // Not in the rig's list of modes, yet suggested at the end. The front path takes the mode that
    // comes with the Front and doesn't look it up in the list.
    Mode other = makeMode(QStringLiteral("other"), QStringLiteral("Other"), {"game"});
    rig.front = Rig::app(QStringLiteral("game"), QStringLiteral("Game"), other);
    rig.suggestions.update();
    QCOMPARE(rig.suggestions.suggestion(), std::nullopt);
    rig.clock.advance(20);
    QCOMPARE(rig.suggested(), QStringLiteral("other"));
}

void ModeSuggestionsTest::aModeIsSuggestedAtMostOnceIn30Minutes()
{
    Rig rig;
    rig.front = Rig::app(QStringLiteral("chat"), QStringLiteral("Chat"), rig.social);
    rig.suggestions.update();
    rig.clock.advance(20);
    QCOMPARE(rig.suggested(), QStringLiteral("social"));
    rig.suggestions.dismiss();

    // A site of the same mode, a wake-up: still blocked.
    rig.front = Front{QStringLiteral("example.social"), QStringLiteral("example.social"),
                      std::nullopt, rig.social};
    rig.clock.advance(600);
    Q_EMIT rig.wake.woke();
    // The card was shown at 20 s, so 600 + 1199.9 brings the clock to 1799.9 s after that. The
    // site has been in front far longer than 20 s by then, which leaves the 30-minute limit as the
    // thing that holds the suggestion back.
    rig.clock.advance(1199.9);
    QCOMPARE(rig.suggestions.suggestion(), std::nullopt);
    rig.clock.advance(0.1); // 1800 s after it was shown
    QCOMPARE(rig.suggested(), QStringLiteral("social"));
    QCOMPARE(rig.shows, 2);
}

void ModeSuggestionsTest::modesWithADelayOrABudgetAreNeverSuggested()
{
    Rig rig;
    Mode delayed = makeMode(QStringLiteral("delayed"), QStringLiteral("Delayed"), {"a"});
    delayed.entryDelay = 10;
    Mode budgeted = makeMode(QStringLiteral("budgeted"), QStringLiteral("Budgeted"), {"b"});
    budgeted.dailyBudget = 900;
    // Set before the list below is assigned, since the list copies the mode. With its delay
    // Meeting is ruled out too, so the call tests the same rule on the calendar path.
    rig.meeting.entryDelay = 15;
    rig.modes = {rig.writing, rig.meeting, delayed, budgeted};
    rig.setCalendar({rig.call(QStringLiteral("e@1"), 60)});
    for (const Mode& mode : {delayed, budgeted}) {
        rig.front = Rig::app(mode.apps.first(), mode.name, mode);
        rig.suggestions.update();
        // Longer than the 20 s an ordinary mode would need. The two rounds take 60 s together,
        // during which the call goes from 60 s ahead to just starting, inside its window the whole
        // time.
        rig.clock.advance(30);
        QCOMPARE(rig.suggestions.suggestion(), std::nullopt);
    }
    QCOMPARE(rig.shows, 0);
}

void ModeSuggestionsTest::quietTimesSuggestNothing()
{
    Rig rig;
    rig.quiet = true;
    rig.setCalendar({rig.call(QStringLiteral("e@1"), 60)});
    rig.front = Rig::app(QStringLiteral("chat"), QStringLiteral("Chat"), rig.social);
    // Wakes while quiet. The checks of the next 60 s must not use up this fresh start, because
    // Social is later suggested without its 20 seconds.
    Q_EMIT rig.wake.woke();
    rig.clock.advance(60);
    QCOMPARE(rig.suggestions.suggestion(), std::nullopt);

    // After the focus session the call comes first; the front app counts from then on.
    rig.quiet = false;
    // The call was 60 s ahead and 60 s have passed, so it is starting now and still within its
    // window.
    rig.suggestions.update();
    QCOMPARE(rig.suggested(), QStringLiteral("meeting"));
    rig.suggestions.dismiss();
    rig.suggestions.update();
    QCOMPARE(rig.suggested(), QStringLiteral("social")); // the fresh start of the wake-up

    // No current mode: nothing either.
    Rig noMode;
    noMode.current.reset();
    noMode.front = Rig::app(QStringLiteral("chat"), QStringLiteral("Chat"), noMode.social);
    noMode.clock.advance(60);
    QCOMPARE(noMode.suggestions.suggestion(), std::nullopt);
}

void ModeSuggestionsTest::theSuggestionHidesAfter15SecondsUnlessHovered()
{
    Rig rig;
    rig.front = Rig::app(QStringLiteral("chat"), QStringLiteral("Chat"), rig.social);
    Q_EMIT rig.wake.woke();
    rig.suggestions.update();
    // Taking the app away does not take the card away: it stays for its full 15 s. With no front
    // app, nothing else can be suggested once it hides.
    rig.front.reset();
    rig.clock.advance(14.9);
    QVERIFY(rig.suggestions.suggestion());
    rig.clock.advance(0.1);
    QCOMPARE(rig.suggestions.suggestion(), std::nullopt);

    // A second mode is needed here, as Social was suggested seconds ago and is blocked for 30
    // minutes.
    Mode other = makeMode(QStringLiteral("other"), QStringLiteral("Other"), {"game"});
    rig.front = Rig::app(QStringLiteral("game"), QStringLiteral("Game"), other);
    Q_EMIT rig.wake.woke();
    rig.suggestions.update();
    rig.front.reset();
    rig.clock.advance(10);
    rig.suggestions.setIsHovered(true);
    rig.clock.advance(60);
    QVERIFY(rig.suggestions.suggestion());
    // Ending the hover gives the card 4 more seconds. It does not resume the old count, which had
    // 15 - 10 = 5 s left, so the card is still up after 3.9 s and gone after 4.
    rig.suggestions.setIsHovered(false);
    rig.clock.advance(3.9);
    QVERIFY(rig.suggestions.suggestion());
    rig.clock.advance(0.1);
    QCOMPARE(rig.suggestions.suggestion(), std::nullopt);
    QVERIFY(!rig.suggestions.isHovered());
}

void ModeSuggestionsTest::acceptTakesTheCardAwayThenSwitches()
{
    Rig rig;
    // With nothing suggested, accept() must do nothing, and above all not call onSwitch.
    rig.suggestions.accept();
    QVERIFY(rig.switched.isEmpty());

    rig.front = Rig::app(QStringLiteral("chat"), QStringLiteral("Chat"), rig.social);
    Q_EMIT rig.wake.woke();
    rig.suggestions.update();
    rig.suggestions.setIsHovered(true);
    rig.suggestions.accept();
    QCOMPARE(rig.switched, QStringList{QStringLiteral("social")});
    // The suggestion is cleared before onSwitch is called, so code that runs during the switch no
    // longer finds a card.
    QVERIFY(!rig.shownWhenSwitched);
    QVERIFY(!rig.suggestions.isHovered());
}

// The window runs from 120 s before the start to 300 s after it, both ends included. Minutes are
// rounded up: 61 s reads as 2 min, while 60 s and 1 s both read as 1 min. From the start itself
// on, the text changes to "has started".
void ModeSuggestionsTest::callsWithinTheirWindow_data()
{
    QTest::addColumn<double>("startsIn");
    QTest::addColumn<QString>("because");
    QTest::newRow("121 s ahead") << 121.0 << QString();
    QTest::newRow("120 s ahead") << 120.0 << "Standup starts in 2 min.";
    QTest::newRow("61 s ahead") << 61.0 << "Standup starts in 2 min.";
    QTest::newRow("60 s ahead") << 60.0 << "Standup starts in 1 min.";
    QTest::newRow("1 s ahead") << 1.0 << "Standup starts in 1 min.";
    QTest::newRow("starting now") << 0.0 << "Standup has started.";
    QTest::newRow("300 s ago") << -300.0 << "Standup has started.";
    QTest::newRow("301 s ago") << -301.0 << QString();
}

void ModeSuggestionsTest::callsWithinTheirWindow()
{
    QFETCH(double, startsIn);
    QFETCH(QString, because);
    Rig rig;
    rig.setCalendar({rig.call(QStringLiteral("e@1"), startsIn)});
    rig.suggestions.update();
    QCOMPARE(rig.because(), because);
    // Rows with an empty text expect no suggestion, so there is no bundle ID to read. A call names
    // no app, hence the empty one here.
    if (!because.isEmpty()) {
        QCOMPARE(rig.suggested(), QStringLiteral("meeting"));
        QCOMPARE(rig.suggestions.suggestion()->bundleID, std::nullopt);
    }
}

void ModeSuggestionsTest::aCallIsSuggestedOnceAndBlocksItsMode()
{
    Rig rig;
    rig.setCalendar({rig.call(QStringLiteral("e@1"), 121)});
    rig.suggestions.update();
    QCOMPARE(rig.suggestions.suggestion(), std::nullopt);
    // The call moves from 121 to 116 s ahead, which brings it into the window and rounds up to 2
    // min.
    rig.clock.advance(5); // the next check
    QCOMPARE(rig.because(), QStringLiteral("Standup starts in 2 min."));
    rig.suggestions.dismiss();
    rig.clock.advance(60);
    QCOMPARE(rig.suggestions.suggestion(), std::nullopt);

    // Another occurrence within 30 minutes: the mode is still blocked; once that passes, it is
    // suggested, and the first never again.
    rig.setCalendar({rig.call(QStringLiteral("e@1"), 0), rig.call(QStringLiteral("e@2"), 100)});
    rig.suggestions.update();
    QCOMPARE(rig.suggestions.suggestion(), std::nullopt);
    // The first card was shown at 5 s and the clock stands at 65 s, so this leads to 1800 s. The 5
    // s below then complete 30 minutes since that card.
    rig.clock.advance(1800 - 65);
    // Set again with new starts, as the earlier e@2 began long ago. At the next check it is 95 s
    // ahead, giving "2 min". Had e@1 been offered again, the text would say "has started", so the
    // wording tells which event was chosen.
    rig.setCalendar({rig.call(QStringLiteral("e@1"), 0), rig.call(QStringLiteral("e@2"), 100)});
    rig.clock.advance(5);
    QCOMPARE(rig.because(), QStringLiteral("Standup starts in 2 min."));
}

void ModeSuggestionsTest::aCallToTheCurrentModeLeavesTheFrontPathRunning()
{
    Rig rig;
    // The call fits Meeting, which is already on, so there is nothing to switch to. It must
    // neither block the front app's suggestion nor count as suggested.
    rig.current = rig.meeting;
    rig.setCalendar({rig.call(QStringLiteral("e@1"), 60)});
    rig.front = Rig::app(QStringLiteral("chat"), QStringLiteral("Chat"), rig.social);
    Q_EMIT rig.wake.woke();
    rig.suggestions.update();
    QCOMPARE(rig.suggested(), QStringLiteral("social"));

    // The event stayed eligible.
    rig.suggestions.dismiss();
    rig.current = rig.writing;
    rig.suggestions.update();
    QCOMPARE(rig.suggested(), QStringLiteral("meeting"));
}

void ModeSuggestionsTest::onlyTheFirstEligibleEventIsConsidered()
{
    Rig rig;
    rig.modes = {rig.writing, rig.social}; // no mode fits a Zoom call
    // The second event would fit Social by its site. That nothing appears shows that the search
    // stops at the first event in the window, even when no mode fits that one.
    rig.setCalendar(
        {rig.call(QStringLiteral("first"), 30),
         rig.call(QStringLiteral("second"), 60, QStringLiteral("https://example.social/live"))});
    rig.suggestions.update();
    QCOMPARE(rig.suggestions.suggestion(), std::nullopt);

    // Without access to the calendar there are no calls at all.
    rig.calendar.setAccess(CalendarFeed::Access::denied);
    // Alone in the list and fitting Social, this event would be suggested if access were granted.
    rig.calendar.setUpcoming(
        {rig.call(QStringLiteral("second"), 60, QStringLiteral("https://example.social/live"))});
    rig.clock.advance(60);
    QCOMPARE(rig.suggestions.suggestion(), std::nullopt);
}

void ModeSuggestionsTest::aCallIsFoundWithoutACalendarCard()
{
    // No calendar card has started the feed, so nothing has asked the service yet: the
    // suggester's own look asks it, and the check after the answer finds the call.
    Rig rig;
    QCOMPARE(rig.calendar.access(), CalendarFeed::Access::notAsked);
    QVERIFY(!rig.calendar.isActive());
    // This request dates from the update() in the Rig's constructor. It stays open until the test
    // answers it, so the test decides when and with what.
    QCOMPARE(rig.events.pending(), 1);
    CalendarEvents::Event standup;
    standup.uid = QStringLiteral("standup");
    standup.title = QStringLiteral("Standup");
    standup.start = rig.clock.now().addSecs(90);
    standup.end = standup.start.addSecs(1800);
    // The link is given only in the location text, and the feed has to find it there for the event
    // to count as a call.
    standup.location = QStringLiteral("https://acme.zoom.us/j/1");
    QVERIFY(rig.events.answer(QList<CalendarEvents::Event>{standup}));
    QCOMPARE(rig.calendar.access(), CalendarFeed::Access::granted);
    // The start moves from 90 to 85 s ahead, still 2 min when rounded up.
    rig.clock.advance(5);
    QCOMPARE(rig.because(), QStringLiteral("Standup starts in 2 min."));
    QCOMPARE(rig.suggested(), QStringLiteral("meeting"));

    // A service that doesn't answer is not asked again by every check.
    Rig missing;
    // An answer of nullopt stands for a service that failed, and the feed reports that as denied
    // access.
    QVERIFY(missing.events.answer(std::nullopt));
    QCOMPARE(missing.calendar.access(), CalendarFeed::Access::denied);
    // Eleven checks pass, all before the first retry, which comes 65 s after a failure.
    missing.clock.advance(55);
    QCOMPARE(missing.events.pending(), 0);
    QCOMPARE(missing.suggestions.suggestion(), std::nullopt);
}

void ModeSuggestionsTest::aCalendarServiceThatStartsLateIsHeard()
{
    // The seconds until the suggester next asks the service, checking as the timer does.
    const auto nextAsk = [](Rig& rig) {
        // Steps by one check at a time, so the result is a multiple of 5 s. The limit of 4000 s,
        // well above the longest wait of 1800 s, ends the loop if no request ever comes. An open
        // request must be answered before the next call, or this returns 0 at once.
        double waited = 0;
        while (rig.events.pending() == 0 && waited < 4000) {
            rig.clock.advance(ModeSuggestions::checkInterval);
            waited += ModeSuggestions::checkInterval;
        }
        return waited;
    };

    // The service is not running at first: asked again about a minute later (the check after
    // the failure starts the wait), then after two minutes, four, … at most half an hour apart.
    Rig rig;
    QVERIFY(rig.events.answer(std::nullopt));
    QList<double> waits;
    for (int i = 0; i < 7; ++i) {
        waits.append(nextAsk(rig));
        // Fails every request in turn. This both lengthens the next wait and closes the request,
        // so that nextAsk has a new one to wait for.
        QVERIFY(rig.events.answer(std::nullopt));
    }
    // The first wait is 5 s to the check that notices the failure plus 60 s. After that the wait
    // doubles from 120 up to 960, and the next doubling, 1920, is cut to 1800 and stays there.
    QCOMPARE(waits, (QList<double>{65, 120, 240, 480, 960, 1800, 1800}));

    // Then it starts: the next ask is heard and its call suggested.
    QCOMPARE(nextAsk(rig), 1800.0);
    CalendarEvents::Event standup;
    standup.uid = QStringLiteral("standup");
    standup.title = QStringLiteral("Standup");
    standup.start = rig.clock.now().addSecs(90);
    standup.end = standup.start.addSecs(1800);
    standup.location = QStringLiteral("https://acme.zoom.us/j/1");
    QVERIFY(rig.events.answer(QList<CalendarEvents::Event>{standup}));
    QCOMPARE(rig.calendar.access(), CalendarFeed::Access::granted);
    rig.clock.advance(ModeSuggestions::checkInterval);
    QCOMPARE(rig.suggested(), QStringLiteral("meeting"));

    // A later outage (the minute's reread fails) starts over from a minute.
    QVERIFY(nextAsk(rig) <= ModeSuggestions::calendarRefreshInterval);
    QVERIFY(rig.events.answer(std::nullopt));
    QCOMPARE(rig.calendar.access(), CalendarFeed::Access::denied);
    // Back to 65 s, where the last wait after a failure was 1800 s: one good answer resets the
    // doubling.
    QCOMPARE(nextAsk(rig), 65.0);
}

void ModeSuggestionsTest::callAppsAndTheirLinuxIds_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("apps");
    QTest::addColumn<QStringList>("sites");
    // The name matters in its own right, since a mode can be chosen for a call by its name.
    // "Calls" is a name that does not match, so in those rows the apps or sites must decide.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("suggested");
    const QString zoom = QStringLiteral("https://acme.zoom.us/j/1");
    QTest::newRow("zoom subdomain, mac id")
        << zoom << QStringList{"us.zoom.xos"} << QStringList{} << "Calls" << true;
    QTest::newRow("zoom subdomain, linux id")
        << zoom << QStringList{"Zoom"} << QStringList{} << "Calls" << true;
    // The host ends in "zoom.us" as plain text but is another domain. The match has to be on the
    // whole host or on a part that begins after a dot.
    QTest::newRow("not a subdomain") << QStringLiteral("https://notzoom.us/j/1")
                                     << QStringList{"Zoom"} << QStringList{} << "Calls" << false;
    QTest::newRow("webex, linux id") << QStringLiteral("https://acme.webex.com/meet/x")
                                     << QStringList{"webex"} << QStringList{} << "Calls" << true;
    // With no apps in the mode, its site alone must make the match.
    QTest::newRow("teams in the browser, by the mode's site")
        << QStringLiteral("https://teams.microsoft.com/l/meetup-join/1") << QStringList{}
        << QStringList{"teams.microsoft.com"} << "Calls" << true;
    // QUrl turns the host into lower case when it parses the link, so it can be compared with the
    // mode's site as written.
    QTest::newRow("host in upper case")
        << QStringLiteral("https://MEET.EXAMPLE.ORG/abc") << QStringList{}
        << QStringList{"meet.example.org"} << "Calls" << true;
    QTest::newRow("unknown host, by the name Meetings")
        << QStringLiteral("https://calls.example.org/abc") << QStringList{} << QStringList{}
        << "Team Meetings" << true;
    QTest::newRow("unknown host, no fitting mode")
        << QStringLiteral("https://calls.example.org/abc") << QStringList{} << QStringList{}
        << "Calls" << false;
    // Both the Zoom app and the name Meetings would fit a call, but a link without a host is not
    // treated as one.
    QTest::newRow("link without a host") << QStringLiteral("tel:+15551234") << QStringList{"Zoom"}
                                         << QStringList{} << "Meetings" << false;
}

void ModeSuggestionsTest::callAppsAndTheirLinuxIds()
{
    QFETCH(QString, link);
    QFETCH(QStringList, apps);
    QFETCH(QStringList, sites);
    QFETCH(QString, name);
    QFETCH(bool, suggested);
    Rig rig;
    const Mode calls = makeMode(QStringLiteral("calls"), name, apps, sites);
    // Leaves out the rig's own Meeting mode, which has Zoom's Mac id and would otherwise compete
    // for the Zoom links.
    rig.modes = {rig.writing, rig.social, calls};
    rig.setCalendar({rig.call(QStringLiteral("e@1"), 30, link)});
    rig.suggestions.update();
    QCOMPARE(rig.suggested(), suggested ? QStringLiteral("calls") : QString());
}

// No GUI application is needed, as the front app, input idle time, calendar and clock are all
// supplied by the test. The .moc include has to follow because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_GUILESS_MAIN(ModeSuggestionsTest)
#include "ModeSuggestionsTest.moc"
