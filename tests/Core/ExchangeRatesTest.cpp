// The day's exchange rates: what an answer gives, the table kept per day in the user defaults,
// and when the rate service is asked.

#include "Pelorin/Core/Widgets/ExchangeRates.h"

#include "Pelorin/Platform/Defaults.h"

#include "Support/FakeHttpClient.h"
#include "Support/SteppedClock.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using Table = ExchangeRates::Table;

// Lets QVariant carry the optional table, which `addColumn` and `QFETCH` rely on. The macro has to
// stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(std::optional<ExchangeRates::Table>)

namespace {

// The service names currencies in capitals while the table keeps them in lower case, so comparing
// with `goodTable` also checks the conversion.
const QByteArray goodAnswer = R"({"result":"success","rates":{"USD":1,"EUR":0.92}})";
const Table goodTable{{QStringLiteral("usd"), 1.0}, {QStringLiteral("eur"), 0.92}};

// Rates kept on the machine: the rate service's loopback origin, defaults in memory, a stepped
// clock, and the user in a zone one hour ahead of UTC.
struct Rig {
    explicit Rig(QDateTime start = QDateTime(QDate(2026, 3, 9), QTime(12, 0), Qt::UTC))
        : clock(start)
    {
    }

    // Made on first use, so a test can fill the defaults before the object exists. Later calls
    // give the same object until `restart()`.
    ExchangeRates& rates()
    {
        if (!object)
            object = std::make_unique<ExchangeRates>(
                http, *WebOrigin::make(QStringLiteral("http"), QStringLiteral("127.0.0.1"), 8123),
                defaults, clock, QTimeZone(3600));
        return *object;
    }
    // Ends the process: the next `rates()` is a new start with the same defaults.
    void restart() { object.reset(); }

    // Declared before `object`, as are the defaults and the clock, so they outlive the object that
    // was built on them.
    FakeHttpClient http;
    Defaults defaults{QString()};
    SteppedClock clock;
    std::unique_ptr<ExchangeRates> object;
};

} // namespace

class ExchangeRatesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answers_data();
    void answers();
    void fetchedOncePerDay();
    void restoredOnRestart_data();
    void restoredOnRestart();
    void failuresChangeNothing();
};

void ExchangeRatesTest::answers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<std::optional<Table>>("table");
    // The table column decides what is checked: a table means stored and signalled, none means
    // that nothing at all changed.
    QTest::newRow("good") << 200 << goodAnswer << std::optional(goodTable);
    // A rate of zero or less is left out by itself and the others stay. Compare "a rate as text"
    // below, where one wrong type rejects the whole answer.
    QTest::newRow("zero and negative dropped")
        << 200 << QByteArray(R"({"rates":{"USD":1,"EUR":0.92,"ABC":0,"DEF":-3}})")
        << std::optional(goodTable);
    QTest::newRow("error status with a table counts") << 500 << goodAnswer << std::optional(goodTable);
    // Differs from "empty rates" below: here the service did send a number, so the day counts as
    // answered with an empty table. A map with nothing in it counts as no answer.
    QTest::newRow("every rate dropped: stored empty")
        << 200 << QByteArray(R"({"rates":{"ABC":0}})") << std::optional(Table());
    QTest::newRow("no rates") << 200 << QByteArray(R"({"result":"error"})")
                              << std::optional<Table>();
    QTest::newRow("empty rates") << 200 << QByteArray(R"({"rates":{}})") << std::optional<Table>();
    QTest::newRow("a rate as text") << 200 << QByteArray(R"({"rates":{"USD":1,"EUR":"0.92"}})")
                                    << std::optional<Table>();
    QTest::newRow("rates not a map") << 200 << QByteArray(R"({"rates":[1]})")
                                     << std::optional<Table>();
    QTest::newRow("not JSON") << 200 << QByteArray("<html>") << std::optional<Table>();
}

void ExchangeRatesTest::answers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(std::optional<Table>, table);
    Rig rig;
    // The spy has to be there before the answer, or the signal it counts could pass unseen.
    QSignalSpy changed(&rig.rates(), &ExchangeRates::ratesChanged);
    rig.rates().load();
    QCOMPARE(rig.http.requests.size(), 1);
    // Looked at before the answer is given, while the request is still waiting.
    const HttpClient::Request& request = rig.http.requests.first().request;
    QCOMPARE(request.url, QUrl(QStringLiteral("http://127.0.0.1:8123/v6/latest/USD")));
    QCOMPARE(request.method, QByteArray("GET"));
    QVERIFY(request.headers.isEmpty());
    QVERIFY(!request.keyed);
    rig.http.answer(status, body);
    if (table) {
        // Retries while the event loop runs, because the decoded table comes back from another
        // thread.
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(rig.rates().rates(), table);
        // The day stored is the user's: 12:00 UTC is 13:00 an hour ahead, still 9 March.
        QCOMPARE(rig.defaults.stringValue(ExchangeRates::dayKey), QStringLiteral("2026-03-09"));
        QJsonObject stored;
        for (auto it = table->begin(); it != table->end(); ++it)
            stored.insert(it.key(), it.value());
        QCOMPARE(rig.defaults.value(ExchangeRates::ratesKey), QJsonValue(stored));
    } else {
        // Decoding runs off the main thread: give a stored answer time to arrive.
        QTest::qWait(50);
        QCOMPARE(changed.size(), 0);
        QVERIFY(!rig.rates().rates());
        // Neither key may be written. A day stored without a good table would pass for an answer
        // and could keep the next load from asking.
        QVERIFY(!rig.defaults.contains(ExchangeRates::ratesKey));
        QVERIFY(!rig.defaults.contains(ExchangeRates::dayKey));
    }
}

