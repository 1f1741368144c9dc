/*
 * Turns the polled Sentry snapshot into the card's count and texts and the popover's rows. The
 * total and the listed issues are separate parts of the snapshot: count() reports the snapshot's
 * own number, not the length of the list in rows(). The values are worked out afresh at a read,
 * from what the feed holds then.
 */
#include "Pelorin/UI/Widgets/Work/SentryCardModel.h"

#include "Pelorin/Core/Widgets/AIUsage.h"
#include "Pelorin/Core/Widgets/ServiceFeed.h"

#include <QLocale>

using SentryFeed = ServiceFeed<Sentry::Snapshot>;

// Null when nothing is polled, the feed is of another type or it has no value; the pointer is
// borrowed from the feed.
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
    // 99 still shows as "99"; 100 is the first to become "99+".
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
    // The snapshot's order is kept; nothing is sorted here.
    for (const Sentry::Issue& issue : snapshot()->top) {
        QString detail = issue.shortID;
        // Without a culprit the detail is the short ID alone, with no separator left hanging.
        if (issue.culprit)
            detail += QStringLiteral(" · ") + *issue.culprit;
        list.append(QVariantMap{
            {QStringLiteral("title"), issue.title},
            {QStringLiteral("line"),
             issue.shortID + QStringLiteral(" · ") + QLocale().toString(issue.events)
                 + QStringLiteral(" events")},
            {QStringLiteral("detail"), detail},
            {QStringLiteral("events"), AIUsage::compactCount(issue.events)},
            {QStringLiteral("users"), QString::number(issue.users) + QStringLiteral(" users")},
            {QStringLiteral("levelColor"), levelColor(issue.level)},
            {QStringLiteral("url"), issue.url.value_or(QUrl())}});
    }
    return list;
}

QString SentryCardModel::levelColor(const QString& level)
{
    if (level == QLatin1String("fatal"))
        return QStringLiteral("purple");
    if (level == QLatin1String("warning"))
        return QStringLiteral("orange");
    // Also the fallback for a level that isn't known here.
    return QStringLiteral("red");
}
