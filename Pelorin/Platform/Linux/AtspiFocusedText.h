#pragma once

#include "Pelorin/Platform/FocusedText.h"

#include <QDBusConnection>

#include <optional>

class QThread;

// The focused text area over the AT-SPI accessibility bus of the session. A thread of its own
// ("app.pelorin.atspi") holds the bus connection: it hears the apps' focus, text and selection
// events (the registry asks the apps to send them only while we listen) and makes every call to
// an app, each given up after `callTimeout`. The element an app last focused is remembered from
// its events; for an app not heard from yet, its tree is searched once (bounded) for the focused
// element. Without an accessibility bus nothing can be read, and it says so.
//
// Browsers and the apps built on them put themselves on the accessibility bus only when the
// session's accessibility switch is on as they start, and fill in their tree only once an
// assistive tool asks for more than names and states. So while watching, the switch is on (and
// put back off afterwards when it was off before), and an app whose tree comes back bare is asked
// once for its attributes, the request that makes such an app fill its tree in.
class AtspiFocusedText final : public FocusedText {
    Q_OBJECT
public:
    static constexpr int callTimeout = 250; // ms, per call to an app

    explicit AtspiFocusedText(QObject* parent = nullptr);
    // Over the session bus `sessionBus` in place of the process's own.
    explicit AtspiFocusedText(const QDBusConnection& sessionBus, QObject* parent = nullptr);
    ~AtspiFocusedText() override;

    bool isAvailable() const override { return m_available; }
    void setWatching(bool watching) override;
    void read(qint32 pid, int limit, QObject* context, std::function<void(Read)> reply) override;

    class Worker;

private:
    void setAvailable(bool available);

    std::optional<QDBusConnection> m_sessionBus;
    QThread* m_thread = nullptr;
    Worker* m_worker = nullptr;
    bool m_available = true;
    bool m_watching = false;
};
