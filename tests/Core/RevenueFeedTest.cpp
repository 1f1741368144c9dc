// The revenue feed: its aggregates over the services' outcomes and today's rates, and its
// refresh cycle (the guards, the keys, the order of the services, the failure texts, polling).

#include "Pelorin/Core/Widgets/RevenueFeed.h"

#include "Support/FakeKeychain.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using Service = WidgetAccounts::Service;
using Result = RevenueFeed::Result;
using Rates = RevenueFeed::Rates;
using Takings = QHash<Service, Result>;

// The alias is needed here: the macro takes one argument, and the comma inside QHash<Service,
// Result> would split it into two.
Q_DECLARE_METATYPE(Takings)
Q_DECLARE_METATYPE(std::optional<RevenueFeed::Rates>)

namespace {

// One zone for the sale times, the clock and the feed, so that hours and the start of day come out
// the same whatever zone the machine is in.
const QTimeZone utc = QTimeZone::utc();

// Times hang on one fixed day: at(9) is its morning, at(0) the start of day the feed should ask
// from, and at(0, 0, 1) the midnight after it.
QDateTime at(int hour, int minute = 0, int dayOffset = 0)
{
    return QDateTime(QDate(2026, 3, 2).addDays(dayOffset), QTime(hour, minute), utc);
}

// Takings given as (currency, minor units, hour) entries, each entry one sale.
Result takings(std::initializer_list<std::tuple<const char*, qint64, int>> entries)
{
    // Goes through addSale() rather than filling the result's fields, so the per-hour sums and the
    // list of sales are built as the feed will read them. An empty list gives a result without
    // sales.
    Result result;
    for (const auto& [currency, amount, hour] : entries)
        result.addSale({at(hour), amount, QString::fromLatin1(currency), std::nullopt, std::nullopt}, utc);
    return result;
}

QString describe(const QList<RevenueFeed::Amount>& amounts)
{
    // Keeps the order of the list, so a comparison with "eur:2000,usd:1000" checks the sorting
    // along with the amounts.
    QStringList parts;
    for (const RevenueFeed::Amount& amount : amounts)
        parts.append(amount.currency + u':' + QString::number(amount.amount));
    return parts.join(u',');
}

QString describe(const std::optional<RevenueFeed::Headline>& headline)
{
    // No headline reads as an empty text, which differs from a headline of nothing: that one reads
    // "usd 0".
    if (!headline)
        return {};
    return headline->currency + u' ' + QString::number(headline->amount)
           + (headline->converted ? QStringLiteral(" converted") : QString());
}

// A feed over a keychain holding keys of `services`, whose fetches wait for the test.
struct Rig {
    // A fetch the feed has asked for and not yet heard back from. Calling `done` is what lets its
    // cycle go on.
    struct Call {
        Service service;
        QString key;
        QDateTime since;
        RevenueFeed::Done done;
    };

    // The feed's callbacks capture `this`, so a Rig has to stay where it was built.
    explicit Rig(const QList<Service>& services, QDateTime start = at(9))
        : clock(std::move(start))
    {
        // The keys go in before the accounts are built on the keychain, and the accounts' requests
        // are answered before the feed exists. The feed thus begins with its services connected,
        // and later answers belong to what the test does.
        for (const Service service : services)
            keychain.items.insert(WidgetAccounts::rawValue(service),
                                  QStringLiteral("key-") + WidgetAccounts::rawValue(service));
        accounts = std::make_unique<WidgetAccounts>(keychain);
        keychain.answerAll();
        feed = std::make_unique<RevenueFeed>(
            *accounts, clock,
            [this](Service service, const QString& key, const QDateTime& since, const QTimeZone&,
                   QObject*, RevenueFeed::Done done) {
                // Recording the fetch instead of answering it holds the cycle at this service,
                // which lets a test look at the state in between or start another cycle meanwhile.
                calls.append({service, key, since, std::move(done)});
            },
            utc);
        // Counts the loads and delivers nothing: a test that wants rates passes them to setRates()
        // itself, and a refresh can't replace them.
        feed->loadRates = [this] { ++rateLoads; };
    }

