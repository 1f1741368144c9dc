#pragma once

#include "Pelorin/Platform/InputIdleTime.h"
#include "Pelorin/Platform/Linux/XConnection.h"

#include <QPointer>

#include <optional>
#include <utility>

// The X server's idle time from the screen-saver extension (the time since the last input
// event of any kind). Asked with one round trip on Pelorin's shared connection, on the main
// thread. No answer without the connection or the extension. The parts that look at it every
// few seconds look together (their timers are coalesced): an answer stands, counted on, for a
// moment, so that one round trip serves them all.
//
// The next input is watched with an alarm on the SYNC extension's IDLETIME counter that fires
// when input sets the counter back; the alarm's event arrives on the same connection, and the
// alarm is destroyed once it fired. No watch without the SYNC extension or the counter. Losing
// the connection tells the watcher too: there is no idle time left to wait on.
class XcbInputIdleTime final : public InputIdleTime {
public:
    // On the shared connection.
    XcbInputIdleTime();
    // Null `x`: no answer.
    explicit XcbInputIdleTime(XConnection* x);
    ~XcbInputIdleTime() override;

    std::optional<double> seconds() const override;
    bool watchForInput(std::function<void()> onInput) override;

private:
    // Finds the IDLETIME counter and starts hearing alarms, once; false without them.
    bool prepareWatch();
    void destroyAlarm();

    // An answer counts this long (in seconds) after it came, its age added.
    static constexpr double answerStands = 0.05;

    QPointer<XConnection> m_x;
    // The last answer and when it came (on the monotonic clock, in seconds).
    mutable std::optional<std::pair<double, double>> m_lastAnswer;
    bool m_prepared = false;
    uint32_t m_counter = 0; // IDLETIME; 0: none
    uint8_t m_alarmNotify = 0;
    uint32_t m_alarm = 0; // the alarm waiting for input; 0: none
    std::function<void()> m_onInput;
    XConnection::Handle m_events;
    QMetaObject::Connection m_disconnected;
};
