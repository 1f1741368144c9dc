/*
 * Loads market quotes for a list of symbols in passes, one request at a time, and publishes the
 * results through change signals. refresh starts a pass with its own copy of the list, step asks
 * for the next symbol and runs again from that answer, and finish merges what came with older
 * quotes. m_isLoading marks a running pass and keeps a second one from starting. A list changed
 * during a pass is noticed in finish, which discards the pass and starts another.
 */
#include "Pelorin/Core/Widgets/Ticker.h"

#include "Pelorin/Core/Widgets/ServiceRequest.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/HttpClient.h"
#include "Pelorin/Platform/JsonDecoder.h"

#include <QJsonArray>
#include <QPointer>

namespace {

// setSymbols writes under this key and the constructor reads it, so a new spelling would leave
// stored lists unread.
const QString symbolsKey = QStringLiteral("tickerSymbols");

// A number member that may be absent or null, but not of another type.
std::optional<double> optionalNumber(JsonDecoder& json, const QJsonObject& object,
                                     QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // A wrong type is reported to the decoder, so parse can tell this empty answer from an absent
    // member when it asks json.ok().
    if (!value.isDouble()) {
        json.fail(QString(key) + QStringLiteral(" is not a number"));
        return std::nullopt;
    }
    return value.toDouble();
}

// Tabs and Unicode spaces such as the no-break space count; line breaks do not, unlike in
// QString::trimmed.
bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Narrows a half-open range from both ends: for a space, "aapl" and a tab, begin stops at 1 and
// end at 5, which leaves four characters. Text made of blanks alone ends with both equal and gives
// an empty string.
QString trimmedOfBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

// State of one pass, shared by the callbacks that carry it on. The list stays as it was at the
// start, so finish can compare it with m_symbols; next is the index of the symbol to ask for.
struct Ticker::Pass {
    QStringList list;
    QList<Quote> fetched;
    QStringList failed;
    qsizetype next = 0;
};

WebOrigin Ticker::defaultOrigin()
{
    return WebOrigin::https(QStringLiteral("query1.finance.yahoo.com"));
}

const QStringList& Ticker::defaultSymbols()
{
    static const QStringList list{QStringLiteral("BTC-USD"), QStringLiteral("AAPL"),
                                  QStringLiteral("^GSPC")};
    return list;
}

std::optional<QUrl> Ticker::chartUrl(const WebOrigin& origin, const QString& symbol)
{
    // The caret of ^GSPC becomes %5E, and a question mark becomes %3F, so it cannot begin the
    // query.
    const QByteArray encoded = QUrl::toPercentEncoding(symbol, "!$&'()*+,/:=@");
    QUrl url = origin.url(QStringLiteral("/"));
    // The path is encoded already; tolerant mode keeps %5E as it is, where decoded mode would
    // encode its percent sign again.
    url.setPath(QStringLiteral("/v8/finance/chart/") + QString::fromLatin1(encoded),
                QUrl::TolerantMode);
    url.setQuery(QStringLiteral("range=1d&interval=15m"), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<Ticker::Quote> Ticker::parse(const QByteArray& body)
{
    JsonDecoder json(body);
    const QJsonObject response = json.rootObject();
    const QJsonObject chart = json.object(response, QLatin1StringView("chart"));
    const std::optional<QJsonArray> results =
        json.optionalArray(chart, QLatin1StringView("result"));
    QList<Quote> quotes;
    if (results) {
        for (const QJsonObject& result : json.objects(*results, QLatin1StringView("result"))) {
            const QJsonObject meta = json.object(result, QLatin1StringView("meta"));
            const QJsonObject indicators = json.object(result, QLatin1StringView("indicators"));
            Quote quote;
            quote.symbol = json.text(meta, QLatin1StringView("symbol"));
            quote.name =
                json.optionalText(meta, QLatin1StringView("shortName")).value_or(quote.symbol);
            quote.currency = json.optionalText(meta, QLatin1StringView("currency"))
                                 .value_or(QStringLiteral("USD"));
            quote.price = json.number(meta, QLatin1StringView("regularMarketPrice"));
            const std::optional<double> chartPrevious =
                optionalNumber(json, meta, QLatin1StringView("chartPreviousClose"));
            const std::optional<double> previous =
                optionalNumber(json, meta, QLatin1StringView("previousClose"));
            // Without either earlier close the price itself stands in, so a price of 190 is
            // compared with 190 and shows no change.
            quote.previous = chartPrevious.value_or(previous.value_or(quote.price));
            const QList<QJsonObject> series = json.objects(
                json.array(indicators, QLatin1StringView("quote")), QLatin1StringView("quote"));
            for (qsizetype i = 0; i < series.size(); ++i) {
                const std::optional<QJsonArray> closes =
                    json.optionalArray(series[i], QLatin1StringView("close"));
                if (!closes)
                    continue;
                for (const QJsonValue& close : *closes) {
                    if (close.isNull())
                        continue;
                    if (!close.isDouble()) {
                        json.fail(QStringLiteral("close holds a value that is not a number"));
                        break;
                    }
                    // Every series is checked for wrong types, but only the first one supplies
                    // points.
                    if (i == 0)
                        quote.points.append(close.toDouble());
                }
            }
            quotes.append(quote);
        }
    }
    // Decoding errors are asked for once, after the loop, so a malformed later result also rejects
    // the answer although only the first quote is returned.
    if (!json.ok() || quotes.isEmpty())
        return std::nullopt;
    return quotes.first();
}

QStringList Ticker::cleaned(const QStringList& list)
{
    QStringList symbols;
    for (const QString& entry : list) {
        // Upper case comes before the duplicate check, so " aapl" and "AAPL" make one entry.
        const QString symbol = trimmedOfBlanks(entry).toUpper();
        if (!symbol.isEmpty() && !symbols.contains(symbol, Qt::CaseSensitive))
            symbols.append(symbol);
    }
    // Cut only after blanks and repeats are gone, so they take no place among the four.
    return symbols.mid(0, maxSymbols);
}

Ticker::Ticker(Defaults& defaults, Clock& clock, HttpClient& http, WebOrigin origin,
               QObject* parent)
    : SwitchedFeed(parent),
      m_defaults(defaults),
      m_clock(clock),
      m_http(http),
      m_origin(std::move(origin)),
      m_symbols(defaultSymbols())
{
    // Taken as stored, even beyond four; anything but a list of texts gives the default list.
    const QJsonValue stored = m_defaults.value(symbolsKey);
    if (stored.isArray()) {
        QStringList symbols;
        bool texts = true;
        for (const QJsonValue& value : stored.toArray()) {
            texts = texts && value.isString();
            symbols.append(value.toString());
        }
        // One entry that is not a text rejects the whole stored list. An empty stored array passes
        // and leaves no symbols.
        if (texts)
            m_symbols = symbols;
    }
}

Ticker::~Ticker() = default;

void Ticker::setSymbols(const QStringList& list)
{
    const QStringList symbols = cleaned(list);
    // The new list must be in place before refresh copies it. If a pass is running, refresh does
    // nothing and finish picks up the change.
    assignSymbols(symbols);
    m_defaults.setValue(symbolsKey, QJsonArray::fromStringList(symbols));
    QList<Quote> kept;
    for (const Quote& quote : std::as_const(m_quotes)) {
        if (symbols.contains(quote.symbol))
            kept.append(quote);
    }
    setQuotes(kept);
    refresh();
}

void Ticker::refresh()
{
    // Timer ticks and list changes during a pass end here, so passes never overlap.
    if (m_isLoading)
        return;
    setIsLoading(true);
    auto pass = std::make_shared<Pass>();
    pass->list = m_symbols;
    step(pass);
}

void Ticker::step(const std::shared_ptr<Pass>& pass)
{
    // An empty list comes here at once and finishes without a request.
    if (pass->next >= pass->list.size()) {
        finish(pass);
        return;
    }
    const QString symbol = pass->list.at(pass->next++);
    // The answer may come after the ticker is destroyed; the guarded pointer then reads null and
    // the pass ends.
    const QPointer<Ticker> self(this);
    fetch(symbol, [self, pass, symbol](std::optional<Quote> quote) {
        if (!self)
            return;
        if (quote)
            pass->fetched.append(*quote);
        else
            pass->failed.append(symbol);
        self->step(pass);
    });
}

void Ticker::finish(const std::shared_ptr<Pass>& pass)
{
    // Must come before the refresh below, which would return at once while loading is still set.
    setIsLoading(false);
    if (m_symbols != pass->list) {
        // The list changed meanwhile: these quotes belong to the old one.
        refresh();
        return;
    }
    // Fresh quotes plus the old ones of failed symbols. With AAPL loaded and MSFT failed, the pool
    // holds the new AAPL and the last MSFT; a symbol that never loaded has none.
    QList<Quote> pool = pass->fetched;
    for (const Quote& quote : std::as_const(m_quotes)) {
        if (pass->failed.contains(quote.symbol))
            pool.append(quote);
    }
    QList<Quote> quotes;
    // Puts the quotes in list order, whatever their order in the pool. Matching uses the symbol
    // named by the answer, letter case included.
    for (const QString& symbol : std::as_const(pass->list)) {
        for (const Quote& quote : std::as_const(pool)) {
            if (quote.symbol == symbol) {
                quotes.append(quote);
                break;
            }
        }
    }
    setQuotes(quotes);
    if (pass->failed.isEmpty())
        setError(std::nullopt);
    else
        setError(QStringLiteral("Couldn't load ") + pass->failed.join(QStringLiteral(", ")));
}

void Ticker::fetch(const QString& symbol, std::function<void(std::optional<Quote>)> done)
{
    const std::optional<QUrl> url = chartUrl(m_origin, symbol);
    if (!url) {
        // Answered on a later turn, like every other outcome.
        QMetaObject::invokeMethod(
            this, [done] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    HttpClient::Request request;
    request.url = *url;
    request.timeout = requestTimeout;
    request.headers.append(HttpClient::Header("User-Agent", "Mozilla/5.0"));
    const QPointer<Ticker> self(this);
    m_http.send(request, [self, done = std::move(done)](const HttpClient::Response& response) {
        if (!self)
            return;
        // The status is not looked at: a chart in an error answer still counts.
        if (!response.answered()) {
            done(std::nullopt);
            return;
        }
        // The parsing function captures nothing and works on the response alone; an undecodable
        // answer counts as a failed symbol in step.
        ServiceRequest::decode<Quote>(
            response, self.data(),
            [](const HttpClient::Response& answer) {
                const std::optional<Quote> quote = parse(answer.body);
                return quote ? FeedOutcome<Quote>::success(*quote)
                             : FeedOutcome<Quote>::undecodable();
            },
            [done](const FeedOutcome<Quote>& outcome) { done(outcome.value); });
    });
}

void Ticker::start()
{
    // Loads at once, ahead of the timer's ticks.
    refresh();
    m_timer = m_clock.every(
        pollInterval, [this] { refresh(); }, pollTolerance);
}

void Ticker::stop()
{
    // Only the polling ends; a pass already running goes on and still publishes its quotes.
    m_timer.reset();
}

void Ticker::assignSymbols(const QStringList& symbols)
{
    // Like the setters below, it signals real changes only, and stores the value first so that a
    // slot reads the new one.
    if (symbols == m_symbols)
        return;
    m_symbols = symbols;
    Q_EMIT symbolsChanged();
}

void Ticker::setQuotes(const QList<Quote>& quotes)
{
    if (quotes == m_quotes)
        return;
    m_quotes = quotes;
    Q_EMIT quotesChanged();
}

void Ticker::setError(const std::optional<QString>& error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void Ticker::setIsLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}