    // Refreshes and lets the keychain answer.
    void refresh(bool force)
    {
        feed->refresh(force);
        keychain.answerAll();
    }

    // Answers the oldest waiting fetch.
    void answer(const FeedOutcome<Result>& outcome)
    {
        // QVERIFY returns from this function alone. A test that answers with nothing waiting is
        // marked as failed but runs on.
        QVERIFY(!calls.isEmpty());
        // Taken off the list before it is called: `done` may ask for the next service at once,
        // which appends to `calls` while the answer is still being handled.
        const Call call = calls.takeFirst();
        call.done(outcome);
    }

    // Refreshes and answers every fetch from `results` (a service missing there: no takings).
    void fill(const Takings& results)
    {
        // Forced, so that two fills at the same clock time both fetch instead of the second being
        // held off.
        refresh(true);
        // Each answer may bring the next service's fetch, so the loop runs until a cycle has
        // nothing left to ask. Fetches still waiting from an earlier cycle are answered along the
        // way.
        while (!calls.isEmpty())
            answer(FeedOutcome<Result>::success(results.value(calls.first().service)));
    }

    // The order of these members matters: the feed is built on the accounts and the clock, the
    // accounts on the keychain. Destruction runs the other way round, so the feed goes before what
    // it refers to.
    FakeKeychain keychain;
    SteppedClock clock;
    std::unique_ptr<WidgetAccounts> accounts;
    std::unique_ptr<RevenueFeed> feed;
    QList<Call> calls;
    int rateLoads = 0;
};

} // namespace

// Each test builds its own Rig, so no feed, clock or keychain carries over. Those with a twin
// ending in `_data` run once per row of it.
class RevenueFeedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void aggregates_data();
    void aggregates();
    void latestSalesNewestFirst();
    void unforcedRefreshGuards_data();
    void unforcedRefreshGuards();
    void cycleAsksEachServiceInTurnAndWordsFailures_data();
    void cycleAsksEachServiceInTurnAndWordsFailures();
    void forcedRefreshOvertakesARunningCycle();
    void withoutKeysTheOutcomesGo();
    void removedKeyDropsItsOutcomeBeforeFetching();
    void cycleKeepsItsStartOfDayPastMidnight();
    void pollsOnlyWhileActive();
};

