#pragma once

#include "Pelorin/Core/Widgets/ServiceFeed.h"

#include "Support/FakeKeychain.h"
#include "Support/SteppedClock.h"

#include <QList>

// A web service's feed of `T` whose fetches the test finishes by hand, with the keychain
// answered at once.
template <typename T>
struct ServiceFeedRig {
    explicit ServiceFeedRig(WidgetAccounts::Service service) : service(service)
    {
        keychain.answerAll();
    }

    // A key is saved for the service.
    void connect()
    {
        accounts.save(QStringLiteral("key"), service);
        keychain.answerAll();
    }
    void refresh()
    {
        feed.refresh(true);
        keychain.answerAll();
    }
    // Ends the oldest fetch with `outcome`.
    void finish(const FeedOutcome<T>& outcome)
    {
        auto done = dones.takeFirst();
        done(outcome);
    }

    WidgetAccounts::Service service;
    SteppedClock clock;
    FakeKeychain keychain;
    WidgetAccounts accounts{keychain};
    QList<typename ServiceFeed<T>::Done> dones;
    ServiceFeed<T> feed{service, accounts, clock, 300,
                        [this](const QString&, QObject*, typename ServiceFeed<T>::Done done) {
                            dones.append(std::move(done));
                        }};
};
