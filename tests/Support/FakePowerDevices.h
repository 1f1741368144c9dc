#pragma once

#include "Pelorin/Platform/PowerDevices.h"

#include <QPointer>

// A power service a test scripts: `read` waits until the test answers it.
class FakePowerDevices final : public PowerDevices {
    Q_OBJECT
public:
    using PowerDevices::PowerDevices;

    void read(QObject* context, Reply reply) override;
    void watch(bool on) override { watching = on; }

    int pending() const { return int(m_pending.size()); }
    // Answers the oldest reading; none stands for a missing service. False when none waits.
    bool answer(const std::optional<QList<Device>>& devices);

    bool watching = false;

private:
    struct Pending {
        QPointer<QObject> context;
        Reply reply;
    };
    QList<Pending> m_pending;
};
