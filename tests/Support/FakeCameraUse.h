#pragma once

#include "Pelorin/Platform/CameraUse.h"

// Cameras whose state a test sets; it tells of a change only while watched, as the real one does.
class FakeCameraUse final : public CameraUse {
    Q_OBJECT
public:
    void setWatching(bool on) override { watching = on; }
    State state() const override { return m_state; }

    void setState(State state)
    {
        if (state == m_state)
            return;
        m_state = state;
        if (watching)
            Q_EMIT stateChanged();
    }

    bool watching = false;

private:
    State m_state = State::idle;
};