void RevenueFeedTest::init()
{
    // Qt drops this setting after each test function, so it is made in init(), which runs before
    // each one and each data row, and not once at the start. The pattern matches any warning text.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

// `results` and `rates` go in, `now` sets the clock, and the other columns are what the feed
// should report. `cumulative` has one entry per hour from midnight up to and including the current
// one: at 3:00 that is four entries, at 0:30 one.
void RevenueFeedTest::aggregates_data()
{
    QTest::addColumn<Takings>("results");
    QTest::addColumn<std::optional<Rates>>("rates");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("combined");
    QTest::addColumn<QList<qint64>>("cumulative");
    QTest::addColumn<qint64>("sales");

    const std::optional<Rates> none;
    // Rates are units per dollar, so an amount is divided by its own rate and multiplied by the
    // leader's: 1000 usd become 1000 / 1.0 * 0.5 = 500 eur.
    const Rates usdEur{{"usd", 1.0}, {"eur", 0.5}};
    const Rates usdJpy{{"usd", 1.0}, {"jpy", 150.0}};

    QTest::newRow("nothing taken") << Takings{} << std::optional(usdEur) << QTime(9, 0) << ""
                                   << "" << QList<qint64>{} << qint64(0);
    // The sales fall in hours 0 to 2 and it is 3:00, so the hour just begun repeats the last
    // total. With a single currency nothing is converted, even though rates are there.
    QTest::newRow("one currency, rates ignored")
        << Takings{{Service::stripe, takings({{"usd", 4000, 0}, {"usd", 4000, 1}, {"usd", 4000, 2}})}}
        << std::optional(usdEur) << QTime(3, 0) << "usd:12000" << "usd 12000"
        << QList<qint64>{4000, 8000, 12000, 12000} << qint64(3);
    // The euro leads with 2000 against 1000, so the dollars are turned into euros: 500 in hour 0,
    // then 500 + 2000 = 2500.
    QTest::newRow("two currencies converted at today's rates")
        << Takings{{Service::stripe, takings({{"usd", 1000, 0}})},
                   {Service::paddle, takings({{"eur", 2000, 1}})}}
        << std::optional(usdEur) << QTime(1, 30) << "eur:2000,usd:1000" << "eur 2500 converted"
        << QList<qint64>{500, 2500} << qint64(2);
    // Without rates the dollars can't be added to the euros. Headline and hours keep to the euro,
    // so hour 0 is 0 although a dollar sale fell into it, while `sales` still counts both.
    QTest::newRow("two currencies without rates: only the leader's hours")
        << Takings{{Service::stripe, takings({{"usd", 1000, 0}, {"eur", 2000, 1}})}} << none
        << QTime(1, 30) << "eur:2000,usd:1000" << "eur 2000" << QList<qint64>{0, 2000} << qint64(2);
    QTest::newRow("a rate missing: the leader unconverted")
        << Takings{{Service::stripe, takings({{"usd", 1000, 0}, {"eur", 2000, 1}})}}
        << std::optional(Rates{{"usd", 1.0}, {"gbp", 0.8}}) << QTime(1, 30) << "eur:2000,usd:1000"
        << "eur 2000" << QList<qint64>{0, 2000} << qint64(2);
    // Amounts are in minor units, and the yen has none below itself. 1000 cents are 10 dollars, at
    // 150 yen each 1500 yen, and with the 5000 of hour 2 that makes 6500.
    QTest::newRow("yen lead, a cent is one and a half yen")
        << Takings{{Service::stripe, takings({{"jpy", 5000, 2}, {"usd", 1000, 0}})}}
        << std::optional(usdJpy) << QTime(2, 0) << "jpy:5000,usd:1000" << "jpy 6500 converted"
        << QList<qint64>{1500, 1500, 6500} << qint64(2);
    // One cent is 1.5 yen. The sum is kept exact and cut only when shown: 1.5 reads 1, then 3.0
    // reads 3. Cutting hour by hour would give 2. The 1000 yen of hour 5 lie past 1:00, so they
    // count in the headline but not in the hours.
    QTest::newRow("running totals are truncated")
        << Takings{{Service::dodo, takings({{"jpy", 1000, 5}, {"usd", 1, 0}, {"usd", 1, 1}})}}
        << std::optional(usdJpy) << QTime(1, 0) << "jpy:1000,usd:2" << "jpy 1003 converted"
        << QList<qint64>{1, 3} << qint64(3);
    QTest::newRow("two services in one currency add up by hour")
        << Takings{{Service::stripe, takings({{"usd", 100, 1}})},
                   {Service::lemonSqueezy, takings({{"usd", 200, 1}, {"usd", 50, 0}})}}
        << none << QTime(2, 0) << "usd:350" << "usd 350" << QList<qint64>{50, 350, 350} << qint64(3);
    // A sale of 0 still names a currency and counts as one sale, unlike the first row, where the
    // lists are empty and there is no headline.
    QTest::newRow("refunds may leave nothing") << Takings{{Service::stripe, takings({{"usd", 0, 0}})}}
                                               << none << QTime(0, 30) << "usd:0" << "usd 0"
                                               << QList<qint64>{0} << qint64(1);
    // The array grows to 24 entries at most in a day: hour 23 is included as soon as it has begun.
    QTest::newRow("late in the day: every hour")
        << Takings{{Service::stripe, takings({{"usd", 100, 0}})}} << none << QTime(23, 10)
        << "usd:100" << "usd 100" << QList<qint64>(24, 100) << qint64(1);
}

void RevenueFeedTest::aggregates()
{
    QFETCH(Takings, results);
    QFETCH(std::optional<Rates>, rates);
    QFETCH(QTime, now);

    // All payment services are connected, so the rows are free to put takings under any of them.
    Rig rig(RevenueFeed::paymentServices(), QDateTime(at(0).date(), now, utc));
    rig.feed->setRates(rates);
    rig.fill(results);
    // Services without takings answered with nothing, which must not count.
    QCOMPARE(rig.feed->results().size(), 4);

    QTEST(describe(rig.feed->total()), "total");
    QTEST(describe(rig.feed->combined()), "combined");
    QTEST(rig.feed->cumulative(), "cumulative");
    QTEST(rig.feed->sales(), "sales");
}

// The amounts serve as names for the sales. By hour they run 2 (5:00), 4 (4:00), 3 (3:00), 5
// (2:00), 1 (1:00), so the newest three come from both services mixed, and neither service's list
// is in that order by itself.
void RevenueFeedTest::latestSalesNewestFirst()
{
    Rig rig({Service::stripe, Service::paddle});
    rig.fill({{Service::stripe, takings({{"usd", 1, 1}, {"usd", 2, 5}, {"usd", 3, 3}})},
              {Service::paddle, takings({{"eur", 4, 4}, {"eur", 5, 2}})}});
    // A failing service hides none of the others' sales.
    rig.refresh(true);
    // Only stripe has answered in this cycle. Its failure replaces its three sales, while paddle's
    // outcome from the fill before is still stored, which leaves two.
    rig.answer(FeedOutcome<Result>::failure({QStringLiteral("Stripe didn't accept the key")}));
    QCOMPARE(rig.feed->latest(3).size(), 2);
    // Paddle's fetch of the cycle above is still waiting and is answered first here. It belongs to
    // an overtaken cycle, so the new one asks both services again.
    rig.fill({{Service::stripe, takings({{"usd", 1, 1}, {"usd", 2, 5}, {"usd", 3, 3}})},
              {Service::paddle, takings({{"eur", 4, 4}, {"eur", 5, 2}})}});

    const QList<RevenueFeed::Purchase> latest = rig.feed->latest(3);
    QCOMPARE(latest.size(), 3);
    QCOMPARE(latest.at(0).sale.amount, 2);
    QCOMPARE(latest.at(0).service, Service::stripe);
    QCOMPARE(latest.at(1).sale.amount, 4);
    QCOMPARE(latest.at(1).service, Service::paddle);
    QCOMPARE(latest.at(2).sale.amount, 3);
    // Asking for more than there are gives what is there, here all five.
    QCOMPARE(rig.feed->latest(10).size(), 5);
    QVERIFY(rig.feed->latest(0).isEmpty());
}

// `finished` tells whether the first cycle is answered before the clock moves, `starts` whether
// the second refresh may begin a new one. At 60 s the time guard no longer applies, so the running
// cycle alone holds that row back.
void RevenueFeedTest::unforcedRefreshGuards_data()
{
    QTest::addColumn<double>("after");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<bool>("starts");

    QTest::newRow("exactly 30 s later") << 30.0 << true << false;
    QTest::newRow("a moment past 30 s") << 30.001 << true << true;
    QTest::newRow("while a cycle runs") << 60.0 << false << false;
}

void RevenueFeedTest::unforcedRefreshGuards()
{
    QFETCH(double, after);
    QFETCH(bool, finished);
    QFETCH(bool, starts);

    Rig rig({Service::stripe});
    // Nothing has been fetched yet, so even an unforced refresh goes through.
    rig.refresh(false);
    QCOMPARE(rig.calls.size(), 1);
    if (finished)
        rig.answer(FeedOutcome<Result>::success({}));
    rig.clock.advance(after);
    rig.refresh(false);
    // An unanswered first fetch still waits in the list, so the running cycle accounts for one
    // call and a newly started one for another.
    QCOMPARE(rig.calls.size(), (finished ? 0 : 1) + (starts ? 1 : 0));
    // The rates are loaded along with a cycle: a refresh that is held off doesn't load them
    // either.
    QCOMPARE(rig.rateLoads, starts ? 2 : 1);

    // The wall clock set back: the last fetch lies ahead, which counts as recent.
    if (finished) {
        // In the row that started a second cycle its fetch is still waiting. It is thrown away,
        // and the forced refresh overtakes that cycle, so all finished rows go on from a completed
        // fetch.
        rig.calls.clear();
        rig.refresh(true);
        rig.answer(FeedOutcome<Result>::success({}));
        // An hour back puts the time since the last fetch at -3600 s.
        rig.clock.shiftWall(-3600);
        rig.refresh(false);
        QVERIFY(rig.calls.isEmpty());
    }
}

// `message` is what the fetch itself reports. A refusal brings its own text, while the other two
// kinds bring none and the feed words them with the service's name.
void RevenueFeedTest::cycleAsksEachServiceInTurnAndWordsFailures_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stripeText");
    QTest::addColumn<QString>("dodoText");

    using Kind = FeedOutcome<Result>::Kind;
    QTest::newRow("refused key") << int(Kind::feedError) << "Stripe didn't accept the key"
                                 << "Stripe didn't accept the key" << "Dodo Payments didn't accept the key";
    QTest::newRow("no answer") << int(Kind::transport) << "" << "Couldn't reach Stripe"
                               << "Couldn't reach Dodo Payments";
    QTest::newRow("undecodable") << int(Kind::decoding) << "" << "Stripe sent something unexpected"
                                 << "Dodo Payments sent something unexpected";
}

