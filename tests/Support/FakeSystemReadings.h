#pragma once

#include "Pelorin/Platform/SystemReadings.h"

#include <QList>
#include <QPointer>

// System readings a test hands out: each `read` waits until the test answers it.
class FakeSystemReadings final : public SystemReadings {
public:
    void read(QObject* context, Reply reply) override;

    // Readings asked for and not answered yet.
    int pending() const { return int(m_pending.size()); }
    // Answers the oldest reading with `sample`; false when none waits.
    bool answer(const Sample& sample);

private:
    struct Pending {
        QPointer<QObject> context;
        Reply reply;
    };
    QList<Pending> m_pending;
};
