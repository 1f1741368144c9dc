// The ticker: how a typed list becomes symbols, the chart request and how its answer reads into
// a quote, the stored list, and the passes (one request at a time, failures named, a list changed
// mid-pass, polling only while on).

#include "Pelorin/Core/Widgets/Ticker.h"

#include "Pelorin/Platform/Defaults.h"
#include "Support/FakeHttpClient.h"
#include "Support/SteppedClock.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using Quote = Ticker::Quote;

// Lets the answer rows hold an optional quote, where the empty one means the body is rejected.
Q_DECLARE_METATYPE(std::optional<Ticker::Quote>)

namespace {

// The least a quote needs: a symbol and a price. Name, currency and previous close are left out,
// so the parser has to fill them in.
QByteArray meta(const QByteArray& symbol, double price)
{
    return R"({"symbol":")" + symbol + R"(","regularMarketPrice":)" + QByteArray::number(price) + "}";
}

// The default series has a null between its two closes. The parser drops it, which is why the
// expected points are 1 and 2.
QByteArray chart(const QByteArray& metaObject, const QByteArray& series = R"([{"close":[1,null,2]}])")
{
    return R"({"chart":{"result":[{"meta":)" + metaObject + R"(,"indicators":{"quote":)" + series
           + R"(}}],"error":null}})";
}

QByteArray quoteOf(const QByteArray& symbol, double price)
{
    return chart(meta(symbol, price));
}

// What parsing quoteOf with the same arguments must give: the symbol doubles as the name, the
// price as the previous close, and the currency falls back to USD. Change it together with meta
// and chart.
Quote quote(const QString& symbol, double price)
{
    return Quote{symbol, symbol, price, price, QStringLiteral("USD"), {1, 2}};
}

// Split at its slashes, a path like /v8/finance/chart/AAPL has an empty section 0 and the symbol
// in section 4. Everything from there on is taken, so a symbol with a slash would stay whole. The
// list covers answered requests too, since sent only grows while requests holds those still
// waiting.
QStringList requested(const FakeHttpClient& http)
{
    QStringList symbols;
    for (const HttpClient::Request& request : http.sent)
        symbols.append(request.url.path().section(QLatin1Char('/'), 4));
    return symbols;
}

// One ticker with its fakes. The list has to be stored before the ticker is built, because the
// ticker reads it on construction.
struct Rig {
    explicit Rig(const QJsonValue& stored = QJsonValue::Undefined)
    {
        // Undefined leaves the key absent, which a test must be able to tell from a stored empty
        // list.
        if (!stored.isUndefined())
            defaults.setValue(QStringLiteral("tickerSymbols"), stored);
        ticker = std::make_unique<Ticker>(defaults, clock, http, Ticker::defaultOrigin());
    }

    // Answers the oldest request and waits until the pass moves on (its next request, or its end).
    void answer(const QByteArray& body, int status = 200)
    {
        // The count is taken before the answer, so a request sent while answering is seen as well.
        // The last answer of a pass sends nothing more; there the wait ends when loading does.
        const qsizetype sent = http.sent.size();
        http.answer(status, body);
        QTRY_VERIFY(http.sent.size() > sent || !ticker->isLoading());
    }
    void fail()
    {
        const qsizetype sent = http.sent.size();
        http.fail();
        QTRY_VERIFY(http.sent.size() > sent || !ticker->isLoading());
    }

    // Declared ahead of the ticker, so they are built before it and destroyed after it.
    Defaults defaults{QString()};
    SteppedClock clock;
    FakeHttpClient http;
    std::unique_ptr<Ticker> ticker;
};

} // namespace

class TickerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleaning_data();
    void cleaning();
    void chartAddresses_data();
    void chartAddresses();
    void answers_data();
    void answers();
    void storedList_data();
    void storedList();
    void passNamesFailuresAndKeepsOldQuotes();
    void listChangedDuringPass();
    void emptyList();
    void pollingOnlyWhileOn();
};

