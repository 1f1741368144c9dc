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
// assistive tool asks for more than names and states. So while watching or standing by, the switch
// is on, and an app whose tree comes back bare is asked once for its attributes, the request that
// makes such an app fill its tree in. A switch that was off is put back off once neither is wanted,
// or as the object goes; a marker file says that it was us who turned it on, so that a run that
// ended without putting it back has the next run put it back. A switch someone else turned on is
// never turned off.
class AtspiFocusedText final : public FocusedText {
    Q_OBJECT
public:
    static constexpr int callTimeout = 250; // ms, per call to an app

    // The marker's name in Pelorin's data folder.
    static const QString markerName;

    explicit AtspiFocusedText(QObject* parent = nullptr);
    // Over the session bus `sessionBus` in place of the process's own, with the marker at
    // `markerPath`.
    AtspiFocusedText(const QDBusConnection& sessionBus, const QString& markerPath,
                     QObject* parent = nullptr);
    ~AtspiFocusedText() override;

    bool isAvailable() const override { return m_available; }
    void setWatching(bool watching) override;
    void setStandingBy(bool standingBy) override;
    void read(qint32 pid, int limit, QObject* context, std::function<void(Read)> reply) override;

    class Worker;

private:
    void setAvailable(bool available);
    void startWorker();

    std::optional<QDBusConnection> m_sessionBus;
    QString m_markerPath;
    QThread* m_thread = nullptr;
    Worker* m_worker = nullptr;
    bool m_available = true;
    bool m_watching = false;
    std::optional<bool> m_standingBy;
};
