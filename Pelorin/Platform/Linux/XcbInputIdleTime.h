#pragma once

#include "Pelorin/Platform/InputIdleTime.h"
#include "Pelorin/Platform/Linux/XConnection.h"

#include <QPointer>

// The X server's idle time from the screen-saver extension (the time since the last input
// event of any kind). Asked with one round trip on Pelorin's shared connection, on the main
// thread. No answer without the connection or the extension.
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

    QPointer<XConnection> m_x;
    bool m_prepared = false;
    uint32_t m_counter = 0; // IDLETIME; 0: none
    uint8_t m_alarmNotify = 0;
    uint32_t m_alarm = 0; // the alarm waiting for input; 0: none
    std::function<void()> m_onInput;
    XConnection::Handle m_events;
};