// QtTest calls this before each test function and each data row, so a warning logged anywhere in a
// test makes that test fail.
void TickerTest::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TickerTest::cleaning_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("symbols");
    // Blanks and repeats go before the limit of four applies. Cutting the typed list to four
    // entries first would leave just AAPL and MSFT; here it is the fifth distinct symbol, ETH-USD,
    // that is dropped.
    QTest::newRow("seven entries") << QStringList{" aapl", "AAPL ", "", "msft", "btc-usd", "^gspc", "eth-usd"}
                                   << QStringList{"AAPL", "MSFT", "BTC-USD", "^GSPC"};
    // A line break is not trimmed, so the two entries stay different symbols.
    QTest::newRow("line break kept") << QStringList{"aapl\n", "AAPL"} << QStringList{"AAPL\n", "AAPL"};
    // Trimming covers Unicode blanks, here a no-break space in front and a thin space behind, as
    // well as the tab.
    QTest::newRow("no-break space and tab") << QStringList{QString::fromUtf8("\u00a0\tnvda\u2009")}
                                            << QStringList{"NVDA"};
    // Upper-casing may lengthen the text: one ß becomes SS. Mapping character by character would
    // miss this.
    QTest::newRow("full upper case") << QStringList{QString::fromUtf8("straße")}
                                     << QStringList{"STRASSE"};
    QTest::newRow("only blanks") << QStringList{"  ", "\t"} << QStringList{};
}

void TickerTest::cleaning()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, symbols);
    QCOMPARE(Ticker::cleaned(typed), symbols);
}

void TickerTest::chartAddresses_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("url");
    const QString base = QStringLiteral("https://query1.finance.yahoo.com/v8/finance/chart/");
    const QString query = QStringLiteral("?range=1d&interval=15m");
    QTest::newRow("index") << "^GSPC" << base + "%5EGSPC" + query;
    QTest::newRow("pair") << "BTC-USD" << base + "BTC-USD" + query;
    // A slash is the one reserved character here that passes through unencoded and so splits the
    // path.
    QTest::newRow("slash gains a segment") << "A/B" << base + "A/B" + query;
    QTest::newRow("blank") << "A B" << base + "A%20B" + query;
    // Left as they are, the question mark would begin the query and the hash the fragment, and the
    // request would ask for X alone.
    QTest::newRow("query and fragment stay in the path") << "X?y#z" << base + "X%3Fy%23z" + query;
    // The percent sign itself is encoded. Otherwise %41 would be read as the letter A and the
    // request would ask for AA.
    QTest::newRow("percent") << "A%41" << base + "A%2541" + query;
    // Encoded as its two UTF-8 bytes.
    QTest::newRow("non-ASCII") << QString::fromUtf8("É") << base + "%C3%89" + query;
}

void TickerTest::chartAddresses()
{
    QFETCH(QString, symbol);
    QFETCH(QString, url);
    const std::optional<QUrl> address = Ticker::chartUrl(Ticker::defaultOrigin(), symbol);
    QVERIFY(address);
    // Compared in the fully encoded form, because other forms of toString may decode the very
    // escapes under test.
    QCOMPARE(address->toString(QUrl::FullyEncoded), url);
}

void TickerTest::answers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<std::optional<Quote>>("quote");
    // Symbol and price are the same in all accepted rows, so a row states just what it varies:
    // name, previous close, currency and points.
    const auto with = [](QString name, double previous, QString currency, QList<double> points) {
        return std::optional<Quote>(
            Quote{QStringLiteral("AAPL"), std::move(name), 190.5, previous, std::move(currency), std::move(points)});
    };
    // With both closes present, chartPreviousClose wins: 188, not 187. The unknown member is
    // ignored.
    QTest::newRow("every member")
        << chart(R"({"symbol":"AAPL","shortName":"Apple Inc.","currency":"EUR","regularMarketPrice":190.5,"chartPreviousClose":188,"previousClose":187,"extra":[1]})")
        << with("Apple Inc.", 188, "EUR", {1, 2});
    QTest::newRow("bare meta") << quoteOf("AAPL", 190.5) << with("AAPL", 190.5, "USD", {1, 2});
    // A null counts as absent, so the next source, previousClose, is used.
    QTest::newRow("previous close only")
        << chart(R"({"symbol":"AAPL","regularMarketPrice":190.5,"chartPreviousClose":null,"previousClose":187})")
        << with("AAPL", 187, "USD", {1, 2});
    // Without closes there is still a quote, only with no points to draw.
    QTest::newRow("no close") << chart(meta("AAPL", 190.5), R"([{"close":null}])")
                              << with("AAPL", 190.5, "USD", {});
    QTest::newRow("no series") << chart(meta("AAPL", 190.5), "[]") << with("AAPL", 190.5, "USD", {});
    QTest::newRow("first series only") << chart(meta("AAPL", 190.5), R"([{"close":[3]},{"close":[4]}])")
                                       << with("AAPL", 190.5, "USD", {3});
    // A null close is skipped, but a value of the wrong type rejects the whole answer and not just
    // that point.
    QTest::newRow("text in close") << chart(meta("AAPL", 190.5), R"([{"close":[1,"2"]}])")
                                   << std::optional<Quote>();
    // The price has no fallback, unlike the previous close: null means no quote.
    QTest::newRow("no price")
        << chart(R"({"symbol":"AAPL","regularMarketPrice":null})") << std::optional<Quote>();
    // Optional members are strict about their type too: the previous close may be missing, but not
    // a text.
    QTest::newRow("previous close as text")
        << chart(R"({"symbol":"AAPL","regularMarketPrice":1,"previousClose":"1"})") << std::optional<Quote>();
    // The first result alone would give a quote. A malformed one after it still rejects the
    // answer.
    QTest::newRow("second result without meta")
        << QByteArray(R"({"chart":{"result":[{"meta":)" + meta("AAPL", 1)
                      + R"(,"indicators":{"quote":[]}},{"indicators":{"quote":[]}}]}})")
        << std::optional<Quote>();
    QTest::newRow("null result") << QByteArray(R"({"chart":{"result":null,"error":{"code":"Not Found"}}})")
                                 << std::optional<Quote>();
    QTest::newRow("empty result") << QByteArray(R"({"chart":{"result":[]}})") << std::optional<Quote>();
    QTest::newRow("not JSON") << QByteArray("Too Many Requests") << std::optional<Quote>();
}

