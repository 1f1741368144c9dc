#pragma once

#include "Pelorin/Platform/CalendarEvents.h"

#include <QStringList>

#include <memory>

class QDBusMessage;
class SerialQueue;

// The desktop's calendars through Evolution Data Server, the store that GNOME Calendar,
// Evolution and their online accounts share: every enabled calendar, read and watched on the
// serial queue "app.pelorin.calendar" (its calls wait on the session bus), with the answers
// handed to the caller's thread. The service is spoken to over the session bus as any of its
// clients do (its source registry, its calendar factory and the calendars it opens), and the
// events' iCalendar text is expanded here, by the calendar text module (pelorin-calendar.so, see
// CalendarTextReader) that the first read loads; without the module reads answer none, and the
// log says why once. The service's signals of change reach the main thread through the bus
// connection the program already has. The service is started by the bus on first use.
class EdsCalendarEvents final : public CalendarEvents {
    Q_OBJECT
public:
    // `modulePaths`: where the calendar text module may be, tried in order.
    explicit EdsCalendarEvents(QStringList modulePaths = defaultModulePaths(),
                               QObject* parent = nullptr);
    // Closes the calendars (without waiting for the service) once the job under way ends.
    ~EdsCalendarEvents() override;

    static QStringList defaultModulePaths();

    void read(const QDateTime& from, const QDateTime& to, QObject* context, Reply reply) override;
    void watch(bool on) override;

    struct Notices;
    struct Worker;

private Q_SLOTS:
    // From the service, on this thread.
    void eventsChanged();
    void sourcesAddedOrRemoved();
    void sourceChanged(const QDBusMessage& message);
    void ownerChanged(const QString& name, const QString& before, const QString& after);

private:
    std::unique_ptr<Notices> m_notices;
    std::unique_ptr<Worker> m_worker; // used only on m_queue
    std::unique_ptr<SerialQueue> m_queue;
};
