#pragma once

#include "Pelorin/Platform/CameraUse.h"

#include <QList>
#include <QPointer>

// Camera looks that a test answers: each `check` waits until `answer`.
class FakeCameraUse final : public CameraUse {
public:
    void check(QObject* context, std::function<void(State)> reply) override
    {
        ++checks;
        m_pending.append({QPointer<QObject>(context), std::move(reply)});
    }

    // Answers every look made so far.
    void answer(State state)
    {
        const auto pending = std::exchange(m_pending, {});
        for (const auto& [context, reply] : pending) {
            if (context)
                reply(state);
        }
    }

    int checks = 0;

private:
    QList<QPair<QPointer<QObject>, std::function<void(State)>>> m_pending;
};
