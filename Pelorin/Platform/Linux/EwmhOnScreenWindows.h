#pragma once

#include "Pelorin/Platform/OnScreenWindows.h"

#include <QByteArray>
#include <QObject>

#include <memory>

class SerialQueue;

// The window manager's windows on screen now, front to back (_NET_CLIENT_LIST_STACKING): mapped,
// not minimized, on the current desktop, desktop windows left out. Each comes with its process
// (as the X server reports it, else its own claim when it runs on this machine) and its frame;
// ordinary windows and dialogs are at layer 0, windows kept above at 3, docks at 20. Read on a
// serial queue over a connection of its own, so the main thread never waits for the server.
class EwmhOnScreenWindows final : public QObject, public OnScreenWindows {
    Q_OBJECT
public:
    // `display` empty: $DISPLAY.
    explicit EwmhOnScreenWindows(const QByteArray& display = {}, QObject* parent = nullptr);
    ~EwmhOnScreenWindows() override;

    void read(std::function<void(std::optional<QList<Window>>)> done) override;

private:
    struct Worker;

    std::unique_ptr<SerialQueue> m_queue;
    std::shared_ptr<Worker> m_worker;
};