void RevenueFeedTest::cycleAsksEachServiceInTurnAndWordsFailures()
{
    QFETCH(int, kind);
    QFETCH(QString, message);

    // The services are given out of order on purpose, and github is connected without being a
    // payment service: it must be neither asked nor listed in the results.
    Rig rig({Service::dodo, Service::stripe, Service::paddle, Service::github});
    QSignalSpy updated(rig.feed.get(), &RevenueFeed::updatedAtChanged);
    rig.refresh(false);
    QVERIFY(rig.feed->isLoading());

    // One service at a time, in their fixed order, each with its own key and today's start.
    QCOMPARE(rig.calls.size(), 1);
    QCOMPARE(rig.calls.first().service, Service::stripe);
    QCOMPARE(rig.calls.first().key, QStringLiteral("key-stripe"));
    QCOMPARE(rig.calls.first().since, at(0));
    // Built by hand rather than with failure(), since the rows also need the kinds that carry no
    // text.
    FeedOutcome<Result> failure{FeedOutcome<Result>::Kind(kind), std::nullopt, {message}};
    rig.answer(failure);
    QCOMPARE(rig.calls.size(), 1);
    QCOMPARE(rig.calls.first().service, Service::paddle);
    rig.answer(FeedOutcome<Result>::success(takings({{"usd", 700, 8}})));
    QCOMPARE(rig.calls.first().service, Service::dodo);
    // The feed passes a refusal's text on unchanged, so dodo's answer needs its own wording. For
    // the other kinds the same outcome can be used twice and must still read differently per
    // service.
    if (kind == int(FeedOutcome<Result>::Kind::feedError))
        failure.error.message = QStringLiteral("Dodo Payments didn't accept the key");
    // The time of the update moves once per cycle, after its last service, not with each answer.
    QVERIFY(updated.isEmpty());
    rig.answer(failure);

    QVERIFY(!rig.feed->isLoading());
    QCOMPARE(updated.size(), 1);
    // Two of three services failed, yet the cycle ran to its end and counts as an update.
    QCOMPARE(rig.feed->updatedAt(), std::optional(at(9)));
    const QMap<Service, RevenueFeed::Outcome>& results = rig.feed->results();
    QCOMPARE(results.size(), 3);
    QTEST(results.value(Service::stripe).error.message, "stripeText");
    QTEST(results.value(Service::dodo).error.message, "dodoText");
    QVERIFY(results.value(Service::paddle).ok());
    // The failures add nothing and don't spoil the sum: this is paddle's 700 alone.
    QCOMPARE(describe(rig.feed->combined()), QStringLiteral("usd 700"));
}

