#pragma once

#include "Pelorin/Platform/CalendarEvents.h"

#include <QPointer>

// A calendar service a test scripts: `read` waits until the test answers it.
class FakeCalendarEvents final : public CalendarEvents {
    Q_OBJECT
public:
    using CalendarEvents::CalendarEvents;

    void read(const QDateTime& from, const QDateTime& to, QObject* context, Reply reply) override;
    void watch(bool on) override { watching = on; }

    int pending() const { return int(m_pending.size()); }
    // The window of the oldest waiting read.
    QDateTime pendingFrom() const { return m_pending.isEmpty() ? QDateTime() : m_pending.first().from; }
    QDateTime pendingTo() const { return m_pending.isEmpty() ? QDateTime() : m_pending.first().to; }
    // Answers the oldest read; none stands for a missing service. False when none waits.
    bool answer(const std::optional<QList<Event>>& events);

    bool watching = false;

private:
    struct Pending {
        QDateTime from;
        QDateTime to;
        QPointer<QObject> context;
        Reply reply;
    };
    QList<Pending> m_pending;
};
