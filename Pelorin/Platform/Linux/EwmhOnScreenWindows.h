#pragma once

#include "Pelorin/Platform/Linux/XConnection.h"
#include "Pelorin/Platform/OnScreenWindows.h"

#include <QByteArray>
#include <QObject>

#include <map>
#include <memory>

class EwmhWindowList;
class SerialQueue;

// The window manager's windows on screen now, front to back (_NET_CLIENT_LIST_STACKING): mapped,
// not minimized, on the current desktop, desktop windows left out. Each comes with its process
// (as the X server reports it, else its own claim when it runs on this machine) and its frame;
// ordinary windows and dialogs are at layer 0, windows kept above at 3, docks at 20. Read on a
// serial queue over a connection of its own, so the main thread never waits for the server.
//
// Followed through events only, and only while someone follows: the root window's stacking
// order, active window and current desktop, and of every client of `clients` its state, desktop,
// kind and ConfigureNotify (moves and resizes), on the client list's own connection. Without a
// client list (or without a display) only reads work.
class EwmhOnScreenWindows final : public QObject, public OnScreenWindows {
    Q_OBJECT
public:
    // `display` empty: $DISPLAY.
    explicit EwmhOnScreenWindows(EwmhWindowList* clients, const QByteArray& display = {},
                                 QObject* parent = nullptr);
    ~EwmhOnScreenWindows() override;

    void read(std::function<void(std::optional<QList<Window>>)> done) override;
    void follow(std::function<void()> changed) override;

private:
    struct Worker;
    struct Watches {
        XConnection::Handle properties;
        XConnection::Handle structure;
    };

    void syncClientWatches();
    // Gathers the changes of one pass of the event loop into one call.
    void noteChange();

    std::unique_ptr<SerialQueue> m_queue;
    std::shared_ptr<Worker> m_worker;
    EwmhWindowList* m_clients;
    std::function<void()> m_changed;
    bool m_changeQueued = false;
    XConnection::Handle m_rootWatch;
    std::map<xcb_window_t, Watches> m_clientWatches;
    QMetaObject::Connection m_clientsConnection;
};
