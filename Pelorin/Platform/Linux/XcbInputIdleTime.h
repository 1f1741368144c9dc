#pragma once

#include "Pelorin/Platform/InputIdleTime.h"
#include "Pelorin/Platform/Linux/XConnection.h"

#include <QPointer>

#include <optional>
#include <utility>

// The X server's idle time from the screen-saver extension (the time since the last input
// event of any kind), asked with one round trip on Pelorin's shared connection, on the main
// thread. No answer without the connection or the extension.
//
// An answer is not asked again while no input came since: with it an alarm is set on the SYNC
// extension's IDLETIME counter that fires when input sets the counter back, and until it fires
// the answer goes on with the clock. So a desktop left alone is not asked anything, however
// often the parts that look at the time look (every round trip wakes the server, which is not
// free with many windows under a compositor). An input is seen when its alarm's event is read
// from the connection, a moment after it happened. Without SYNC an answer stands, counted on,
// for a moment only, so that one round trip serves the parts that look together (their timers
// are coalesced).
//
// The next input is watched the same way for a caller who waits for the user to come back; that
// alarm too is destroyed once it fired. Losing the connection tells the watcher too: there is no
// idle time left to wait on.
class XcbInputIdleTime final : public InputIdleTime {
public:
    // On the shared connection.
    XcbInputIdleTime();
    // Null `x`: no answer.
    explicit XcbInputIdleTime(XConnection* x);
    ~XcbInputIdleTime() override;

    std::optional<double> seconds() override;
    bool watchForInput(std::function<void()> onInput) override;

private:
    // Finds the IDLETIME counter and starts hearing alarms, once; false without them.
    bool prepareWatch();
    // Sends (without flushing) a new alarm that fires once at the next input; its id.
    uint32_t createInputAlarm();
    void destroyAlarm(uint32_t& alarm);

    // Without an alarm an answer counts this long (in seconds) after it came, its age added.
    static constexpr double answerStands = 0.05;

    QPointer<XConnection> m_x;
    // The last answer and when it came (on the monotonic clock, in seconds).
    std::optional<std::pair<double, double>> m_lastAnswer;
    // The alarm that ends the last answer; 0: none (the answer only stands for a moment).
    uint32_t m_answerAlarm = 0;
    bool m_prepared = false;
    uint32_t m_counter = 0; // IDLETIME; 0: none
    uint8_t m_alarmNotify = 0;
    uint32_t m_alarm = 0; // the alarm a watcher waits on; 0: none
    std::function<void()> m_onInput;
    XConnection::Handle m_events;
    QMetaObject::Connection m_disconnected;
};
