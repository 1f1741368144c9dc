#pragma once

#include "Pelorin/Core/Widgets/PolledFeed.h"

#include <QPointer>

#include <functional>

// One developer service's feed (deploys, Linear issues, Sentry errors): the polling of
// PolledFeed over a value of type T that its fetch function brings. The card reads `value()`
// through its view helper; `valueChanged` tells when it changed.
template <typename T>
class ServiceFeed final : public PolledFeed {
public:
    using Done = std::function<void(const FeedOutcome<T>& outcome)>;
    // Fetches with the key; answers once on the main thread (`context` gone: never).
    using Fetch = std::function<void(const QString& key, QObject* context, Done done)>;

    ServiceFeed(WidgetAccounts::Service service, WidgetAccounts& accounts, Clock& clock,
                double interval, Fetch fetch, QObject* parent = nullptr)
        : PolledFeed(service, accounts, clock, interval, interval / 10, parent),
          m_fetch(std::move(fetch))
    {
    }

    const std::optional<T>& value() const { return m_value; }
    bool hasValue() const override { return m_value.has_value(); }

protected:
    void fetch(const QString& key, qint64 generation) override
    {
        const QPointer<PolledFeed> self(this);
        m_fetch(key, this, [self, generation](const FeedOutcome<T>& outcome) {
            auto* feed = static_cast<ServiceFeed*>(self.data());
            if (!feed || !feed->isCurrent(generation))
                return;
            if (outcome.ok())
                feed->m_incoming = outcome.value;
            feed->finish(generation, int(outcome.kind), outcome.error);
        });
    }

    void storeFetched() override
    {
        std::optional<T> incoming = std::move(m_incoming);
        m_incoming.reset();
        if (!incoming || incoming == m_value)
            return;
        m_value = std::move(incoming);
        Q_EMIT valueChanged();
    }

    void clearValue() override
    {
        if (!m_value)
            return;
        m_value.reset();
        Q_EMIT valueChanged();
    }

private:
    Fetch m_fetch;
    std::optional<T> m_value;
    std::optional<T> m_incoming;
};