// A forced refresh doesn't wait for the running cycle. Both have a fetch in flight for a while,
// and the feed must tell by the cycle, not by the service, which answer still counts.
void RevenueFeedTest::forcedRefreshOvertakesARunningCycle()
{
    Rig rig({Service::stripe, Service::paddle});
    rig.refresh(false);
    rig.answer(FeedOutcome<Result>::success(takings({{"usd", 100, 1}})));
    QCOMPARE(rig.calls.size(), 1); // paddle of the first cycle, in flight

    rig.refresh(true);
    // The old paddle fetch isn't withdrawn. It stays at the front of the list, the new cycle's
    // stripe fetch behind it.
    QCOMPARE(rig.calls.size(), 2);
    QCOMPARE(rig.calls.at(1).service, Service::stripe);
    // The older cycle's answer is dropped and it asks nothing more.
    rig.answer(FeedOutcome<Result>::success(takings({{"eur", 999, 1}})));
    // Had the old cycle gone on, or its answer been taken as the new cycle's, the list would not
    // hold exactly the stripe fetch.
    QCOMPARE(rig.calls.size(), 1);
    QVERIFY(!rig.feed->results().contains(Service::paddle));
    QVERIFY(rig.feed->isLoading());
    // What it stored before it was overtaken stays until the newer cycle replaces it.
    QCOMPARE(describe(rig.feed->total()), QStringLiteral("usd:100"));

    // Stripe's 300 replace the 100 stored earlier instead of adding to them, and paddle's 5 make
    // it 305.
    rig.answer(FeedOutcome<Result>::success(takings({{"usd", 300, 1}})));
    rig.answer(FeedOutcome<Result>::success(takings({{"usd", 5, 1}})));
    QVERIFY(!rig.feed->isLoading());
    QCOMPARE(describe(rig.feed->total()), QStringLiteral("usd:305"));
}

