#pragma once

#include "Pelorin/Core/Widgets/FeedOutcome.h"
#include "Pelorin/Core/Widgets/KeyedFeed.h"
#include "Pelorin/Core/Widgets/SwitchedFeed.h"
#include "Pelorin/Core/Widgets/WidgetAccounts.h"
#include "Pelorin/Platform/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

// The polling of one keyed web service, shared by the developer-service feeds and the
// pull-request feed: while active it refreshes on a repeating timer; a refresh reads the
// service's key afresh from the keychain (the feed keeps no copy) and starts one fetch; only the
// newest refresh's outcome is applied, and a failure keeps the last value with one text for the
// card. Main thread only.
class PolledFeed : public SwitchedFeed, public KeyedFeed {
    Q_OBJECT
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY valueChanged)

public:
    // An unforced refresh within this many seconds of the last fetch's start does nothing.
    static constexpr double minimumSpacing = 30;

    PolledFeed(WidgetAccounts::Service service, WidgetAccounts& accounts, Clock& clock,
               double interval, double tolerance, QObject* parent = nullptr);
    ~PolledFeed() override;

    WidgetAccounts::Service service() const { return m_service; }
    WidgetAccounts& accounts() const { return m_accounts; }
    double interval() const { return m_interval; }

    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }
    bool isLoading() const { return m_isLoading; }
    // A key for the service is saved.
    bool isConnected() const { return m_accounts.isConnected(m_service); }
    virtual bool hasValue() const = 0;

    // Asks for a fetch; see the class comment. Returns at once.
    Q_INVOKABLE void refresh(bool force = false) override;

    // The service's display name.
    QString title() const;

Q_SIGNALS:
    void errorChanged();
    void isLoadingChanged();
    void isConnectedChanged();
    void valueChanged();

protected:
    // Switched on: an unforced refresh now, then one every interval. Switched off: the timer
    // stops; a fetch in flight finishes and is applied.
    void start() override;
    void stop() override;

    // Starts the fetch with `key`; it must end in `finish(generation, …)` on the main thread.
    virtual void fetch(const QString& key, qint64 generation) = 0;
    // Stores the value that the current fetch brought (announcing it only when it differs).
    virtual void storeFetched() = 0;
    // Drops the value: no key is saved.
    virtual void clearValue() = 0;
    // The card's text for a failure of `kind`.
    virtual QString failureText(int kind, const FeedError& error) const;

    // Applies a finished fetch when it is still the newest; on success the subclass holds the
    // new value for `storeFetched`.
    void finish(qint64 generation, int kind, const FeedError& error);
    bool isCurrent(qint64 generation) const { return generation == m_generation; }

    void setError(const std::optional<QString>& error);
    void setIsLoading(bool loading);

    Clock& m_clock;

private:
    const WidgetAccounts::Service m_service;
    WidgetAccounts& m_accounts;
    const double m_interval;
    const double m_tolerance;
    std::optional<QString> m_error;
    bool m_isLoading = false;
    // A refresh is waiting for the keychain; unforced refreshes wait for it too.
    bool m_readingKey = false;
    Clock::Handle m_timer;
    QDateTime m_lastFetch; // invalid: the distant past
    qint64 m_generation = 0;
};
