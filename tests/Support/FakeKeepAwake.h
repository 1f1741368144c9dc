#pragma once

#include "Pelorin/Platform/KeepAwake.h"

#include <QList>
#include <QPointer>
#include <QSet>

// A screen-saver service a test scripts: holds wait until the test grants or refuses them.
class FakeKeepAwake final : public KeepAwake {
public:
    void hold(const QString& reason, QObject* context, Reply reply) override;
    void release(quint64 hold) override;

    int pending() const { return int(m_pending.size()); }
    // Answers the oldest request: grants a new hold (its token) or refuses it (0). Nothing when
    // none waits.
    quint64 grant();
    bool refuse();

    QString lastReason;
    // Holds granted and not released.
    QSet<quint64> held;
    QList<quint64> released;

private:
    struct Pending {
        QPointer<QObject> context;
        Reply reply;
    };
    QList<Pending> m_pending;
    quint64 m_next = 41;
};
