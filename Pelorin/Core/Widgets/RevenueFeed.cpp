/*
 * Polls the payment services for today's takings and adds them up for display. A refresh runs as
 * one numbered cycle: readKeys() collects the keys, begin() tidies m_results, and ask() fetches
 * service by service while store() records the outcomes. A newer cycle takes over by advancing
 * m_generation, after which callbacks of the older one stop. Totals, headline, hourly curve and
 * latest sales are worked out from m_results on demand, skipping services whose last outcome
 * failed. Amounts are whole minor units, kept apart by currency until rates allow a conversion.
 */
#include "Pelorin/Core/Widgets/RevenueFeed.h"

#include "Pelorin/Core/Widgets/Money.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Sums of real takings never leave 64 bits; should an answer claim otherwise, the sum stops at
// the end of the range instead of wrapping.
qint64 sum(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (!__builtin_add_overflow(a, b, &result))
        return result;
    // Two numbers overflow only when they have the same sign, so the sign of b alone tells which
    // end was passed.
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

// A running total in minor units, cut toward zero and kept within 64 bits.
qint64 truncated(double value)
{
    // NaN and infinities become 0, since casting them to an integer is undefined.
    if (!std::isfinite(value))
        return 0;
    // The bound lies just below 2^63, about 9.223e18, so the cast further down stays in range.
    // Within it 1234.9 becomes 1234 and -1234.9 becomes -1234.
    if (value >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(value));
}

} // namespace

// Books an amount twice, in the day's total and in its hour: 500 in "EUR" at 14:20 in the zone
// adds 500 to totals["eur"] and to hourly["eur"][14]. It leaves the sales count and the recent
// list to addSale().
void RevenueFeed::Result::add(const QString& currency, qint64 amount, const QDateTime& at,
                              const QTimeZone& zone)
{
    // Lower case makes "EUR" and "eur" one entry. The rates are looked up with these same keys, so
    // theirs must be lower case too.
    const QString key = currency.toLower();
    totals[key] = sum(totals.value(key), amount);
    QList<qint64>& byHour = hourly[key];
    // A currency seen for the first time gets an empty list from the lookup; it needs its zeroed
    // hours before one is written.
    if (byHour.size() != hours)
        byHour = QList<qint64>(hours, 0);
    const int hour = qBound(0, at.toTimeZone(zone).time().hour(), hours - 1);
    byHour[hour] = sum(byHour[hour], amount);
}

void RevenueFeed::Result::addSale(Sale sale, const QTimeZone& zone)
{
    sale.currency = sale.currency.toLower();
    // Must come before the move below, which leaves the sale's contents unspecified.
    add(sale.currency, sale.amount, sale.at, zone);
    ++sales;
    recent.append(std::move(sale));
}

// This order is the order in which keys are read and services are asked.
const QList<RevenueFeed::Service>& RevenueFeed::paymentServices()
{
    static const QList<Service> services{Service::stripe, Service::lemonSqueezy, Service::paddle,
                                         Service::dodo};
    return services;
}

RevenueFeed::RevenueFeed(WidgetAccounts& accounts, Clock& clock, Fetch fetch, QTimeZone zone,
                         QObject* parent)
    : SwitchedFeed(parent),
      m_accounts(accounts),
      m_clock(clock),
      m_fetch(std::move(fetch)),
      m_zone(std::move(zone))
{
    // The list from connected() is computed on request, so changes of the accounts and of the
    // keyring are both passed on as a change of that list.
    connect(&m_accounts, &WidgetAccounts::connectedChanged, this, &RevenueFeed::connectedChanged);
    connect(&m_accounts, &WidgetAccounts::keyringChanged, this, &RevenueFeed::connectedChanged);
}

RevenueFeed::~RevenueFeed() = default;

// An invalid zone stands for the system's, looked up at each call instead of being fixed at
// construction.
QTimeZone RevenueFeed::zone() const
{
    return m_zone.isValid() ? m_zone : QTimeZone::systemTimeZone();
}

