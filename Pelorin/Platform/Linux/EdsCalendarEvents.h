#pragma once

#include "Pelorin/Platform/CalendarEvents.h"

#include <memory>

class SerialQueue;

// The desktop's calendars through Evolution Data Server, the store that GNOME Calendar,
// Evolution and their online accounts share: every enabled calendar, read and watched on the
// serial queue "app.pelorin.calendar" (its calls wait on the session bus), with the answers
// handed to the caller's thread. The service tells of changes through the main thread's loop.
// The service is started by the bus on first use.
class EdsCalendarEvents final : public CalendarEvents {
    Q_OBJECT
public:
    explicit EdsCalendarEvents(QObject* parent = nullptr);
    // Cancels the calls under way and closes the calendars.
    ~EdsCalendarEvents() override;

    void read(const QDateTime& from, const QDateTime& to, QObject* context, Reply reply) override;
    void watch(bool on) override;

    struct Notices;
    struct Worker;

private:
    std::unique_ptr<Notices> m_notices;
    std::unique_ptr<Worker> m_worker; // used only on m_queue
    std::unique_ptr<SerialQueue> m_queue;
};