void ExchangeRatesTest::fetchedOncePerDay()
{
    // 23:30 UTC is already the next day for the user an hour ahead.
    Rig rig(QDateTime(QDate(2026, 3, 8), QTime(23, 30), Qt::UTC));
    QCOMPARE(rig.rates().today(), QStringLiteral("2026-03-09"));
    rig.rates().load();
    rig.http.answer(200, goodAnswer);
    QTRY_VERIFY(rig.rates().rates().has_value());
    QCOMPARE(rig.defaults.stringValue(ExchangeRates::dayKey), QStringLiteral("2026-03-09"));
    // Now 20:30 on 9 March for the user, the day of the stored table, so the load stays quiet. In
    // UTC the date has changed since the start, and a day reckoned there would have asked again.
    rig.clock.advance(20 * 3600);
    rig.rates().load();
    // `sent` keeps counting after a request has been answered, so it gives the total over the
    // whole test.
    QCOMPARE(rig.http.sent.size(), 1);
    // Past the user's midnight the next load asks again, keeping the old table meanwhile.
    rig.clock.advance(4 * 3600);
    rig.rates().load();
    QCOMPARE(rig.http.sent.size(), 2);
    QCOMPARE(rig.rates().rates(), std::optional(goodTable));
    rig.http.answer(200, R"({"rates":{"usd":1,"eur":0.9}})");
    const Table newer{{QStringLiteral("usd"), 1.0}, {QStringLiteral("eur"), 0.9}};
    // Waits for the new values themselves. Waiting only for a table to be there would end at once,
    // as the old one still is.
    QTRY_COMPARE(rig.rates().rates(), std::optional(newer));
    QCOMPARE(rig.defaults.stringValue(ExchangeRates::dayKey), QStringLiteral("2026-03-10"));
}

void ExchangeRatesTest::restoredOnRestart_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QString>("day");
    QTest::addColumn<std::optional<Table>>("restored");
    QTest::addColumn<int>("requests");
    const QJsonObject good{{QStringLiteral("usd"), 1}, {QStringLiteral("eur"), 0.92}};
    QTest::newRow("same day") << QJsonValue(good) << "2026-03-09" << std::optional(goodTable) << 0;
    // A table of another day is still shown, as old rates serve until new ones arrive, but the
    // load also asks for today's.
    QTest::newRow("later day") << QJsonValue(good) << "2026-03-08" << std::optional(goodTable) << 1;
    QTest::newRow("no day") << QJsonValue(good) << QString() << std::optional(goodTable) << 1;
    QJsonObject zero = good;
    zero.insert(QStringLiteral("abc"), 0);
    // The same rule as for an answer: the zero is dropped, the rest is used, and today's stamp
    // still saves the request.
    QTest::newRow("unusable rate dropped") << QJsonValue(zero) << "2026-03-09"
                                           << std::optional(goodTable) << 0;
    QJsonObject text = good;
    text.insert(QStringLiteral("abc"), QStringLiteral("1.5"));
    // Today's stamp doesn't help a table that can't be read: nothing is restored, so the load has
    // to ask.
    QTest::newRow("a text value spoils it") << QJsonValue(text) << "2026-03-09"
                                            << std::optional<Table>() << 1;
    QTest::newRow("not a table") << QJsonValue(QStringLiteral("usd")) << "2026-03-09"
                                 << std::optional<Table>() << 1;
}

void ExchangeRatesTest::restoredOnRestart()
{
    QFETCH(QJsonValue, stored);
    QFETCH(QString, day);
    QFETCH(std::optional<Table>, restored);
    QFETCH(int, requests);
    Rig rig;
    rig.defaults.setValue(ExchangeRates::ratesKey, stored);
    if (!day.isEmpty())
        rig.defaults.setString(ExchangeRates::dayKey, day);
    // Making the object restores nothing; that is the work of `load()`.
    QVERIFY(!rig.rates().rates());
    rig.rates().load();
    // Compared without waiting and with no answer given, so the table can only have come from the
    // defaults, within the call to `load()`.
    QCOMPARE(rig.rates().rates(), restored);
    QCOMPARE(rig.http.sent.size(), requests);
}

void ExchangeRatesTest::failuresChangeNothing()
{
    Rig rig;
    rig.rates().load();
    rig.http.fail();
    // Asks again at once. A failed request must not leave the object believing that one is still
    // under way.
    rig.rates().load();
    rig.http.fail(HttpClient::Response::Failure::timedOut);
    QVERIFY(!rig.rates().rates());
    QVERIFY(!rig.defaults.contains(ExchangeRates::dayKey));
    // Every later load asks again until one answer is good; then a restart asks no more today.
    rig.rates().load();
    QCOMPARE(rig.http.sent.size(), 3);
    rig.http.answer(200, goodAnswer);
    QTRY_VERIFY(rig.rates().rates().has_value());
    // The new object knows only what the defaults hold. Table and day were both stored, so it
    // shows the rates and the count stays at 3.
    rig.restart();
    rig.rates().load();
    QCOMPARE(rig.rates().rates(), std::optional(goodTable));
    QCOMPARE(rig.http.sent.size(), 3);
}

QTEST_GUILESS_MAIN(ExchangeRatesTest)
#include "ExchangeRatesTest.moc"
