// The polled service feed: when it fetches (the 30-second guard, loading, forced refreshes, the
// timer), with which key, and what each outcome leaves for the card.

#include "Pelorin/Core/Widgets/ServiceFeed.h"

#include "Support/FakeKeychain.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

using Service = WidgetAccounts::Service;
using Outcome = FeedOutcome<QList<int>>;
using Feed = ServiceFeed<QList<int>>;

namespace {

// A feed of lists of numbers for "vercel" whose fetches wait until the test finishes them.
struct Rig {
    // The body runs once every member is built, so whatever key reads construction queued are
    // answered before a test starts counting its own.
    Rig() { keychain.answerAll(); }

    // Answers the keychain, so that a refresh's key read (and the fetch) go ahead.
    void settle() { keychain.answerAll(); }
    // Ends the oldest fetch still waiting.
    void finish(const Outcome& outcome)
    {
        // takeFirst() needs a non-empty list. A failed check here returns from finish() alone, and
        // the calling test goes on.
        QVERIFY(!fetches.isEmpty());
        // The fetch leaves the list before its callback runs, so the list holds only fetches that
        // no test has ended yet.
        const Feed::Done done = fetches.takeFirst().second;
        done(outcome);
    }

    // Order matters: accounts is built on keychain, and feed on accounts and clock. The feed comes
    // last, so it is destroyed first, while everything it was given, and the list its fetch
    // function writes to, still exists.
    SteppedClock clock;
    FakeKeychain keychain;
    WidgetAccounts accounts{keychain};
    QList<QPair<QString, Feed::Done>> fetches;
    // The poll interval is 120 seconds. The fetch function does no work; it stores the key it was
    // given and the callback that ends it. It captures this, so a Rig must stay where it was
    // built.
    Feed feed{Service::vercel, accounts, clock, 120,
              [this](const QString& key, QObject*, Feed::Done done) {
                  fetches.append({key, std::move(done)});
              }};
};

} // namespace

// A slot ending in _data supplies the rows for the test it is named after, which then runs once
// for each row. The other tests run once.
class ServiceFeedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void guardCountsFromTheLastFetchStart_data();
    void guardCountsFromTheLastFetchStart();
    void failuresBecomeOneText_data();
    void failuresBecomeOneText();
    void noKeyHoldsNothing();
    void forcedRefreshSupersedesARunningFetch();
    void noKeyWhileFetchingClearsAtOnce();
    void equalValueIsNotAnnounced();
    void failureKeepsTheValueAndSuccessClearsTheError();
    void activationPollsOnItsInterval();
    void deactivationLetsTheFetchFinish();
    void everyRefreshReadsTheKeyAfresh();
};

void ServiceFeedTest::init()
{
    // Qt Test drops this setting after each test function, so it is made in init(), which runs
    // before every test and every row. The pattern matches any text, so one warning fails the
    // test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void ServiceFeedTest::guardCountsFromTheLastFetchStart_data()
{
    QTest::addColumn<double>("after");
    QTest::addColumn<bool>("fetches");
    // The limit itself is still too soon: exactly 30 s is refused, and only more than 30 s
    // fetches.
    QTest::newRow("30 s") << 30.0 << false;
    QTest::newRow("30.5 s") << 30.5 << true;
    QTest::newRow("10 s") << 10.0 << false;
}

void ServiceFeedTest::guardCountsFromTheLastFetchStart()
{
    QFETCH(double, after);
    QFETCH(bool, fetches);
    Rig rig;
    rig.keychain.items.insert(QStringLiteral("vercel"), QStringLiteral("token"));
    rig.feed.refresh(true);
    rig.settle();
    QCOMPARE(rig.fetches.size(), 1);
    // The time counts from the start of the fetch, not its end.
    rig.clock.advance(5);
    rig.finish(Outcome::success({1}));
    // Five seconds have passed already, so this brings the total to `after`. In the 30.5 row it
    // adds 25.5 s: counted from the end of the fetch that would be under 30 and refused, but
    // counted from the start it is 30.5 and fetches.
    rig.clock.advance(after - 5);
    rig.feed.refresh(false);
    rig.settle();
    // finish() took the first fetch out of the list, so a size of 1 means that the unforced
    // refresh started a new one.
    QCOMPARE(rig.fetches.size(), fetches ? 1 : 0);
}

void ServiceFeedTest::failuresBecomeOneText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // The kind travels as an int and is cast back in the test. The text is what the card should
    // show for it.
    QTest::newRow("feed error") << int(Outcome::Kind::feedError)
                                << "Vercel didn't accept the key";
    QTest::newRow("decoding") << int(Outcome::Kind::decoding) << "Vercel sent something unexpected";
    QTest::newRow("transport") << int(Outcome::Kind::transport) << "Couldn't reach Vercel";
}

