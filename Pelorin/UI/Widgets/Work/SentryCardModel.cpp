#include "Pelorin/UI/Widgets/Work/SentryCardModel.h"

#include "Pelorin/Core/Widgets/ServiceFeed.h"

#include <QLocale>

#include <cmath>

using SentryFeed = ServiceFeed<Sentry::Snapshot>;

const Sentry::Snapshot* SentryCardModel::snapshot() const
{
    const auto* feed = dynamic_cast<const SentryFeed*>(polled());
    return feed && feed->value() ? &*feed->value() : nullptr;
}

QString SentryCardModel::help() const
{
    if (!snapshot())
        return QStringLiteral("Sentry");
    return QString::number(count()) + QStringLiteral(" unresolved in the last 24 hours");
}

qint64 SentryCardModel::count() const
{
    return snapshot() ? snapshot()->count : 0;
}

QString SentryCardModel::smallCount() const
{
    return count() >= 100 ? QStringLiteral("99+") : QString::number(count());
}

QString SentryCardModel::organization() const
{
    return snapshot() ? snapshot()->organization : QStringLiteral("Sentry");
}

QString SentryCardModel::summary() const
{
    if (count() == 0)
        return QStringLiteral("No unresolved errors in the last 24 hours.");
    return QString::number(count()) + QStringLiteral(" unresolved in the last 24 hours, loudest first");
}

QVariantList SentryCardModel::rows() const
{
    QVariantList list;
    if (!snapshot())
        return list;
    for (const Sentry::Issue& issue : snapshot()->top) {
        QString detail = issue.shortID;
        if (issue.culprit)
            detail += QStringLiteral(" · ") + *issue.culprit;
        list.append(QVariantMap{
            {QStringLiteral("title"), issue.title},
            {QStringLiteral("line"), issue.shortID + QStringLiteral(" · ")
                                         + QLocale().toString(issue.events)
                                         + QStringLiteral(" events")},
            {QStringLiteral("detail"), detail},
            {QStringLiteral("events"), compactCount(issue.events)},
            {QStringLiteral("users"), QString::number(issue.users) + QStringLiteral(" users")},
            {QStringLiteral("levelColor"), levelColor(issue.level)},
            {QStringLiteral("url"), issue.url.value_or(QUrl())}});
    }
    return list;
}

QString SentryCardModel::compactCount(qint64 count)
{
    const auto scaled = [](double value, const char* unit) {
        const double rounded = value < 10 ? std::round(value * 10) / 10 : std::round(value);
        QString text = QString::number(rounded, 'f', rounded < 10 && rounded != std::floor(rounded) ? 1 : 0);
        return text + QLatin1String(unit);
    };
    const double magnitude = std::fabs(double(count));
    if (magnitude < 1000)
        return QString::number(count);
    if (magnitude < 999500)
        return (count < 0 ? QStringLiteral("-") : QString()) + scaled(magnitude / 1e3, "K");
    if (magnitude < 999500000)
        return (count < 0 ? QStringLiteral("-") : QString()) + scaled(magnitude / 1e6, "M");
    return (count < 0 ? QStringLiteral("-") : QString()) + scaled(magnitude / 1e9, "B");
}

QString SentryCardModel::levelColor(const QString& level)
{
    if (level == QLatin1String("fatal"))
        return QStringLiteral("purple");
    if (level == QLatin1String("warning"))
        return QStringLiteral("orange");
    return QStringLiteral("red");
}
