#include "Pelorin/UI/Widgets/Core/RevenueCardModel.h"

#include "Pelorin/Core/Widgets/Money.h"
#include "Pelorin/UI/Kit/ClockFormat.h"
#include "Pelorin/UI/Widgets/Work/FeedCardModel.h"

#include <algorithm>

namespace {

const QString separator = QStringLiteral(" · ");

QString money(qint64 amount, const QString& currency)
{
    return Money::formatMoney(amount, currency, false);
}

} // namespace

RevenueCardModel::RevenueCardModel(QObject* parent) : QObject(parent) {}

RevenueCardModel::~RevenueCardModel() = default;

QObject* RevenueCardModel::feed() const
{
    return m_feed;
}

void RevenueCardModel::setFeed(QObject* feed)
{
    auto* revenue = qobject_cast<RevenueFeed*>(feed);
    if (revenue == m_feed)
        return;
    for (const QMetaObject::Connection& watch : m_watches)
        disconnect(watch);
    m_watches.clear();
    m_feed = revenue;
    if (m_feed) {
        for (const auto signal : {&RevenueFeed::resultsChanged, &RevenueFeed::isLoadingChanged,
                                  &RevenueFeed::ratesChanged, &RevenueFeed::connectedChanged})
            m_watches.append(connect(m_feed, signal, this, &RevenueCardModel::changed));
    }
    Q_EMIT feedChanged();
    Q_EMIT changed();
}

void RevenueCardModel::setContext(WidgetContext* context)
{
    if (context == m_context)
        return;
    m_context = context;
    Q_EMIT contextChanged();
}

QString RevenueCardModel::face() const
{
    return m_feed && !m_feed->connected().isEmpty() ? QStringLiteral("data") : QStringLiteral("setup");
}

QString RevenueCardModel::setupText() const
{
    if (m_feed && m_feed->accounts().keyringUnreadable())
        return WidgetAccounts::keyringTrouble();
    return QStringLiteral("Connect Stripe");
}

QString RevenueCardModel::headlineText(const std::optional<RevenueFeed::Headline>& headline,
                                       bool compact, const QLocale& locale)
{
    if (!headline)
        return QStringLiteral("–");
    return (headline->converted ? QStringLiteral("≈") : QString())
           + Money::formatMoney(headline->amount, headline->currency, compact, locale);
}

QString RevenueCardModel::salesText(qint64 sales)
{
    return sales == 1 ? QStringLiteral("1 sale") : QString::number(sales) + QStringLiteral(" sales");
}

QString RevenueCardModel::smallAmount() const
{
    return headlineText(m_feed ? m_feed->combined() : std::nullopt, true);
}

QString RevenueCardModel::amount() const
{
    return headlineText(m_feed ? m_feed->combined() : std::nullopt, false);
}

QString RevenueCardModel::eyebrow() const
{
    const QList<WidgetAccounts::Service> connected = m_feed ? m_feed->connected() : QList<WidgetAccounts::Service>{};
    if (connected.size() != 1)
        return QStringLiteral("Today");
    return QStringLiteral("Today · ") + WidgetAccounts::title(connected.first());
}

QString RevenueCardModel::salesText() const
{
    if (!m_feed)
        return salesText(0);
    // A count is known once a service answered; before that there is no count to show, and
    // after failures only, the first failure says why.
    QString failure;
    for (const WidgetAccounts::Service service : m_feed->connected()) {
        const auto found = m_feed->results().constFind(service);
        if (found == m_feed->results().cend())
            continue;
        if (found->ok())
            return salesText(m_feed->sales());
        if (failure.isEmpty())
            failure = found->error.message;
    }
    return failure;
}

QVariantList RevenueCardModel::chart() const
{
    QVariantList values;
    if (m_feed) {
        for (const qint64 value : m_feed->cumulative())
            values.append(double(value));
    }
    return values;
}

QString RevenueCardModel::refreshControl() const
{
    if (!m_feed)
        return {};
    if (m_feed->isLoading())
        return QStringLiteral("spinner");
    return m_feed->connected().isEmpty() ? QString() : QStringLiteral("button");
}

QString RevenueCardModel::headline() const
{
    const std::optional<RevenueFeed::Headline> combined = m_feed ? m_feed->combined() : std::nullopt;
    if (!combined)
        return {};
    return (combined->converted ? QStringLiteral("≈ ") : QString())
           + money(combined->amount, combined->currency);
}

QString RevenueCardModel::split() const
{
    if (!m_feed)
        return {};
    const QList<RevenueFeed::Amount> total = m_feed->total();
    if (total.size() < 2)
        return {};
    QStringList parts;
    for (const RevenueFeed::Amount& amount : total)
        parts.append(money(amount.amount, amount.currency));
    const std::optional<RevenueFeed::Headline> combined = m_feed->combined();
    return parts.join(separator)
           + (combined && combined->converted ? QStringLiteral(", converted at today's rates")
                                              : QString());
}

QVariantList RevenueCardModel::purchases() const
{
    QVariantList rows;
    if (!m_feed)
        return rows;
    for (const RevenueFeed::Purchase& purchase : m_feed->latest(3)) {
        const RevenueFeed::Sale& sale = purchase.sale;
        QStringList details{ClockFormat::hoursAndMinutes(sale.at.toTimeZone(m_feed->zone()).time())};
        if (sale.paid)
            details.append(QStringLiteral("paid ") + *sale.paid);
        rows.append(QVariantMap{
            {QStringLiteral("buyer"), sale.who.value_or(WidgetAccounts::title(purchase.service))},
            {QStringLiteral("detail"), details.join(separator)},
            {QStringLiteral("amount"), money(sale.amount, sale.currency)}});
    }
    return rows;
}

QVariantList RevenueCardModel::services() const
{
    QVariantList rows;
    if (!m_feed)
        return rows;
    for (const WidgetAccounts::Service service : m_feed->connected()) {
        QString state;
        QString text;
        const auto found = m_feed->results().constFind(service);
        if (found == m_feed->results().cend()) {
            state = QStringLiteral("pending");
            text = QStringLiteral("…");
        } else if (!found->ok()) {
            state = QStringLiteral("error");
            text = found->error.message;
        } else if (found->result->totals.isEmpty()) {
            state = QStringLiteral("empty");
            text = QStringLiteral("No sales");
        } else {
            QList<RevenueFeed::Amount> amounts;
            for (auto it = found->result->totals.cbegin(); it != found->result->totals.cend(); ++it)
                amounts.append({it.key(), it.value()});
            std::stable_sort(amounts.begin(), amounts.end(),
                             [this](const RevenueFeed::Amount& a, const RevenueFeed::Amount& b) {
                                 return m_feed->worth(a.amount, a.currency)
                                        > m_feed->worth(b.amount, b.currency);
                             });
            QStringList parts;
            for (const RevenueFeed::Amount& amount : amounts)
                parts.append(money(amount.amount, amount.currency));
            state = QStringLiteral("takings");
            text = parts.join(separator);
        }
        rows.append(QVariantMap{{QStringLiteral("name"), WidgetAccounts::title(service)},
                                {QStringLiteral("state"), state},
                                {QStringLiteral("text"), text}});
    }
    return rows;
}

void RevenueCardModel::refresh(bool force) const
{
    if (m_feed && !(m_context && m_context->isPreview()))
        m_feed->refresh(force);
}

void RevenueCardModel::openSettings() const
{
    if (m_context)
        m_context->openSettings();
}

QColor RevenueCardModel::systemColor(const QString& name)
{
    return FeedCardModel::systemColor(name);
}