// A forced refresh that finds no key to use ends without a fetch. It clears the outcomes and loads
// the rates, but must not pass for an update.
void RevenueFeedTest::withoutKeysTheOutcomesGo()
{
    Rig rig({Service::stripe});
    rig.fill({{Service::stripe, takings({{"usd", 100, 1}})}});
    const std::optional<QDateTime> updatedAt = rig.feed->updatedAt();
    QVERIFY(updatedAt);

    // The key is gone from the keychain though the service still counts as connected.
    rig.keychain.items.clear();
    rig.clock.advance(60);
    QSignalSpy stored(rig.feed.get(), &RevenueFeed::resultsChanged);
    rig.refresh(true);
    QVERIFY(rig.calls.isEmpty());
    QVERIFY(rig.feed->results().isEmpty());
    QCOMPARE(stored.size(), 1);
    QVERIFY(!rig.feed->isLoading());
    // Nothing was fetched, so the time shown stays that of the fill, although a minute has gone
    // by.
    QCOMPARE(rig.feed->updatedAt(), updatedAt);
    QCOMPARE(rig.rateLoads, 2);
    QVERIFY(!rig.feed->combined());
    QCOMPARE(rig.feed->sales(), 0);

    // The last fetch stayed where it was: an unforced refresh is still held off.
    rig.keychain.items.insert(QStringLiteral("stripe"), QStringLiteral("k"));
    // 60 s forward and 50 s back leave the clock 10 s after the fill, within the 30 s. The key is
    // back in place, so it isn't a missing key that stops the fetch.
    rig.clock.shiftWall(-50);
    rig.refresh(false);
    QVERIFY(rig.calls.isEmpty());
}

