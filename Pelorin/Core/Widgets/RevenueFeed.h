#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

// The revenue widget's takings from the payment services the user connected. For now it holds
// the records every payment-service client builds: one service's takings of the day and one sale.
class RevenueFeed {
public:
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
};
