/*
 * Works out what a web feed's card shows from the feed's value, error, loading and connection
 * state. setFeed() ties the feed's four change signals to `changed`, and the getters compute from
 * the feed at each read. Subclasses steer the face through showsData() and emptyText(), while
 * waitingText() and waitingNotice() decide what stands in for missing data. The context matters
 * only for actions: it holds back fetches and links in a preview and leads to the settings.
 */
#include "Pelorin/UI/Widgets/Work/FeedCardModel.h"

#include "Pelorin/Core/Widgets/PolledFeed.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/Platform/UrlOpener.h"
#include "Pelorin/UI/Kit/CardPlace.h"
#include "Pelorin/UI/Widgets/WidgetContext.h"

FeedCardModel::FeedCardModel(QObject* parent) : QObject(parent) {}

FeedCardModel::~FeedCardModel() = default;

QObject* FeedCardModel::feed() const
{
    return m_feed;
}

void FeedCardModel::setFeed(QObject* feed)
{
    auto* polled = qobject_cast<PolledFeed*>(feed);
    if (polled == m_feed)
        return;
    // The former feed's connections go first; otherwise it would keep refreshing a card that no
    // longer shows it.
    for (const QMetaObject::Connection& watch : m_watches)
        disconnect(watch);
    m_watches.clear();
    m_feed = polled;
    if (m_feed) {
        // One list can hold these signals because they share a signature; one with other
        // parameters needs its own connect().
        for (const auto signal : {&PolledFeed::valueChanged, &PolledFeed::errorChanged,
                                  &PolledFeed::isLoadingChanged, &PolledFeed::isConnectedChanged})
            m_watches.append(connect(m_feed, signal, this, &FeedCardModel::changed));
    }
    Q_EMIT feedChanged();
    Q_EMIT changed();
}

void FeedCardModel::setContext(WidgetContext* context)
{
    if (context == m_context)
        return;
    m_context = context;
    // `changed` is not sent, as none of the displayed values here read the context; the actions
    // look at it when they are called.
    Q_EMIT contextChanged();
}

bool FeedCardModel::hasValue() const
{
    return m_feed && m_feed->hasValue();
}

bool FeedCardModel::showsData() const
{
    return hasValue();
}

QString FeedCardModel::face() const
{
    // Asks the virtual showsData(), not hasValue(), so a kind can turn down a value. A deploys
    // feed holding an empty list gives "setup", and setupText() then says "No deploys yet".
    return showsData() ? QStringLiteral("data") : QStringLiteral("setup");
}

QString FeedCardModel::setupText() const
{
    if (!m_feed)
        return {};
    if (hasValue())
        return emptyText();
    return waitingText(*m_feed);
}

QString FeedCardModel::notice() const
{
    return m_feed ? waitingNotice(*m_feed, m_feed->hasValue()) : QString();
}

QString FeedCardModel::waitingText(const PolledFeed& feed)
{
    // A keyring that can't be read may hold a key: the way out is to unlock it, not to connect.
    if (!feed.isConnected())
        return feed.accounts().keyringUnreadable() ? WidgetAccounts::keyringTrouble()
                                                   : QStringLiteral("Connect ") + feed.title();
    // Reached only when connected. A failure outranks the loading text, so a retry after an error
    // keeps showing the error until the feed clears it.
    return feed.error().value_or(QStringLiteral("Loading…"));
}

QString FeedCardModel::waitingNotice(const PolledFeed& feed, bool hasValue)
{
    if (!feed.isConnected())
        return feed.accounts().keyringUnreadable() ? QStringLiteral("error")
                                                   : QStringLiteral("setup");
    // A failed fetch with an older value still held gives no notice, so the popover can go on
    // showing that value.
    if (feed.hasError() && !hasValue)
        return QStringLiteral("error");
    return {};
}

QString FeedCardModel::errorText() const
{
    if (!m_feed)
        return {};
    // The feed's own error comes first; the keyring's trouble is named only when the feed has none
    // to report.
    if (!m_feed->hasError() && m_feed->accounts().keyringUnreadable())
        return WidgetAccounts::keyringTrouble();
    return m_feed->errorText();
}

QString FeedCardModel::refreshControl() const
{
    if (!m_feed)
        return {};
    // Loading is tested before the connection, so the button gives way to the spinner during a
    // fetch. Without a connection there is no control.
    if (m_feed->isLoading())
        return QStringLiteral("spinner");
    return m_feed->isConnected() ? QStringLiteral("button") : QString();
}

void FeedCardModel::refresh(bool force) const
{
    // Only a known preview blocks the fetch; with no context set the feed is still asked. open()
    // is stricter and needs a context with a place.
    if (m_feed && !(m_context && m_context->isPreview()))
        m_feed->refresh(force);
}

void FeedCardModel::open(const QUrl& url) const
{
    // The address comes from feed data, so schemes such as "file" are dropped before anything
    // reaches the system's opener.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return;
    if (!m_context || m_context->isPreview() || !m_context->place())
        return;
    m_context->place()->parts().platform.urlOpener.open(url);
}

void FeedCardModel::openSettings() const
{
    if (m_context)
        m_context->openSettings();
}

QColor FeedCardModel::systemColor(const QString& name)
{
    if (name == QLatin1String("green"))
        return QColor::fromRgb(0x34, 0xC7, 0x59);
    if (name == QLatin1String("red"))
        return QColor::fromRgb(0xFF, 0x3B, 0x30);
    if (name == QLatin1String("yellow"))
        return QColor::fromRgb(0xFF, 0xCC, 0x00);
    if (name == QLatin1String("orange"))
        return QColor::fromRgb(0xFF, 0x95, 0x00);
    if (name == QLatin1String("purple"))
        return QColor::fromRgb(0xAF, 0x52, 0xDE);
    return QColor::fromRgb(0x8E, 0x8E, 0x93);
}