QDateTime RevenueFeed::startOfToday() const
{
    return m_clock.now().toTimeZone(zone()).date().startOfDay(zone());
}

void RevenueFeed::setRates(const std::optional<Rates>& rates)
{
    if (rates == m_rates)
        return;
    m_rates = rates;
    Q_EMIT ratesChanged();
}

// MARK: Aggregates

QList<RevenueFeed::Service> RevenueFeed::connected() const
{
    QList<Service> services;
    for (const Service service : paymentServices()) {
        if (m_accounts.isConnected(service))
            services.append(service);
    }
    return services;
}

// Makes currencies comparable for sorting. Rates are units of a currency per unit of a common
// base: 10.00 at a rate of 0.5 is worth 20. Without a rate the plain major amount stands in.
double RevenueFeed::worth(qint64 amount, const QString& currency) const
{
    const double major = Money::majorUnits(amount, currency);
    if (m_rates && !m_rates->isEmpty() && m_rates->contains(currency))
        return major / m_rates->value(currency);
    return major;
}

QList<RevenueFeed::Amount> RevenueFeed::total() const
{
    QList<Amount> amounts;
    for (const Outcome& outcome : m_results) {
        if (!outcome.ok())
            continue;
        for (auto it = outcome.result->totals.cbegin(); it != outcome.result->totals.cend(); ++it) {
            const auto found = std::find_if(amounts.begin(), amounts.end(), [&](const Amount& a) {
                return a.currency == it.key();
            });
            if (found == amounts.end())
                amounts.append({it.key(), it.value()});
            else
                found->amount = sum(found->amount, it.value());
        }
    }
    // Largest worth first; combined() relies on this when it takes the first entry as the
    // headline's currency.
    std::stable_sort(amounts.begin(), amounts.end(), [this](const Amount& a, const Amount& b) {
        return worth(a.amount, a.currency) > worth(b.amount, b.currency);
    });
    return amounts;
}

std::optional<RevenueFeed::Headline> RevenueFeed::combined() const
{
    const QList<Amount> amounts = total();
    if (amounts.isEmpty())
        return std::nullopt;
    const Amount& target = amounts.first();
    const Headline unconverted{target.currency, target.amount, false};
    if (amounts.size() == 1 || !m_rates || m_rates->isEmpty())
        return unconverted;
    const bool allRated = std::all_of(amounts.cbegin(), amounts.cend(), [this](const Amount& a) {
        return m_rates->contains(a.currency);
    });
    // One missing rate calls off the whole conversion: the headline is then the first currency's
    // own amount, not a sum that silently omits some takings.
    if (!allRated)
        return unconverted;
    const double targetRate = m_rates->value(target.currency);
    double major = 0;
    for (const Amount& amount : amounts)
        major += Money::majorUnits(amount.amount, amount.currency) / m_rates->value(amount.currency)
                 * targetRate;
    return Headline{target.currency, Money::minorUnits(major, target.currency), true};
}

// Builds the day's curve in the headline's currency from the hourly sums, one entry per hour up to
// the present one.
QList<qint64> RevenueFeed::cumulative() const
{
    const std::optional<Headline> headline = combined();
    if (!headline)
        return {};
    QList<double> buckets(Result::hours, 0.0);
    const bool rated = headline->converted && m_rates && !m_rates->isEmpty();
    for (const Outcome& outcome : m_results) {
        if (!outcome.ok())
            continue;
        for (auto it = outcome.result->hourly.cbegin(); it != outcome.result->hourly.cend(); ++it) {
            const QString& code = it.key();
            double factor = 1;
            if (code != headline->currency) {
                // Currencies that the headline doesn't include are left out here too, so the curve
                // and the headline describe the same money.
                if (!rated || !m_rates->contains(code) || !m_rates->contains(headline->currency))
                    continue;
                factor = m_rates->value(headline->currency) / m_rates->value(code);
            }
            // Goes from minor units to minor units. From a currency with 1 minor unit per major at
            // rate 150 to one with 100 at rate 1, the scale is 1 / 150 * 100, so 1500 becomes
            // 1000, which is 10.00.
            const double scale = factor * double(Money::minorPerMajor(headline->currency))
                                 / double(Money::minorPerMajor(code));
            const qsizetype count = std::min<qsizetype>(it.value().size(), Result::hours);
            for (qsizetype i = 0; i < count; ++i)
                buckets[i] += double(it.value().at(i)) * scale;
        }
    }
    // At 14:20 the hour is 14 and the curve has 15 entries; later hours are not drawn as a flat
    // line.
    const int hour = qBound(0, m_clock.now().toTimeZone(zone()).time().hour(), Result::hours - 1);
    QList<qint64> running;
    running.reserve(hour + 1);
    double sofar = 0;
    for (int i = 0; i <= hour; ++i) {
        sofar += buckets.at(i);
        // Cuts the running sum, not the single hours, so fractions carry over: hours of 0.6 and
        // 0.6 give 0 and 1.
        running.append(truncated(sofar));
    }
    return running;
}