// Here the key is removed through the accounts, so the feed hears of it and `connected` shrinks
// before any refresh.
void RevenueFeedTest::removedKeyDropsItsOutcomeBeforeFetching()
{
    Rig rig({Service::stripe, Service::paddle});
    rig.fill({{Service::stripe, takings({{"usd", 100, 1}})}, {Service::paddle, takings({{"usd", 7, 1}})}});
    QSignalSpy connected(rig.feed.get(), &RevenueFeed::connectedChanged);
    rig.accounts->remove(Service::stripe);
    rig.keychain.answerAll();
    QCOMPARE(connected.size(), 1);
    QCOMPARE(rig.feed->connected(), QList<Service>{Service::paddle});

    rig.refresh(true);
    // Checked while paddle's fetch still waits: stripe's outcome goes at the start of the cycle,
    // and paddle's old one stays until its answer arrives.
    QCOMPARE(rig.feed->results().keys(), QList<Service>{Service::paddle});
    QCOMPARE(rig.calls.size(), 1);
    QCOMPARE(rig.calls.first().service, Service::paddle);

    // A second key makes `connected` grow at once, before any fetch.
    rig.accounts->save(QStringLiteral("sk"), Service::dodo);
    rig.keychain.answerAll();
    QCOMPARE(rig.feed->connected(), (QList<Service>{Service::paddle, Service::dodo}));
}

// The start of day is taken once, when the cycle begins, so that its services all report on the
// same day. Read anew for each service, the second one here would be asked for a day one minute
// old.
void RevenueFeedTest::cycleKeepsItsStartOfDayPastMidnight()
{
    Rig rig({Service::stripe, Service::lemonSqueezy}, at(23, 59));
    rig.refresh(true);
    // Two minutes past 23:59 is 0:01 of the next day, between the first service's fetch and the
    // second's.
    rig.clock.advance(120);
    rig.answer(FeedOutcome<Result>::success({}));
    QCOMPARE(rig.calls.first().service, Service::lemonSqueezy);
    QCOMPARE(rig.calls.first().since, at(0));
    rig.answer(FeedOutcome<Result>::success({}));
    rig.refresh(true);
    QCOMPARE(rig.calls.first().since, at(0, 0, 1));
}

// Turning polling on refreshes at once and sets a timer. Turning it off takes the timer away and
// leaves a running cycle alone.
void RevenueFeedTest::pollsOnlyWhileActive()
{
    Rig rig({Service::stripe});
    rig.feed->setIsActive(true);
    rig.keychain.answerAll();
    // Setting the same state again must add neither a second timer nor a second fetch.
    rig.feed->setIsActive(true);
    QCOMPARE(rig.clock.scheduledCount(), 1);
    QCOMPARE(rig.calls.size(), 1);

    // A cycle running when polling stops still stores its outcome.
    rig.feed->setIsActive(false);
    QCOMPARE(rig.clock.scheduledCount(), 0);
    rig.answer(FeedOutcome<Result>::success(takings({{"usd", 100, 1}})));
    QVERIFY(rig.feed->updatedAt());
    QCOMPARE(rig.feed->sales(), 1);

    // Back on within 30 s: a fresh timer, and its first refresh is held off.
    rig.clock.advance(10);
    // The first fetch was 10 s ago, so this refresh is unforced and falls under the 30 s guard,
    // while the timer is set regardless.
    rig.feed->setIsActive(true);
    rig.keychain.answerAll();
    QCOMPARE(rig.clock.scheduledCount(), 1);
    QVERIFY(rig.calls.isEmpty());

    // Advancing the clock fires the timer. The refresh then waits for the key, so the keychain has
    // to answer before a fetch shows up.
    rig.clock.advance(RevenueFeed::pollInterval);
    rig.keychain.answerAll();
    QCOMPARE(rig.calls.size(), 1);
    rig.answer(FeedOutcome<Result>::success({}));
    rig.feed->setIsActive(false);
    // Three intervals pass with polling off, so a timer left behind would have had its chance to
    // fetch.
    rig.clock.advance(RevenueFeed::pollInterval * 3);
    rig.keychain.answerAll();
    QVERIFY(rig.calls.isEmpty());
}

QTEST_GUILESS_MAIN(RevenueFeedTest)
#include "RevenueFeedTest.moc"
