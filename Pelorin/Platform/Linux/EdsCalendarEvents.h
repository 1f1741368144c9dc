#pragma once

#include "Pelorin/Platform/CalendarEvents.h"

#include <memory>

// The desktop's calendars through Evolution Data Server, the store that GNOME Calendar,
// Evolution and their online accounts share: every enabled calendar, read and watched on a
// thread of its own (its calls wait on the session bus), with the answers handed to the
// caller's thread. The service is started by the bus on first use.
class EdsCalendarEvents final : public CalendarEvents {
    Q_OBJECT
public:
    explicit EdsCalendarEvents(QObject* parent = nullptr);
    // Cancels the calls under way and ends the thread.
    ~EdsCalendarEvents() override;

    void read(const QDateTime& from, const QDateTime& to, QObject* context, Reply reply) override;
    void watch(bool on) override;

    struct Worker;

private:
    std::unique_ptr<Worker> m_worker;
};