void TickerTest::answers()
{
    QFETCH(QByteArray, body);
    QFETCH(std::optional<Quote>, quote);
    QCOMPARE(Ticker::parse(body), quote);
}

void TickerTest::storedList_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QStringList>("symbols");
    const QStringList defaults{"BTC-USD", "AAPL", "^GSPC"};
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << defaults;
    QTest::newRow("empty list stays empty") << QJsonValue(QJsonArray()) << QStringList();
    // Stored lists are taken as they are: the lower-case entry stays and six are not cut to four.
    // Cleaning happens when a list is saved.
    QTest::newRow("six, as stored") << QJsonValue(QJsonArray{"a", "B", "C", "D", "E", "F"})
                                    << QStringList{"a", "B", "C", "D", "E", "F"};
    // One entry of the wrong type discards the whole list; the valid A is not kept on its own.
    QTest::newRow("not all texts") << QJsonValue(QJsonArray{"A", 1}) << defaults;
    QTest::newRow("a text") << QJsonValue(QStringLiteral("AAPL")) << defaults;
}

void TickerTest::storedList()
{
    QFETCH(QJsonValue, stored);
    QFETCH(QStringList, symbols);
    Rig rig(stored);
    QCOMPARE(rig.ticker->symbols(), symbols);
    // Building the ticker sends nothing; a pass needs a refresh, a new list or the switch.
    QVERIFY(rig.http.sent.isEmpty());
}

void TickerTest::passNamesFailuresAndKeepsOldQuotes()
{
    Rig rig;
    // Saving while no card shows still runs one pass; the list is stored as cleaned.
    rig.ticker->setSymbols({"aapl", "msft", "nvda"});
    QCOMPARE(rig.defaults.value(QStringLiteral("tickerSymbols")).toArray(),
             (QJsonArray{"AAPL", "MSFT", "NVDA"}));
    // One request at a time, with its header.
    QCOMPARE(rig.http.requests.size(), 1);
    QCOMPARE(rig.http.sent[0].headers, (QList<HttpClient::Header>{{"User-Agent", "Mozilla/5.0"}}));
    QCOMPARE(rig.http.sent[0].timeout, 60.0);
    rig.answer(quoteOf("AAPL", 1));
    // The answer to AAPL has already brought out the request for MSFT, so again exactly one waits.
    QCOMPARE(rig.http.requests.size(), 1);
    // An error status with a chart in its body still gives a quote.
    rig.answer(quoteOf("MSFT", 2), 404);
    rig.answer(quoteOf("NVDA", 3));
    QVERIFY(!rig.ticker->isLoading());
    QCOMPARE(rig.ticker->quotes(), (QList<Quote>{quote("AAPL", 1), quote("MSFT", 2), quote("NVDA", 3)}));
    QVERIFY(!rig.ticker->error());
    // The pass ran without the switch being on, so it leaves no poll timer behind.
    QCOMPARE(rig.clock.scheduledCount(), 0);

    // MSFT fails and keeps its quote; NVDA's answer names another symbol: that quote shows
    // nowhere, NVDA's old one goes, and the failure text doesn't name it.
    rig.ticker->refresh();
    // A refresh during a pass is ignored, not queued: the check below finds six requests in all,
    // three for each pass.
    rig.ticker->refresh();
    rig.answer(quoteOf("AAPL", 4));
    rig.fail();
    rig.answer(quoteOf("OTHER", 5));
    QCOMPARE(requested(rig.http),
             (QStringList{"AAPL", "MSFT", "NVDA", "AAPL", "MSFT", "NVDA"}));
    QCOMPARE(rig.ticker->quotes(), (QList<Quote>{quote("AAPL", 4), quote("MSFT", 2)}));
    QCOMPARE(rig.ticker->errorText(), QStringLiteral("Couldn't load MSFT"));

    // Removing a symbol drops its quote before the new pass ends.
    rig.ticker->setSymbols({"NVDA", "AAPL"});
    // AAPL keeps its quote through the change. NVDA has none to keep, as its old one went with the
    // wrongly named answer.
    QCOMPARE(rig.ticker->quotes(), (QList<Quote>{quote("AAPL", 4)}));
    rig.fail();
    rig.fail();
    QCOMPARE(rig.ticker->quotes(), (QList<Quote>{quote("AAPL", 4)}));
    // The failures are named in the order of the new list. AAPL is named although its old quote
    // still shows.
    QCOMPARE(rig.ticker->errorText(), QStringLiteral("Couldn't load NVDA, AAPL"));
}

