#pragma once

#include "Pelorin/Platform/SerialQueue.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Scripts that the feeds send to other apps, one at a time on one serial queue
// ("app.pelorin.applescript") shared by every feed, in the order they were submitted. This
// desktop has no such scripting bridge: every script answers none, after the ones before it, so
// each feed takes its own "no answer" path. One per process, made by the widget hub.
class AppleScript final {
public:
    AppleScript();
    ~AppleScript();

    // Runs the script on the queue and answers on `context`'s thread with its result text, or
    // none; never once `context` is gone.
    void run(const QString& source, QObject* context,
             std::function<void(std::optional<QString>)> reply);
    // Runs the script on the queue and waits until it has run, behind the ones queued before.
    void runNow(const QString& source);

    QString queueLabel() const { return m_queue.label(); }

private:
    SerialQueue m_queue;
};
