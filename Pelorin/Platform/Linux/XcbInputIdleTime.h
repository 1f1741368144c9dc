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

private:
    QPointer<XConnection> m_x;
};