void ServiceFeedTest::failuresBecomeOneText()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    Rig rig;
    rig.keychain.items.insert(QStringLiteral("vercel"), QStringLiteral("token"));
    rig.feed.refresh(true);
    rig.settle();
    QVERIFY(rig.feed.isLoading());
    // All three rows carry the same message. Only a feed error shows it; for the other two kinds
    // the feed has to put its own text in its place.
    rig.finish({Outcome::Kind(kind), std::nullopt, {QStringLiteral("Vercel didn't accept the key")}});
    QVERIFY(!rig.feed.isLoading());
    QCOMPARE(rig.feed.error(), std::optional<QString>(text));
    QVERIFY(!rig.feed.value());
}

void ServiceFeedTest::noKeyHoldsNothing()
{
    Rig rig;
    rig.feed.refresh(false);
    rig.settle();
    QVERIFY(rig.fetches.isEmpty());
    QVERIFY(!rig.feed.isLoading());
    QVERIFY(!rig.feed.error());
    QVERIFY(!rig.feed.value());
    // With no key the start time never moves: every unforced refresh passes the guard again.
    rig.feed.refresh(false);
    // The waiting key read shows that the refresh got past the guard, since a refused one would
    // not have asked the keychain.
    QCOMPARE(rig.keychain.pendingCount(), 1);
}

void ServiceFeedTest::forcedRefreshSupersedesARunningFetch()
{
    Rig rig;
    rig.keychain.items.insert(QStringLiteral("vercel"), QStringLiteral("token"));
    rig.feed.refresh(true);
    rig.settle();
    // Unforced while loading: nothing.
    rig.clock.advance(60);
    // Sixty seconds is well past the 30-second guard, so only the running fetch can hold this
    // refresh back.
    rig.feed.refresh(false);
    rig.settle();
    QCOMPARE(rig.fetches.size(), 1);
    // Forced: a second fetch; the first one's outcome is dropped even when it comes last.
    rig.feed.refresh(true);
    rig.settle();
    QCOMPARE(rig.fetches.size(), 2);
    // Taken out by hand so that finish() ends the second fetch and the first one's callback can be
    // called after it.
    auto first = rig.fetches.takeFirst();
    rig.finish(Outcome::success({2}));
    QCOMPARE(rig.feed.value(), std::optional<QList<int>>(QList<int>{2}));
    QVERIFY(!rig.feed.isLoading());
    first.second(Outcome::success({1}));
    QCOMPARE(rig.feed.value(), std::optional<QList<int>>(QList<int>{2}));
}

void ServiceFeedTest::noKeyWhileFetchingClearsAtOnce()
{
    Rig rig;
    rig.keychain.items.insert(QStringLiteral("vercel"), QStringLiteral("token"));
    rig.feed.refresh(true);
    rig.settle();
    // Leaves an error behind, so that the later check can show that a missing key clears it too.
    rig.finish(Outcome::failure({QStringLiteral("Vercel answered 500")}));
    rig.feed.refresh(true);
    rig.settle();
    QVERIFY(rig.feed.isLoading());
    rig.keychain.items.clear();
    // This refresh finds no key while a fetch is still running. Loading and the error must go as
    // soon as the key read is answered, without waiting for that fetch.
    rig.feed.refresh(true);
    rig.settle();
    QVERIFY(!rig.feed.isLoading());
    QVERIFY(!rig.feed.error());
    // The fetch begun with the removed key ends late, and its list must not appear as a value.
    rig.finish(Outcome::success({3}));
    QVERIFY(!rig.feed.value());
}

void ServiceFeedTest::equalValueIsNotAnnounced()
{
    Rig rig;
    rig.keychain.items.insert(QStringLiteral("vercel"), QStringLiteral("token"));
    QSignalSpy changes(&rig.feed, &PolledFeed::valueChanged);
    rig.feed.refresh(true);
    rig.settle();
    rig.finish(Outcome::success({1, 2}));
    QCOMPARE(changes.size(), 1);
    rig.feed.refresh(true);
    rig.settle();
    rig.finish(Outcome::success({1, 2}));
    // The second fetch brought an equal list, so the count stays at 1.
    QCOMPARE(changes.size(), 1);
    rig.feed.refresh(true);
    rig.settle();
    rig.finish(Outcome::success({}));
    QCOMPARE(changes.size(), 2);
    // An empty list is a value.
    QVERIFY(rig.feed.hasValue());
}

