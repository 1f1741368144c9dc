#pragma once

#include "Pelorin/Core/Widgets/AuthorizedGet.h"
#include "Pelorin/Core/Widgets/FeedOutcome.h"
#include "Pelorin/Core/Widgets/RevenueFeed.h"
#include "Pelorin/Platform/WebOrigin.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

class HttpClient;
class JsonDecoder;
class QObject;

// The Dodo Payments client of the revenue feed: the succeeded payments and refunds created since
// a moment, counted in the currency the merchant is paid out in. Each payment's detail tells its
// settlement, which is remembered for the life of the client; refunds are converted in
// proportion to their payment's settlement. The live API is asked first; only when it refuses
// the key is the test API asked instead.
class Dodo {
public:
    struct Payment {
        QString paymentId;
        qint64 totalAmount = 0;
        QString currency;
        QDateTime createdAt;
        std::optional<QString> customerName;
    };

    struct Refund {
        std::optional<QString> paymentId;
        std::optional<qint64> amount;
        std::optional<QString> currency;
        QDateTime createdAt;
    };

    // What is kept of a settled payment.
    struct Settlement {
        // What the customer paid, in minor units of `paidCurrency`.
        qint64 paid = 0;
        std::optional<QString> paidCurrency;
        // What the merchant receives, in minor units of `currency`.
        qint64 amount = 0;
        QString currency;

        bool operator==(const Settlement&) const = default;
    };

    using Done = std::function<void(const FeedOutcome<RevenueFeed::Result>& outcome)>;

    static constexpr int maxPages = 10;
    static constexpr int pageSize = 100;

    static WebOrigin defaultLiveOrigin();
    static WebOrigin defaultTestOrigin();

    Dodo(HttpClient& http, WebOrigin live, WebOrigin test);

    // The takings since `since`, hours counted in `zone`: from the live API, or from the test
    // API when the live one doesn't accept the key.
    void fetch(const QString& key, const QDateTime& since, const QTimeZone& zone, QObject* context,
               Done done) const;

    // The settlements learnt so far, by payment id.
    QHash<QString, Settlement> settlements() const { return *m_settlements; }

    // A refund's value and currency key: converted into its payment's settlement currency in
    // proportion to the settlement (truncated toward zero), or minus its own amount.
    static QPair<qint64, QString> refundValue(qint64 amount, const QString& currency,
                                              const std::optional<Settlement>& settlement);

private:
    struct Walk;
    using Settlements = std::shared_ptr<QHash<QString, Settlement>>;

    void fetch(const QString& key, const QDateTime& since, const QTimeZone& zone,
               const WebOrigin& origin, QObject* context, Done done) const;
    // Reads the pages of `list` into `into` (at most the page limit), then goes on with `next`.
    template <typename Item, typename Parse>
    static void readPages(const std::shared_ptr<Walk>& walk, const QString& list, QList<Item> Walk::*into,
                          Parse parse, void (*next)(const std::shared_ptr<Walk>&));
    static void readPayments(const std::shared_ptr<Walk>& walk);
    static void sumPayments(const std::shared_ptr<Walk>& walk, qsizetype index);
    static void readRefunds(const std::shared_ptr<Walk>& walk);
    static void sumRefunds(const std::shared_ptr<Walk>& walk, qsizetype index);
    static void settled(const std::shared_ptr<Walk>& walk, const QString& paymentId,
                        std::function<void(const std::optional<Settlement>&)> reply);

    AuthorizedGet m_get;
    WebOrigin m_live;
    WebOrigin m_test;
    Settlements m_settlements = std::make_shared<QHash<QString, Settlement>>();
};
