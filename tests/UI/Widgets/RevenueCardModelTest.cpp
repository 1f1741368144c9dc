// What the revenue card and popover show for each state of the revenue feed: the face, the
// headline in both forms, the eyebrow, the sales count, the split by currency, the latest
// purchases and one row per connected service.

#include "Pelorin/UI/Widgets/Core/RevenueCardModel.h"

#include "Support/FakeKeychain.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using Service = WidgetAccounts::Service;
using Result = RevenueFeed::Result;
using Outcomes = QHash<Service, FeedOutcome<Result>>;

// The macro takes the alias because the commas of the full template type would split its argument,
// and it has to stand outside any namespace.
Q_DECLARE_METATYPE(Outcomes)

namespace {

// Sales, clock and feed share this zone, so what counts as today doesn't shift with the machine's
// time zone.
const QTimeZone utc = QTimeZone::utc();

// Builds a result from (currency, amount, minute) entries. Amounts are in the currency's smallest
// unit: 1250 in usd shows as $12.50, while yen has no decimals and 1200 is ¥1,200. The minute
// places the sale after 8:00 and so decides its rank among the latest purchases.
Result takings(std::initializer_list<std::tuple<const char*, qint64, int>> entries)
{
    Result result;
    for (const auto& [currency, amount, minute] : entries)
        result.addSale({QDateTime(QDate(2026, 3, 2), QTime(8, minute), utc), amount,
                        QString::fromLatin1(currency), std::nullopt, std::nullopt},
                       utc);
    return result;
}

FeedOutcome<Result> ok(const Result& result)
{
    return FeedOutcome<Result>::success(result);
}

// A revenue feed over the keys of `services`, each service answering at once from `outcomes`;
// a service missing there never answers.
struct Rig {
    Rig(const QList<Service>& services, Outcomes outcomes) : outcomes(std::move(outcomes))
    {
        for (const Service service : services)
            keychain.items.insert(WidgetAccounts::rawValue(service), QStringLiteral("k"));
        accounts = std::make_unique<WidgetAccounts>(keychain);
        // Called for its effect, not its result: it starts the reading of the keys, which
        // answerAll() then completes. The feed is built after that, over accounts that already
        // know their keys.
        accounts->connected();
        keychain.answerAll();
        feed = std::make_unique<RevenueFeed>(
            *accounts, clock,
            [this](Service service, const QString&, const QDateTime&, const QTimeZone&, QObject*,
                   RevenueFeed::Done done) {
                // Counted before the lookup, so requests that are never answered count too and a
                // test can prove that none was sent.
                ++asked;
                // The constructor's parameter has the same name and has been moved from, so the
                // member must be reached through this.
                if (this->outcomes.contains(service))
                    done(this->outcomes.value(service));
            },
            utc);
        model.setFeed(feed.get());
    }

    // A refresh reads the keys again, so it gets no further until the fake keychain answers. Once
    // this returns, each service with an outcome has delivered it.
    void refresh()
    {
        feed->refresh(true);
        keychain.answerAll();
    }

    // The order of the members matters: the accounts are built on the keychain, the feed on the
    // accounts and the clock, and its fetch function uses outcomes and asked. Destruction runs in
    // reverse, so the model goes first and the keychain last.
    FakeKeychain keychain;
    SteppedClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), utc)};
    std::unique_ptr<WidgetAccounts> accounts;
    Outcomes outcomes;
    int asked = 0;
    std::unique_ptr<RevenueFeed> feed;
    RevenueCardModel model;
};

// Flattens each row to "name|state|text", so that a whole list can be compared, and printed on
// failure, as strings.
QStringList serviceRows(const QVariantList& rows)
{
    QStringList list;
    for (const QVariant& row : rows) {
        const QVariantMap map = row.toMap();
        list.append(map.value(QStringLiteral("name")).toString() + u'|'
                    + map.value(QStringLiteral("state")).toString() + u'|'
                    + map.value(QStringLiteral("text")).toString());
    }
    return list;
}

} // namespace

class RevenueCardModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void faces_data();
    void faces();
    void purchases_data();
    void purchases();
    void loadingAndRefresh();
    void unreadableKeyring();
};

void RevenueCardModelTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// QTest runs this after each row, a failed one too, so a locale set by purchases() can't leak into
// the next test.
void RevenueCardModelTest::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void RevenueCardModelTest::faces_data()
{
    QTest::addColumn<QList<Service>>("services");
    QTest::addColumn<Outcomes>("outcomes");
    // Whether faces() gives the feed exchange rates before it refreshes.
    QTest::addColumn<bool>("rated");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("eyebrow");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("sales");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("split");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("no payment key; another service's key doesn't count")
        << QList<Service>{Service::github} << Outcomes{} << false << "setup"
        << "Today"
        << "–"
        << ""
        << ""
        << "" << QStringList{};
    // An answer without sales is a known zero, so the count says "0 sales", yet the amount is a
    // dash and the headline stays empty.
    QTest::newRow("one service, nothing taken")
        << QList<Service>{Service::stripe} << Outcomes{{Service::stripe, ok({})}} << false << "data"
        << "Today · Stripe" << "–" << "0 sales" << "" << "" << QStringList{"Stripe|empty|No sales"};
    // A count no service could give is not 0: the card says why instead.
    QTest::newRow("one service, no connection")
        << QList<Service>{Service::stripe}
        << Outcomes{{Service::stripe, FeedOutcome<Result>::unreachable()}} << false << "data"
        << "Today · Stripe"
        << "–"
        << "Couldn't reach Stripe"
        << ""
        << "" << QStringList{"Stripe|error|Couldn't reach Stripe"};
    // The card has room for one trouble, that of the first service in the list; the rows keep each
    // service's own. With two services the eyebrow names neither.
    QTest::newRow("two services, an unreadable answer and no connection")
        << QList<Service>{Service::stripe, Service::paddle}
        << Outcomes{{Service::stripe, FeedOutcome<Result>::undecodable()},
                    {Service::paddle, FeedOutcome<Result>::unreachable()}}
        << false << "data"
        << "Today"
        << "–"
        << "Stripe sent something unexpected"
        << ""
        << ""
        << QStringList{"Stripe|error|Stripe sent something unexpected",
                       "Paddle|error|Couldn't reach Paddle"};
    QTest::newRow("one sale")
        << QList<Service>{Service::lemonSqueezy} << Outcomes{{Service::lemonSqueezy, ok(takings({{"usd", 1250, 1}}))}}
        << true << "data" << "Today · Lemon Squeezy" << "$12.50" << "1 sale" << "$12.50" << ""
        << QStringList{"Lemon Squeezy|takings|$12.50"};
    // The euros add up to 6 + 15 = €21.00. At 0.5 euros to the dollar, $10.00 is €5.00, which
    // makes €26.00 in all, marked "≈" because part of it is converted. The split keeps the sums as
    // they were taken.
    QTest::newRow("two currencies at today's rates")
        << QList<Service>{Service::stripe, Service::paddle}
        << Outcomes{{Service::stripe, ok(takings({{"usd", 1000, 1}, {"eur", 600, 2}}))},
                    {Service::paddle, ok(takings({{"eur", 1500, 3}}))}}
        << true << "data" << "Today" << "≈€26.00" << "3 sales" << "≈ €26.00"
        << "€21.00 · $10.00, converted at today's rates"
        << QStringList{"Stripe|takings|€6.00 · $10.00", "Paddle|takings|€15.00"};
    // Without rates the currencies can't be added up, so the amount is the euros alone, without
    // "≈", and the dollars show only in the split and the row. The count still covers both sales.
    QTest::newRow("two currencies without rates")
        << QList<Service>{Service::stripe} << Outcomes{{Service::stripe, ok(takings({{"usd", 1000, 1}, {"eur", 2000, 2}}))}}
        << false << "data" << "Today · Stripe" << "€20.00" << "2 sales" << "€20.00"
        << "€20.00 · $10.00" << QStringList{"Stripe|takings|€20.00 · $10.00"};
    // One service with takings is enough for a figure and a count; the refused key and the missing
    // answer show only in their rows.
    QTest::newRow("a refused key, another not yet answered, a third with yen")
        << QList<Service>{Service::stripe, Service::paddle, Service::dodo}
        << Outcomes{{Service::stripe, FeedOutcome<Result>::failure({QStringLiteral("Stripe didn't accept the key")})},
                    {Service::paddle, ok(takings({{"jpy", 1200, 1}, {"jpy", 800, 2}}))}}
        << true << "data" << "Today" << "¥2,000" << "2 sales" << "¥2,000" << ""
        << QStringList{"Stripe|error|Stripe didn't accept the key", "Paddle|takings|¥2,000",
                       "Dodo Payments|pending|…"};
}

