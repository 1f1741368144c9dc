/*
 * Shapes the list of deploys held by a feed into maps for the card and its popover. All reads go
 * through deploys(), which finds the typed list behind the base class's feed, and isEmpty() guards
 * each use of its pointer. The static helpers turn a deploy's state into a word, a symbol name and
 * a colour name, so the card and the popover agree. Feed changes arrive through the base class's
 * `changed`; setNow() sends the same signal because the ages depend on the moment.
 */
#include "Pelorin/UI/Widgets/Work/DeploysCardModel.h"

#include "Pelorin/Core/Widgets/ServiceFeed.h"
#include "Pelorin/UI/Widgets/Kit/TimeFormats.h"


using DeploysFeed = ServiceFeed<QList<Vercel::Deploy>>;

void DeploysCardModel::setNow(const QDateTime& now)
{
    if (now == m_now)
        return;
    m_now = now;
    Q_EMIT changed();
}

const QList<Vercel::Deploy>* DeploysCardModel::deploys() const
{
    // The base class holds the feed only as a PolledFeed. The cast succeeds for exactly this list
    // type, so a feed of another service gives null and the card behaves as if it had no value.
    const auto* feed = dynamic_cast<const DeploysFeed*>(polled());
    // Points into the value the feed holds and copies nothing. Use it at once and don't store it,
    // since the feed may replace its value.
    return feed && feed->value() ? &*feed->value() : nullptr;
}

// No feed, no value yet and an empty list all count as empty. The callers below rely on this
// before they dereference deploys() or take its first entry.
bool DeploysCardModel::isEmpty() const
{
    const QList<Vercel::Deploy>* list = deploys();
    return !list || list->isEmpty();
}

QString DeploysCardModel::help() const
{
    if (isEmpty())
        return QStringLiteral("Vercel deploys");
    const Vercel::Deploy& deploy = deploys()->first();
    return deploy.project + QStringLiteral(": ") + label(deploy.state);
}

QVariantMap DeploysCardModel::first() const
{
    if (isEmpty())
        return {};
    const Vercel::Deploy& deploy = deploys()->first();
    return {{QStringLiteral("project"), deploy.project},
            {QStringLiteral("label"), label(deploy.state)},
            {QStringLiteral("symbol"), symbol(deploy.state)},
            {QStringLiteral("color"), color(deploy.state)},
            {QStringLiteral("pulsing"), deploy.state == Vercel::State::building},
            {QStringLiteral("age"), TimeFormats::age(deploy.created, now())},
            {QStringLiteral("line"), commitLine(deploy)}};
}

QVariantList DeploysCardModel::older() const
{
    QVariantList list;
    if (isEmpty())
        return list;
    // Skips the newest, which first() shows. mid() cuts the range to what exists: three deploys
    // give two entries, one deploy gives none.
    for (const Vercel::Deploy& deploy : deploys()->mid(1, 2))
        list.append(QVariantMap{{QStringLiteral("project"), deploy.project},
                                {QStringLiteral("color"), color(deploy.state)},
                                {QStringLiteral("age"), TimeFormats::age(deploy.created, now())}});
    return list;
}

QVariantList DeploysCardModel::rows() const
{
    QVariantList list;
    if (isEmpty())
        return list;
    for (const Vercel::Deploy& deploy : deploys()->mid(0, 8)) {
        // Commit, else branch, else the state's word, so a ready deploy with neither reads
        // "Ready". commitLine() ends in "Production" or "Preview" instead; here that fact travels
        // in its own `production` key.
        const QString line = deploy.commit.value_or(deploy.branch.value_or(label(deploy.state)));
        list.append(QVariantMap{{QStringLiteral("project"), deploy.project},
                                {QStringLiteral("symbol"), symbol(deploy.state)},
                                {QStringLiteral("color"), color(deploy.state)},
                                {QStringLiteral("production"), deploy.isProduction},
                                {QStringLiteral("line"), line},
                                {QStringLiteral("age"), TimeFormats::age(deploy.created, now())},
                                {QStringLiteral("url"), deploy.url.value_or(QUrl())}});
    }
    return list;
}

QString DeploysCardModel::label(Vercel::State state)
{
    // There is no default case, so a compiler can warn when a new state is left out. The empty
    // string after the switch covers values outside the enum; symbol() and color() are built the
    // same way.
    switch (state) {
    case Vercel::State::ready:
        return QStringLiteral("Ready");
    case Vercel::State::building:
        return QStringLiteral("Building");
    case Vercel::State::error:
        return QStringLiteral("Failed");
    case Vercel::State::canceled:
        return QStringLiteral("Canceled");
    case Vercel::State::queued:
        return QStringLiteral("Queued");
    }
    return {};
}

QString DeploysCardModel::symbol(Vercel::State state)
{
    switch (state) {
    case Vercel::State::ready:
        return QStringLiteral("checkmark.circle.fill");
    case Vercel::State::building:
        return QStringLiteral("hammer.circle.fill");
    case Vercel::State::error:
        return QStringLiteral("xmark.octagon.fill");
    case Vercel::State::canceled:
        return QStringLiteral("minus.circle.fill");
    case Vercel::State::queued:
        return QStringLiteral("clock.fill");
    }
    return {};
}

// The names have to match those systemColor() knows; any other name, the empty one included, is
// drawn grey there.
QString DeploysCardModel::color(Vercel::State state)
{
    switch (state) {
    case Vercel::State::ready:
        return QStringLiteral("green");
    case Vercel::State::building:
    case Vercel::State::queued:
        return QStringLiteral("orange");
    case Vercel::State::error:
        return QStringLiteral("red");
    case Vercel::State::canceled:
        return QStringLiteral("gray");
    }
    return {};
}

QString DeploysCardModel::commitLine(const Vercel::Deploy& deploy)
{
    // Presence decides, not content: a commit that is set but empty gives an empty line and does
    // not fall through to the branch.
    if (deploy.commit)
        return *deploy.commit;
    if (deploy.branch)
        return *deploy.branch;
    return deploy.isProduction ? QStringLiteral("Production") : QStringLiteral("Preview");
}
