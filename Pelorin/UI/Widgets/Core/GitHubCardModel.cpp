/*
 * Derives the texts, figures and rows of a GitHub card from the polled feed's latest snapshot.
 * Nothing is cached here: each getter reads the feed again, and gives an empty or zero value, or
 * its default wording, while there is no feed or snapshot. `mineFocus` picks between reviews and
 * own pull requests, and the count, labels and large rows follow it so that they agree.
 */
#include "Pelorin/UI/Widgets/Core/GitHubCardModel.h"

#include "Pelorin/Core/Widgets/GitHubFeed.h"

#include <QLocale>

namespace {

// Takes the first `limit` requests, or all of them when there are fewer. For number 12 of
// "owner/name" the detail reads "name #12" when short, "owner/name #12" otherwise; a request
// without a check state gets an empty "ci".
QVariantList rows(const QList<GitHubFeed::PullRequest>& requests, int limit, bool shortDetail)
{
    QVariantList list;
    for (const GitHubFeed::PullRequest& request : requests.mid(0, limit)) {
        list.append(QVariantMap{
            {QStringLiteral("title"), request.title},
            {QStringLiteral("detail"),
             shortDetail ? GitHubCardModel::shortReference(request.repository, request.number)
                         : request.repository + QStringLiteral(" #") + QString::number(request.number)},
            {QStringLiteral("url"), request.url},
            {QStringLiteral("ci"), request.ci ? GitHubFeed::rawValue(*request.ci) : QString()}});
    }
    return list;
}

} // namespace

const GitHubFeed* GitHubCardModel::github() const
{
    // Null when nothing is polled or the polled object is of another type, so callers test the
    // result before use.
    return qobject_cast<const GitHubFeed*>(polled());
}

QString GitHubCardModel::face() const
{
    const GitHubFeed* feed = github();
    // Both are needed for "data": a snapshot may still be held when the feed is no longer
    // connected, and a connected feed may not have one yet.
    return feed && feed->isConnected() && feed->snapshot() ? QStringLiteral("data")
                                                          : QStringLiteral("setup");
}

QString GitHubCardModel::setupText() const
{
    const GitHubFeed* feed = github();
    if (!feed)
        return {};
    // The key comes first: without one the card asks to connect, whatever it held.
    if (!feed->isConnected() || !feed->snapshot())
        return waitingText(*feed);
    return {};
}

QString GitHubCardModel::notice() const
{
    const GitHubFeed* feed = github();
    // Passes on whether a snapshot is held, whatever the connection state.
    return feed ? waitingNotice(*feed, feed->snapshot().has_value()) : QString();
}

QString GitHubCardModel::refreshControl() const
{
    const GitHubFeed* feed = github();
    // Not connected means no control at all, rather than a button.
    if (!feed || !feed->isConnected())
        return {};
    return feed->isLoading() ? QStringLiteral("spinner") : QStringLiteral("button");
}

bool GitHubCardModel::mineFocus() const
{
    const GitHubFeed* feed = github();
    // Tests the review count but the list of own requests, so the focus moves only when there are
    // rows to show. With no reviews and no own requests it stays on reviews, and the card reads 0
    // "to review".
    return feed && feed->snapshot() && feed->snapshot()->reviewCount == 0
           && !feed->snapshot()->mine.isEmpty();
}

qint64 GitHubCardModel::count() const
{
    const GitHubFeed* feed = github();
    if (!feed || !feed->snapshot())
        return 0;
    // With 0 reviews and 3 own requests this is 3; with 2 reviews and 3 own requests it is 2.
    return mineFocus() ? feed->snapshot()->mineCount : feed->snapshot()->reviewCount;
}

QString GitHubCardModel::smallLabel() const
{
    return mineFocus() ? QStringLiteral("OPEN") : QStringLiteral("REVIEW");
}

QString GitHubCardModel::label() const
{
    if (!mineFocus())
        return QStringLiteral("to review");
    // Only the own-request wording has a singular; "to review" suits any number.
    return count() == 1 ? QStringLiteral("open PR") : QStringLiteral("open PRs");
}

QString GitHubCardModel::ci() const
{
    const GitHubFeed* feed = github();
    if (!feed || !feed->snapshot())
        return {};
    const std::optional<GitHubFeed::CI> state = feed->snapshot()->ci();
    // The snapshot combines the checks itself; no combined state becomes an empty string, which
    // `ciLabel` relies on.
    return state ? GitHubFeed::rawValue(*state) : QString();
}

QString GitHubCardModel::ciLabel() const
{
    const QString state = ci();
    if (!state.isEmpty())
        return QStringLiteral("CI ") + state;
    // Without a check state the label falls back to the number of own requests, such as "3 open",
    // even while the card's focus is on reviews.
    const GitHubFeed* feed = github();
    if (!feed || !feed->snapshot() || feed->snapshot()->mine.isEmpty())
        return QStringLiteral("No open PRs");
    return QString::number(feed->snapshot()->mineCount) + QStringLiteral(" open");
}

QVariantList GitHubCardModel::largeRows() const
{
    const GitHubFeed* feed = github();
    if (!feed || !feed->snapshot())
        return {};
    // The same choice as in `count`, so the rows belong to the figure above them.
    return rows(mineFocus() ? feed->snapshot()->mine : feed->snapshot()->toReview, 2, true);
}

QString GitHubCardModel::reviewHeading() const
{
    const GitHubFeed* feed = github();
    const qint64 total = feed && feed->snapshot() ? feed->snapshot()->reviewCount : 0;
    // The total is the snapshot's count, not the number of rows, which stops at six. QLocale
    // groups its digits: 1234 reads "1,234" in US English.
    return QStringLiteral("Waiting for your review · ") + QLocale().toString(total);
}

QString GitHubCardModel::mineHeading() const
{
    const GitHubFeed* feed = github();
    const qint64 total = feed && feed->snapshot() ? feed->snapshot()->mineCount : 0;
    return QStringLiteral("Your pull requests · ") + QLocale().toString(total);
}

QVariantList GitHubCardModel::reviewRows() const
{
    const GitHubFeed* feed = github();
    // Both popover lists are filled regardless of the focus, with the full repository name in each
    // row.
    return feed && feed->snapshot() ? rows(feed->snapshot()->toReview, 6, false) : QVariantList();
}

QVariantList GitHubCardModel::mineRows() const
{
    const GitHubFeed* feed = github();
    return feed && feed->snapshot() ? rows(feed->snapshot()->mine, 6, false) : QVariantList();
}

QString GitHubCardModel::shortReference(const QString& repository, qint64 number)
{
    // Skipping empty parts makes "owner/name/" still end in "name"; a text of slashes alone or an
    // empty one leaves no pieces and is used whole.
    const QStringList pieces = repository.split(u'/', Qt::SkipEmptyParts);
    const QString name = pieces.isEmpty() ? repository : pieces.last();
    return name + QStringLiteral(" #") + QString::number(number);
}