void TickerTest::listChangedDuringPass()
{
    Rig rig(QJsonArray{"AAPL", "MSFT"});
    rig.ticker->refresh();
    rig.answer(quoteOf("AAPL", 1));
    rig.ticker->setSymbols({"TSLA"});
    // The request for MSFT is left to finish, and TSLA waits behind it, so two passes never
    // overlap.
    QCOMPARE(rig.http.requests.size(), 1);
    // The old pass ends: none of its results show, and the new pass starts at once.
    rig.answer(quoteOf("MSFT", 2));
    // AAPL was answered before the change, but a pass publishes at its end, and this one no longer
    // matches the list.
    QVERIFY(rig.ticker->quotes().isEmpty());
    QVERIFY(!rig.ticker->error());
    QCOMPARE(requested(rig.http), (QStringList{"AAPL", "MSFT", "TSLA"}));
    QVERIFY(rig.ticker->isLoading());
    rig.answer(quoteOf("TSLA", 3));
    QCOMPARE(rig.ticker->quotes(), QList<Quote>{quote("TSLA", 3)});
}

void TickerTest::emptyList()
{
    Rig rig(QJsonArray{"AAPL"});
    rig.ticker->refresh();
    rig.fail();
    QCOMPARE(rig.ticker->errorText(), QStringLiteral("Couldn't load AAPL"));
    rig.ticker->setSymbols({" ", ""});
    QCOMPARE(rig.defaults.value(QStringLiteral("tickerSymbols")).toArray(), QJsonArray());
    // The one request is the earlier one for AAPL: an empty list has nothing to ask for, and
    // saving it also clears the old failure.
    QCOMPARE(rig.http.sent.size(), 1);
    QVERIFY(!rig.ticker->isLoading());
    QVERIFY(!rig.ticker->error());
    QVERIFY(rig.ticker->quotes().isEmpty());
    // Read back as empty: the default list does not return.
    QVERIFY(Ticker(rig.defaults, rig.clock, rig.http, Ticker::defaultOrigin()).symbols().isEmpty());
}

void TickerTest::pollingOnlyWhileOn()
{
    Rig rig(QJsonArray{"AAPL"});
    rig.ticker->setIsActive(true);
    QCOMPARE(rig.http.sent.size(), 1);
    // Switching on does two things: a pass starts at once and the next poll is scheduled.
    QCOMPARE(rig.clock.scheduledCount(), 1);
    // Switched off mid-pass: the pass still publishes.
    rig.ticker->setIsActive(false);
    QCOMPARE(rig.clock.scheduledCount(), 0);
    rig.ticker->setIsActive(true);
    // On again while the pass runs: the timer at once, no second pass.
    QCOMPARE(rig.http.sent.size(), 1);
    rig.answer(quoteOf("AAPL", 1));
    QCOMPARE(rig.ticker->quotes(), QList<Quote>{quote("AAPL", 1)});
    // 300 seconds reach the next poll. Its request is answered before the switch goes off, so the
    // 900 seconds after that test the timer alone.
    rig.clock.advance(300);
    QCOMPARE(rig.http.sent.size(), 2);
    rig.answer(quoteOf("AAPL", 2));
    rig.ticker->setIsActive(false);
    rig.clock.advance(900);
    QCOMPARE(rig.http.sent.size(), 2);
}

QTEST_GUILESS_MAIN(TickerTest)
#include "TickerTest.moc"
