#pragma once

#include "Pelorin/Platform/LocalListener.h"

#include "Support/FakeLocalConnection.h"

#include <QPointer>

// A listener whose peers a test makes up.
class FakeLocalListener final : public LocalListener {
    Q_OBJECT
public:
    using LocalListener::LocalListener;

    // Records the path; succeeds unless `failListen` is set.
    bool listen(const QString& path) override;

    // A new peer connects. The connection is handed over (its receiver owns it); the pointer
    // turns null once it is deleted.
    QPointer<FakeLocalConnection> connectPeer(std::optional<LocalConnection::Peer> peer);

    bool failListen = false;
    QString path;
};