// Gathers the sales of all successful services before sorting, since the newest may come from any
// of them. A negative n counts as 0 and gives an empty list.
QList<RevenueFeed::Purchase> RevenueFeed::latest(int n) const
{
    QList<Purchase> purchases;
    for (auto it = m_results.cbegin(); it != m_results.cend(); ++it) {
        if (!it.value().ok())
            continue;
        for (const Sale& sale : it.value().result->recent)
            purchases.append({it.key(), sale});
    }
    std::stable_sort(purchases.begin(), purchases.end(),
                     [](const Purchase& a, const Purchase& b) { return a.sale.at > b.sale.at; });
    if (purchases.size() > std::max(n, 0))
        purchases.resize(std::max(n, 0));
    return purchases;
}

qint64 RevenueFeed::sales() const
{
    qint64 count = 0;
    for (const Outcome& outcome : m_results) {
        if (outcome.ok())
            count = sum(count, outcome.result->sales);
    }
    return count;
}

// MARK: Polling and fetching

void RevenueFeed::start()
{
    // Not forced, so a feed stopped and started again shortly after a fetch shows the results it
    // still has.
    refresh(false);
    const QPointer<RevenueFeed> self(this);
    m_timer = m_clock.every(
        pollInterval,
        [self] {
            if (self)
                self->refresh(false);
        },
        pollTolerance);
}

void RevenueFeed::stop()
{
    m_timer.reset();
}

// A forced refresh skips both checks and may start while a cycle runs; the new generation number
// then makes the older cycle's callbacks return.
void RevenueFeed::refresh(bool force)
{
    if (!force) {
        // A last fetch in the future counts as recent.
        if (m_lastFetch.isValid() && m_lastFetch.msecsTo(m_clock.now()) <= minimumSpacing * 1000)
            return;
        // m_readingKeys covers the first part of a cycle, before begin() sets m_isLoading.
        if (m_isLoading || m_readingKeys)
            return;
    }
    if (loadRates)
        loadRates();
    const qint64 generation = ++m_generation;
    m_readingKeys = true;
    // Every payment service's key is read, not only those `connected` lists already: the set of
    // connected services fills in only as the keychain answers after start, and a refresh made
    // before that must not miss a key that is there.
    readKeys(generation, paymentServices(), {}, {});
}

// Reads one key, then calls itself from the answer with the rest of the services; the lists travel
// along in the callback, so no half-read set is kept in the feed.
void RevenueFeed::readKeys(qint64 generation, QList<Service> pending, Keys keys,
                           QList<Service> unread)
{
    if (pending.isEmpty()) {
        m_readingKeys = false;
        begin(generation, keys, unread);
        return;
    }
    const Service service = pending.takeFirst();
    const QPointer<RevenueFeed> self(this);
    m_accounts.readKey(
        service,
        [self, generation, service, pending = std::move(pending), keys = std::move(keys),
         unread = std::move(unread)](const std::optional<QString>& key) mutable {
            // The flags are left alone here, because the newer cycle has set them for itself.
            if (!self || !self->isCurrent(generation))
                return;
            // A missing key in a readable keyring puts the service in neither list, and begin()
            // then removes its outcome.
            if (key)
                keys.append({service, *key});
            else if (self->m_accounts.keyringUnreadable())
                unread.append(service);
            self->readKeys(generation, std::move(pending), std::move(keys), std::move(unread));
        });
}

