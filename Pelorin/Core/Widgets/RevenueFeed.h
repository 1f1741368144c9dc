#pragma once

#include "Pelorin/Core/Widgets/FeedError.h"
#include "Pelorin/Core/Widgets/FeedOutcome.h"
#include "Pelorin/Core/Widgets/KeyedFeed.h"
#include "Pelorin/Core/Widgets/SwitchedFeed.h"
#include "Pelorin/Core/Widgets/WidgetAccounts.h"
#include "Pelorin/Platform/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

// The revenue widget's takings from the payment services the user connected (Stripe, Lemon
// Squeezy, Paddle, Dodo Payments): the last outcome of each service, today's exchange rates, and
// the figures the card and popover draw, computed afresh on every read.
//
// While active it refreshes every 600 s. A refresh reads the keys of the payment
// services afresh from the keychain and asks each service in turn for today's takings; only the
// newest refresh stores outcomes, and a service that fails keeps its failure text beside the
// others' takings. An unforced refresh within 30 s of the last fetch, or while one runs, does
// nothing. Main thread only.
class RevenueFeed final : public SwitchedFeed, public KeyedFeed {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    using Service = WidgetAccounts::Service;

    // One sale.
    struct Sale {
        QDateTime at;
        // Minor units of `currency`.
        qint64 amount = 0;
        // Lower-case ISO 4217 code.
        QString currency;
        // What the buyer paid, as a finished money text, when they paid in another currency.
        std::optional<QString> paid;
        // The buyer's name, when the service gives a non-empty one.
        std::optional<QString> who;

        bool operator==(const Sale&) const = default;
    };

    // One service's takings over the period asked for (today).
    struct Result {
        static constexpr int hours = 24;

        // Net takings per lower-case currency code, in its minor units; refunds reduce them, so
        // an entry may be zero or negative.
        QHash<QString, qint64> totals;
        // Sales in the period; refunds are never counted.
        qint64 sales = 0;
        // The sales of the period, in the order the service gave them.
        QList<Sale> recent;
        // The same takings by hour of the day in the user's time zone: keyed like `totals`, 24
        // elements each, adding up to the code's total.
        QHash<QString, QList<qint64>> hourly;

        // Adds `amount` of `currency` (any case) to its total and to the hour of `at` in `zone`.
        void add(const QString& currency, qint64 amount, const QDateTime& at, const QTimeZone& zone);
        // Counts and lists `sale` and adds its amount; its currency is lower-cased.
        void addSale(Sale sale, const QTimeZone& zone);

        bool operator==(const Result&) const = default;
    };

    // The last outcome of one service: its takings, or the sentence saying why there are none.
    struct Outcome {
        std::optional<Result> result;
        FeedError error;

        static Outcome success(Result result) { return {std::move(result), {}}; }
        static Outcome failure(const QString& message) { return {std::nullopt, {message}}; }
        bool ok() const { return result.has_value(); }

        bool operator==(const Outcome&) const = default;
    };

    // One currency's takings, in its minor units.
    struct Amount {
        QString currency;
        qint64 amount = 0;

        bool operator==(const Amount&) const = default;
    };

    // The headline figure: in the most valuable currency, with the others converted into it at
    // today's rates when they could be (`converted`).
    struct Headline {
        QString currency;
        qint64 amount = 0;
        bool converted = false;

        bool operator==(const Headline&) const = default;
    };

    struct Purchase {
        Service service = Service::stripe;
        Sale sale;

        bool operator==(const Purchase&) const = default;
    };

    // Units of each currency that one US dollar buys, by lower-case code.
    using Rates = QHash<QString, double>;
    using Done = std::function<void(const FeedOutcome<Result>& outcome)>;
    // Asks one payment service for its takings since `since` (hours counted in `zone`); answers
    // once on the main thread (`context` gone: never).
    using Fetch = std::function<void(Service service, const QString& key, const QDateTime& since,
                                     const QTimeZone& zone, QObject* context, Done done)>;

    static constexpr double pollInterval = 600;
    static constexpr double pollTolerance = 60;
    // An unforced refresh within this many seconds of the last fetch's start does nothing.
    static constexpr double minimumSpacing = 30;

    // The payment services, in the order they are asked and listed.
    static const QList<Service>& paymentServices();

    // `zone` stands in for the user's time zone when valid (tests); otherwise the system's
    // current one counts.
    RevenueFeed(WidgetAccounts& accounts, Clock& clock, Fetch fetch, QTimeZone zone = {},
                QObject* parent = nullptr);
    ~RevenueFeed() override;

    // Called at the start of every refresh; it must return at once and may later hand a table to
    // `setRates`.
    std::function<void()> loadRates;
    // Today's rates, from the exchange-rate table; announced only when they differ.
    void setRates(const std::optional<Rates>& rates);

    const QMap<Service, Outcome>& results() const { return m_results; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QDateTime>& updatedAt() const { return m_updatedAt; }
    const std::optional<Rates>& rates() const { return m_rates; }

    // The connected payment services, in the order of `paymentServices`.
    QList<Service> connected() const;
    WidgetAccounts& accounts() const { return m_accounts; }
    // The day's takings per currency over every service that answered, most valuable first.
    QList<Amount> total() const;
    // An amount's value in US dollars when today's rates hold its currency, else its own major
    // amount: what `total` orders by.
    double worth(qint64 amount, const QString& currency) const;
    // None when nothing answered with takings.
    std::optional<Headline> combined() const;
    // The running total of the headline currency by hour, one element per hour from midnight up
    // to the current one, in its minor units.
    QList<qint64> cumulative() const;
    // The `n` newest sales over every service that answered, newest first.
    QList<Purchase> latest(int n) const;
    // The day's number of sales over every service that answered.
    qint64 sales() const;

    // Asks for a fetch cycle; see the class comment. Returns at once; fetches whether or not the
    // feed polls.
    Q_INVOKABLE void refresh(bool force = false) override;

    // The start of the current day in the user's time zone.
    QDateTime startOfToday() const;
    QTimeZone zone() const;

Q_SIGNALS:
    // Told after every store into `results`, also one that changes nothing.
    void resultsChanged();
    void isLoadingChanged();
    void updatedAtChanged();
    void ratesChanged();
    // The set of connected services, or whether the keyring can be read, may have changed.
    void connectedChanged();

protected:
    void start() override;
    void stop() override;

private:
    using Keys = QList<QPair<Service, QString>>;

    // `unread`: the services whose key the keyring couldn't give.
    void readKeys(qint64 generation, QList<Service> pending, Keys keys, QList<Service> unread);
    void begin(qint64 generation, const Keys& keys, const QList<Service>& unread);
    void ask(qint64 generation, const Keys& keys, qsizetype index, const QDateTime& since);
    void store(Service service, const FeedOutcome<Result>& outcome);
    void setIsLoading(bool loading);
    void setUpdatedAt(const std::optional<QDateTime>& at);
    bool isCurrent(qint64 generation) const { return generation == m_generation; }

    WidgetAccounts& m_accounts;
    Clock& m_clock;
    Fetch m_fetch;
    QTimeZone m_zone;
    QMap<Service, Outcome> m_results;
    bool m_isLoading = false;
    // A refresh is reading the keys; unforced refreshes wait for it too.
    bool m_readingKeys = false;
    std::optional<QDateTime> m_updatedAt;
    std::optional<Rates> m_rates;
    Clock::Handle m_timer;
    QDateTime m_lastFetch; // invalid: the distant past
    qint64 m_generation = 0;
};