void RevenueCardModelTest::faces()
{
    QFETCH(QList<Service>, services);
    QFETCH(Outcomes, outcomes);
    QFETCH(bool, rated);

    Rig rig(services, outcomes);
    // The rates are units per US dollar, so at 0.5 a euro is worth two dollars.
    if (rated)
        rig.feed->setRates(RevenueFeed::Rates{{"usd", 1.0}, {"eur", 0.5}, {"jpy", 150.0}});
    rig.refresh();

    // QTEST compares with the current row's column of that name, which is why these columns are
    // not fetched above.
    QTEST(rig.model.face(), "face");
    QTEST(rig.model.eyebrow(), "eyebrow");
    QTEST(rig.model.amount(), "amount");
    QTEST(rig.model.salesText(), "sales");
    QTEST(rig.model.headline(), "headline");
    QTEST(rig.model.split(), "split");
    QTEST(serviceRows(rig.model.services()), "rows");
    // The same for each row, whatever its face, because the keyring could be read;
    // unreadableKeyring() covers the other text.
    QCOMPARE(rig.model.setupText(), QStringLiteral("Connect Stripe"));
    // The small card's short form keeps the "≈" of a converted figure.
    QCOMPARE(rig.model.smallAmount().startsWith(u'≈'), rig.model.amount().startsWith(u'≈'));
    QCOMPARE(rig.model.smallAmount() == QStringLiteral("–"), rig.model.amount() == QStringLiteral("–"));
}

// Newest first, at most three, each at the time of day in hours and minutes whatever the locale's
// short time carries (the C locale's has the seconds).
void RevenueCardModelTest::purchases_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("C") << QLocale::c()
                       << QStringList{"Stripe|08:05|$\u00a02.00",
                                      "Dodo Payments|08:03 · paid €8.40|$\u00a09.00",
                                      "Ada Lovelace|08:01|$\u00a01.00"};
    QTest::newRow("en_US, 12 hours")
        << QLocale(QLocale::English, QLocale::UnitedStates)
        << QStringList{"Stripe|8:05 AM|$2.00", "Dodo Payments|8:03 AM · paid €8.40|$9.00",
                       "Ada Lovelace|8:01 AM|$1.00"};
}

void RevenueCardModelTest::purchases()
{
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    Result stripe = takings({{"usd", 100, 1}, {"usd", 200, 5}});
    // This is the sale of 8:01. The one of 8:05 is left without a buyer, so its row falls back to
    // the service's name.
    stripe.recent[0].who = QStringLiteral("Ada Lovelace");
    Result dodo;
    // The 20 seconds must not show: 8:03:20 reads 08:03. The sum as the buyer paid it joins the
    // time in the detail, while the amount stays in dollars.
    dodo.addSale({QDateTime(QDate(2026, 3, 2), QTime(8, 3, 20), utc), 900, QStringLiteral("usd"),
                  QStringLiteral("€8.40"), std::nullopt},
                 utc);
    // The fourth and oldest sale: with 8:05, 8:03 and 8:01 ahead of it, the limit of three leaves
    // it out.
    dodo.addSale({QDateTime(QDate(2026, 3, 2), QTime(7, 0), utc), 50, QStringLiteral("usd"),
                  std::nullopt, std::nullopt},
                 utc);
    Rig rig({Service::stripe, Service::dodo}, {{Service::stripe, ok(stripe)}, {Service::dodo, ok(dodo)}});
    rig.refresh();

    QStringList rows;
    for (const QVariant& row : rig.model.purchases()) {
        const QVariantMap map = row.toMap();
        rows.append(map.value(QStringLiteral("buyer")).toString() + u'|'
                    + map.value(QStringLiteral("detail")).toString() + u'|'
                    + map.value(QStringLiteral("amount")).toString());
    }
    QTEST(rows, "rows");
}