void ServiceFeedTest::failureKeepsTheValueAndSuccessClearsTheError()
{
    Rig rig;
    rig.keychain.items.insert(QStringLiteral("vercel"), QStringLiteral("token"));
    rig.feed.refresh(true);
    rig.settle();
    rig.finish(Outcome::success({7}));
    rig.feed.refresh(true);
    rig.settle();
    rig.finish(Outcome::unreachable());
    QCOMPARE(rig.feed.value(), std::optional<QList<int>>(QList<int>{7}));
    QCOMPARE(rig.feed.errorText(), QStringLiteral("Couldn't reach Vercel"));
    rig.feed.refresh(true);
    rig.settle();
    // The value is the same 7 as before, so clearing the error can't depend on the value having
    // changed.
    rig.finish(Outcome::success({7}));
    QVERIFY(!rig.feed.hasError());
}

void ServiceFeedTest::activationPollsOnItsInterval()
{
    Rig rig;
    rig.settle();
    rig.keychain.items.insert(QStringLiteral("vercel"), QStringLiteral("token"));
    // Counts are compared with this baseline, so anything else already scheduled on the clock
    // doesn't matter.
    const int before = rig.clock.scheduledCount();
    QSignalSpy active(&rig.feed, &PolledFeed::isActiveChanged);
    rig.feed.setIsActive(true);
    // Setting the same state again must neither signal nor start a second timer.
    rig.feed.setIsActive(true);
    QCOMPARE(active.size(), 1);
    QCOMPARE(rig.clock.scheduledCount(), before + 1);
    rig.settle();
    QCOMPARE(rig.fetches.size(), 1);
    rig.finish(Outcome::success({1}));
    // The first tick comes one interval after the start.
    rig.clock.advance(119);
    rig.settle();
    QCOMPARE(rig.fetches.size(), 0);
    rig.clock.advance(1);
    rig.settle();
    QCOMPARE(rig.fetches.size(), 1);
    rig.finish(Outcome::success({1}));

    // Off and on again within 30 s of the last fetch: the timer starts, no fetch now.
    rig.feed.setIsActive(false);
    QCOMPARE(rig.clock.scheduledCount(), before);
    // The last fetch started at 120 s and the feed is shown again at 130 s. Ten seconds is inside
    // the guard, so only the timer comes back.
    rig.clock.advance(10);
    rig.feed.setIsActive(true);
    rig.settle();
    QCOMPARE(rig.fetches.size(), 0);
    QCOMPARE(rig.clock.scheduledCount(), before + 1);
}

void ServiceFeedTest::deactivationLetsTheFetchFinish()
{
    Rig rig;
    rig.settle();
    rig.keychain.items.insert(QStringLiteral("vercel"), QStringLiteral("token"));
    rig.feed.setIsActive(true);
    rig.settle();
    // The fetch is still waiting here. Hiding the feed stops the polling but, unlike a newer
    // refresh, does not void the outcome.
    rig.feed.setIsActive(false);
    rig.finish(Outcome::success({5}));
    QCOMPARE(rig.feed.value(), std::optional<QList<int>>(QList<int>{5}));
    QVERIFY(!rig.feed.isLoading());
}

void ServiceFeedTest::everyRefreshReadsTheKeyAfresh()
{
    Rig rig;
    rig.keychain.items.insert(QStringLiteral("vercel"), QStringLiteral("first"));
    rig.feed.refresh(true);
    rig.settle();
    rig.finish(Outcome::success({1}));
    rig.keychain.items.insert(QStringLiteral("vercel"), QStringLiteral("second"));
    rig.feed.refresh(true);
    rig.settle();
    // The first fetch has been taken out, so the first entry is the one from the second refresh. A
    // key remembered from the earlier read would show up here as "first".
    QCOMPARE(rig.fetches.first().first, QStringLiteral("second"));
}

// Runs on a QCoreApplication, which needs no display. The moc include below is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(ServiceFeedTest)
#include "ServiceFeedTest.moc"