void RevenueFeed::begin(qint64 generation, const Keys& keys, const QList<Service>& unread)
{
    // Outcomes of services that are no longer connected go now. A service whose key the keyring
    // couldn't give keeps its takings, or else shows the keyring's trouble.
    for (auto it = m_results.begin(); it != m_results.end();) {
        const Service service = it.key();
        const bool keyed = unread.contains(service)
            || std::any_of(keys.cbegin(), keys.cend(),
                           [service](const auto& pair) { return pair.first == service; });
        // erase() returns the next entry, so the loop must not advance by itself.
        it = keyed ? std::next(it) : m_results.erase(it);
    }
    for (const Service service : unread) {
        // Earlier takings survive a locked or failing keyring; an earlier failure is replaced by
        // the keyring's message.
        if (!m_results.contains(service) || !m_results.value(service).ok())
            m_results.insert(service, Outcome::failure(WidgetAccounts::keyringTrouble()));
    }
    Q_EMIT resultsChanged();
    // m_lastFetch stays as it was, so a key added soon after isn't held back by the minimum
    // spacing. Loading is ended in case an overtaken cycle had left it on.
    if (keys.isEmpty()) {
        setIsLoading(false);
        return;
    }
    m_lastFetch = m_clock.now();
    setIsLoading(true);
    // One start of the day for every service of the cycle, also when it runs past midnight.
    ask(generation, keys, 0, startOfToday());
}

// Asks one service at a time, the next from the answer to the last. A failed service doesn't end
// the cycle.
void RevenueFeed::ask(qint64 generation, const Keys& keys, qsizetype index, const QDateTime& since)
{
    if (!isCurrent(generation))
        return;
    if (index >= keys.size()) {
        // Marks the end of the cycle, even if some or all services failed in it.
        setUpdatedAt(m_clock.now());
        setIsLoading(false);
        return;
    }
    const Service service = keys.at(index).first;
    const QPointer<RevenueFeed> self(this);
    m_fetch(service, keys.at(index).second, since, zone(), this,
            [self, generation, keys, index, since, service](const FeedOutcome<Result>& outcome) {
                // A newer cycle owns the feed: this answer is dropped, and this cycle ends.
                if (!self || !self->isCurrent(generation))
                    return;
                self->store(service, outcome);
                self->ask(generation, keys, index + 1, since);
            });
}

void RevenueFeed::store(Service service, const FeedOutcome<Result>& outcome)
{
    using Kind = FeedOutcome<Result>::Kind;
    const QString title = WidgetAccounts::title(service);
    // Only an accepted or refused key says something about the key; after a network or decoding
    // failure the account's mark stays as it was.
    if (outcome.ok() || outcome.error.refusedKey)
        m_accounts.setChecked(service, outcome.ok());
    switch (outcome.kind) {
    case Kind::value:
        m_results.insert(service, Outcome::success(*outcome.value));
        break;
    case Kind::feedError:
        // A failure replaces the service's earlier takings, so the sums drop them until a later
        // fetch succeeds.
        m_results.insert(service, Outcome::failure(outcome.error.message));
        break;
    case Kind::decoding:
        m_results.insert(service, Outcome::failure(title + QStringLiteral(" sent something unexpected")));
        break;
    case Kind::transport:
        m_results.insert(service, Outcome::failure(QStringLiteral("Couldn't reach ") + title));
        break;
    }
    Q_EMIT resultsChanged();
}

// Signals only a real change, so begin() can set loading again when a forced cycle overtakes one
// already loading.
void RevenueFeed::setIsLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void RevenueFeed::setUpdatedAt(const std::optional<QDateTime>& at)
{
    if (at == m_updatedAt)
        return;
    m_updatedAt = at;
    Q_EMIT updatedAtChanged();
}