void RevenueCardModelTest::loadingAndRefresh()
{
    // Paddle has a key but no outcome, so its request stays open and the spinner can be seen after
    // the refresh.
    Rig rig({Service::paddle}, {});
    QSignalSpy changed(&rig.model, &RevenueCardModel::changed);
    QCOMPARE(rig.model.refreshControl(), QStringLiteral("button"));
    rig.refresh();
    QCOMPARE(rig.model.refreshControl(), QStringLiteral("spinner"));
    QVERIFY(!changed.isEmpty());

    // A preview in the gallery never fetches.
    WidgetContext preview;
    preview.setIsPreview(true);
    rig.model.setContext(&preview);
    rig.model.refresh(true);
    rig.keychain.answerAll();
    // The one request is that of the refresh before the preview. The keychain is answered first,
    // so a fetch still waiting for its key would be counted as well.
    QCOMPARE(rig.asked, 1);

    // With no service connected there is nothing to refresh, so the control is left out
    // altogether.
    Rig none({}, {});
    QCOMPARE(none.model.refreshControl(), QString());
    QCOMPARE(none.model.face(), QStringLiteral("setup"));
}

// A keyring that can't be read leaves no row waiting on "…": its trouble shows instead, and the
// takings already fetched stay.
void RevenueCardModelTest::unreadableKeyring()
{
    // Only Stripe has an outcome, which leaves one row with takings and one pending before the
    // keyring fails.
    Rig rig({Service::stripe, Service::dodo}, {{Service::stripe, ok(takings({{"usd", 100, 1}}))}});
    rig.refresh();
    QCOMPARE(serviceRows(rig.model.services()),
             (QStringList{"Stripe|takings|$1.00", "Dodo Payments|pending|…"}));

    rig.keychain.available = false;
    rig.refresh();
    const QString trouble = WidgetAccounts::keyringTrouble();
    QCOMPARE(serviceRows(rig.model.services()),
             (QStringList{"Stripe|takings|$1.00", "Dodo Payments|error|" + trouble}));
    // Either control will do here; what matters is that the failure doesn't remove it.
    QVERIFY(!rig.model.refreshControl().isEmpty());

    // Locked from the start: the card doesn't ask to connect what the keyring may hold.
    FakeKeychain locked;
    // Rig can't serve here, since its constructor reads the keys while the keychain is available.
    // Only its clock is borrowed.
    locked.available = false;
    // The key is in place from the start, so that the retry at the end has something to find.
    locked.items.insert(QStringLiteral("stripe"), QStringLiteral("k"));
    WidgetAccounts accounts(locked);
    RevenueFeed feed(
        accounts, rig.clock,
        [](Service, const QString&, const QDateTime&, const QTimeZone&, QObject*,
           RevenueFeed::Done) {},
        utc);
    RevenueCardModel model;
    model.setFeed(&feed);
    // Attached before the read starts, so the count below proves that the model itself reports the
    // failed read.
    QSignalSpy changed(&model, &RevenueCardModel::changed);
    accounts.connected();
    locked.answerAll();
    QCOMPARE(model.face(), QStringLiteral("setup"));
    QCOMPARE(model.setupText(), trouble);
    QVERIFY(changed.count() > 0);

    // Unlocked and asked again: the key is found.
    locked.available = true;
    // Making the keychain available tells nobody; the accounts have to ask again, and the answer
    // has to be delivered.
    accounts.retryKeyring();
    locked.answerAll();
    // The fetch function drops its callback, so this face means that a key is connected, not that
    // takings have arrived.
    QCOMPARE(model.face(), QStringLiteral("data"));
    QCOMPARE(model.setupText(), QStringLiteral("Connect Stripe"));
}

QTEST_GUILESS_MAIN(RevenueCardModelTest)
#include "RevenueCardModelTest.moc"
