/*
 * Polls one account's service: each refresh reads the key from the keyring, hands it to fetch, and
 * takes the outcome back in finish. Every refresh that goes ahead raises the generation, and
 * replies carrying an older one are dropped. The reading and loading flags cover the two waits and
 * hold back unforced refreshes meanwhile.
 */
#include "Pelorin/Core/Widgets/PolledFeed.h"

#include <QPointer>

PolledFeed::PolledFeed(WidgetAccounts::Service service, WidgetAccounts& accounts, Clock& clock,
                       double interval, double tolerance, QObject* parent)
    : SwitchedFeed(parent),
      m_clock(clock),
      m_service(service),
      m_accounts(accounts),
      m_interval(interval),
      m_tolerance(tolerance)
{
    connect(&m_accounts, &WidgetAccounts::connectedChanged, this,
            &PolledFeed::isConnectedChanged);
    connect(&m_accounts, &WidgetAccounts::keyringChanged, this, &PolledFeed::isConnectedChanged);
}

PolledFeed::~PolledFeed() = default;

QString PolledFeed::title() const
{
    return WidgetAccounts::title(m_service);
}

void PolledFeed::start()
{
    // Fetches at once rather than after the first interval, unless the last fetch is too recent.
    refresh(false);
    const QPointer<PolledFeed> self(this);
    m_timer = m_clock.every(
        m_interval,
        [self] {
            if (self)
                self->refresh(false);
        },
        m_tolerance);
}

void PolledFeed::stop()
{
    m_timer.reset();
}

void PolledFeed::refresh(bool force)
{
    if (!force) {
        // The spacing is in seconds and inclusive: if it were 60, a gap of 60000 ms is skipped and
        // 60001 passes. A forced refresh skips both checks and supersedes whatever is under way.
        if (m_lastFetch.isValid() && m_lastFetch.msecsTo(m_clock.now()) <= minimumSpacing * 1000)
            return;
        if (m_isLoading || m_readingKey)
            return;
    }
    const qint64 generation = ++m_generation;
    // Covers the time before the loading flag rises, which happens only once a key is found.
    m_readingKey = true;
    const QPointer<PolledFeed> self(this);
    m_accounts.readKey(m_service, [self, generation](const std::optional<QString>& key) {
        // An outdated reply leaves m_readingKey alone, as the flag now belongs to the newer read.
        if (!self || !self->isCurrent(generation))
            return;
        self->m_readingKey = false;
        if (!key) {
            // A forced refresh may have replaced a fetch under way, whose finish is then ignored,
            // so its loading flag is lowered here.
            self->setIsLoading(false);
            // A keyring that can't be read says nothing of the key: what was shown stays, with
            // the trouble and its way out.
            if (self->m_accounts.keyringUnreadable()) {
                self->setError(WidgetAccounts::keyringTrouble());
                return;
            }
            // No key is no failure: the feed simply holds nothing.
            self->clearValue();
            self->setError(std::nullopt);
            return;
        }
        // Noted when the fetch begins, so a failed one also counts for the spacing, while a
        // missing key doesn't.
        self->m_lastFetch = self->m_clock.now();
        // The keyring answered: its trouble is over, whatever the fetch brings.
        if (self->error() == WidgetAccounts::keyringTrouble())
            self->setError(std::nullopt);
        self->setIsLoading(true);
        self->fetch(*key, generation);
    });
}

QString PolledFeed::failureText(int kind, const FeedError& error) const
{
    using Kind = FeedOutcome<int>::Kind;
    switch (Kind(kind)) {
    case Kind::feedError:
        return error.message;
    case Kind::decoding:
        return title() + QStringLiteral(" sent something unexpected");
    case Kind::value:
    case Kind::transport:
        break;
    }
    // Shared by transport failures and any kind not handled above.
    return QStringLiteral("Couldn't reach ") + title();
}

void PolledFeed::finish(qint64 generation, int kind, const FeedError& error)
{
    // A newer refresh owns the feed, its loading flag included.
    if (!isCurrent(generation))
        return;
    setIsLoading(false);
    if (kind == int(FeedOutcome<int>::Kind::value)) {
        m_accounts.setChecked(m_service, true);
        storeFetched();
        setError(std::nullopt);
    } else {
        // Only a refused key marks the account unchecked; other failures leave that mark as it
        // was.
        if (error.refusedKey)
            m_accounts.setChecked(m_service, false);
        setError(failureText(kind, error));
    }
}

void PolledFeed::setError(const std::optional<QString>& error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void PolledFeed::setIsLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}
