/*
 * Keeps one table of currency rates, taken from the user defaults first and from the rate service
 * when the stored day isn't today. load() drives it: restore() reads the stored table, and a fresh
 * answer passes through parse() to store(). There the table in memory, the stored table and its
 * day are replaced together, so the day tells the age of the rates beside it.
 */
#include "Pelorin/Core/Widgets/ExchangeRates.h"

#include "Pelorin/Core/Widgets/ServiceRequest.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/HttpClient.h"
#include "Pelorin/Platform/JsonDecoder.h"

#include <QJsonObject>

#include <cmath>

namespace {

// A rate worth keeping: a finite number above 0.
bool usable(double rate)
{
    // Infinity is greater than 0, so the comparison alone would let it through.
    return std::isfinite(rate) && rate > 0;
}

// The rate table's answers are small; anything larger isn't one.
constexpr qint64 maxAnswerSize = 256 * 1024;

} // namespace

WebOrigin ExchangeRates::defaultOrigin()
{
    return WebOrigin::https(QStringLiteral("open.er-api.com"));
}

ExchangeRates::ExchangeRates(HttpClient& http, WebOrigin origin, Defaults& defaults, Clock& clock,
                             QTimeZone zone, QObject* parent)
    : QObject(parent), m_http(http), m_origin(std::move(origin)), m_defaults(defaults),
      m_clock(clock), m_zone(std::move(zone))
{
}

QString ExchangeRates::today() const
{
    return m_clock.now().toTimeZone(m_zone).date().toString(Qt::ISODate);
}

void ExchangeRates::load()
{
    const QString day = today();
    if (!m_rates)
        restore();
    // The day alone isn't enough: when the stored table can't be read, the service is asked even
    // if the day is today's.
    if (m_rates && m_defaults.stringValue(dayKey) == day)
        return;
    HttpClient::Request request;
    request.url = m_origin.url(QStringLiteral("/v6/latest/USD"));
    request.maxAnswerSize = maxAnswerSize;
    // The day is the one on which the request went out. A table asked for just before midnight and
    // answered after it is filed under the earlier day, so the next load() asks again.
    m_http.send(request, [this, day](const HttpClient::Response& response) {
        if (!response.answered())
            return;
        // Whatever the status: an answer counts when it carries a table.
        ServiceRequest::decode<Table>(
            response, this,
            [](const HttpClient::Response& answer) {
                std::optional<Table> table = parse(answer.body);
                return table ? FeedOutcome<Table>::success(*table) : FeedOutcome<Table>::undecodable();
            },
            [this, day](const FeedOutcome<Table>& outcome) {
                if (outcome.ok())
                    store(*outcome.value, day);
            });
    });
}

std::optional<ExchangeRates::Table> ExchangeRates::parse(const QByteArray& body)
{
    JsonDecoder json(body);
    const QJsonObject rates = json.object(json.rootObject(), QLatin1StringView("rates"));
    if (!json.ok() || rates.isEmpty())
        return std::nullopt;
    Table table;
    // The object's own order decides between two codes that differ only in case: the first wins.
    for (auto it = rates.begin(); it != rates.end(); ++it) {
        // An entry that is no number refuses the whole body, while a number of 0 or below costs
        // only its own entry.
        if (!it.value().isDouble())
            return std::nullopt;
        const double rate = it.value().toDouble();
        const QString code = it.key().toLower();
        if (usable(rate) && !table.contains(code))
            table.insert(code, rate);
    }
    return table;
}

void ExchangeRates::restore()
{
    const QJsonValue stored = m_defaults.value(ratesKey);
    if (!stored.isObject())
        return;
    // Keys were lower-cased by parse() before they were stored, so they are taken as they stand.
    const QJsonObject object = stored.toObject();
    Table table;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One value of another kind spoils the whole table.
        if (!it.value().isDouble())
            return;
        if (usable(it.value().toDouble()))
            table.insert(it.key(), it.value().toDouble());
    }
    m_rates = table;
    Q_EMIT ratesChanged();
}

void ExchangeRates::store(const Table& table, const QString& day)
{
    // Must be compared before the assignment. A first table differs from having none, so it is
    // announced.
    const bool changed = m_rates != table;
    m_rates = table;
    QJsonObject object;
    for (auto it = table.begin(); it != table.end(); ++it)
        object.insert(it.key(), it.value());
    // Saved even when the rates are the same, because the new day is what keeps load() from asking
    // again today.
    m_defaults.setValue(ratesKey, object);
    m_defaults.setString(dayKey, day);
    if (changed)
        Q_EMIT ratesChanged();
}
