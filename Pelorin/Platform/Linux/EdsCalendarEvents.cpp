#include "Pelorin/Platform/Linux/EdsCalendarEvents.h"

#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QTimeZone>

#include <atomic>
#include <functional>
#include <map>
#include <string>

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

PELORIN_LOGGING_CATEGORY(lcCalendar, "Calendar")

namespace {

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

QString partStatName(ICalParameterPartstat status)
{
    switch (status) {
    case I_CAL_PARTSTAT_ACCEPTED:
        return QStringLiteral("ACCEPTED");
    case I_CAL_PARTSTAT_DECLINED:
        return QStringLiteral("DECLINED");
    case I_CAL_PARTSTAT_TENTATIVE:
        return QStringLiteral("TENTATIVE");
    case I_CAL_PARTSTAT_DELEGATED:
        return QStringLiteral("DELEGATED");
    default:
        return QStringLiteral("NEEDS-ACTION");
    }
}

QString statusName(ICalPropertyStatus status)
{
    switch (status) {
    case I_CAL_STATUS_CANCELLED:
        return QStringLiteral("CANCELLED");
    case I_CAL_STATUS_TENTATIVE:
        return QStringLiteral("TENTATIVE");
    case I_CAL_STATUS_CONFIRMED:
        return QStringLiteral("CONFIRMED");
    default:
        return QString();
    }
}

QDateTime dateTime(const ICalTime* time, ICalTimezone* fallback)
{
    if (!time || i_cal_time_is_null_time(time))
        return {};
    ICalTimezone* zone = i_cal_time_is_utc(time) ? i_cal_timezone_get_utc_timezone()
                                                 : i_cal_time_get_timezone(time);
    return QDateTime::fromSecsSinceEpoch(qint64(i_cal_time_as_timet_with_zone(time, zone ? zone : fallback)));
}

// The zone of floating times: the system's.
ICalTimezone* systemZone()
{
    const QByteArray location = QTimeZone::systemTimeZoneId();
    ICalTimezone* zone = location.isEmpty() ? nullptr
                                            : i_cal_timezone_get_builtin_timezone(location.constData());
    return zone ? zone : i_cal_timezone_get_utc_timezone();
}

} // namespace

// What the main thread learns from the service between jobs. The service's objects are made on
// the queue's threads, which have no main context of their own: their signals come through the
// default main context, which the main thread's event loop iterates.
struct EdsCalendarEvents::Notices {
    QPointer<EdsCalendarEvents> owner;
    std::atomic<bool> sourcesChanged{true};
    QMutex mutex;
    QSet<EClient*> died; // under mutex

    // On the main thread.
    void tellChanged()
    {
        if (EdsCalendarEvents* target = owner.data())
            QMetaObject::invokeMethod(target, [target] { Q_EMIT target->changed(); },
                                      Qt::QueuedConnection);
    }
};

// The service's side: runs only in jobs of the queue, one at a time.
struct EdsCalendarEvents::Worker {
    struct Calendar {
        ECalClient* client = nullptr;
        ECalClientView* view = nullptr;
        std::optional<QColor> color;
        QStringList ownAddresses;
    };
    struct Reading {
        QList<CalendarEvents::Event>* events;
        const Calendar* calendar;
        QStringList identities;
        ICalTimezone* zone;
    };

    explicit Worker(Notices* notices) : notices(notices), cancellable(g_cancellable_new()) {}

    ~Worker()
    {
        for (auto& [uid, calendar] : calendars)
            close(calendar);
        calendars.clear();
        if (registry) {
            g_signal_handlers_disconnect_by_data(registry, notices);
            g_object_unref(registry);
        }
        g_object_unref(cancellable);
    }

    bool ensureRegistry()
    {
        if (registry)
            return true;
        GError* error = nullptr;
        registry = e_source_registry_new_sync(cancellable, &error);
        if (!registry) {
            qCInfo(lcCalendar) << "No calendar service:" << (error ? error->message : "");
            g_clear_error(&error);
            return false;
        }
        const auto onSources = +[](ESourceRegistry*, ESource*, gpointer data) {
            auto* notices = static_cast<Notices*>(data);
            notices->sourcesChanged = true;
            notices->tellChanged();
        };
        for (const char* signal : {"source-added", "source-removed", "source-enabled",
                                   "source-disabled", "source-changed"})
            g_signal_connect(registry, signal, G_CALLBACK(onSources), notices);
        notices->sourcesChanged = true;
        return true;
    }

    void close(Calendar& calendar)
    {
        stopView(calendar);
        if (calendar.client) {
            g_signal_handlers_disconnect_by_data(calendar.client, notices);
            g_object_unref(calendar.client);
            calendar.client = nullptr;
        }
    }

    void startView(Calendar& calendar)
    {
        if (calendar.view || !calendar.client)
            return;
        GError* error = nullptr;
        ECalClientView* view = nullptr;
        if (!e_cal_client_get_view_sync(calendar.client, "#t", &view, cancellable, &error)) {
            qCInfo(lcCalendar) << "Can't follow a calendar:" << (error ? error->message : "");
            g_clear_error(&error);
            return;
        }
        e_cal_client_view_set_flags(view, E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
        const auto onObjects = +[](ECalClientView*, gpointer, gpointer data) {
            static_cast<Notices*>(data)->tellChanged();
        };
        for (const char* signal : {"objects-added", "objects-modified", "objects-removed"})
            g_signal_connect(view, signal, G_CALLBACK(onObjects), notices);
        e_cal_client_view_start(view, &error);
        if (error) {
            qCInfo(lcCalendar) << "Can't follow a calendar:" << error->message;
            g_clear_error(&error);
        }
        calendar.view = view;
    }

    void stopView(Calendar& calendar)
    {
        if (!calendar.view)
            return;
        g_signal_handlers_disconnect_by_data(calendar.view, notices);
        e_cal_client_view_stop(calendar.view, nullptr);
        g_object_unref(calendar.view);
        calendar.view = nullptr;
    }

    // Opens the enabled calendars not open yet and closes those gone; false when none of them
    // could be opened.
    bool syncCalendars()
    {
        bool any = false, failed = false;
        QSet<EClient*> died;
        {
            QMutexLocker lock(&notices->mutex);
            died.swap(notices->died);
        }
        for (auto it = calendars.begin(); it != calendars.end();) {
            if (died.contains(E_CLIENT(it->second.client))) {
                close(it->second);
                it = calendars.erase(it);
            } else {
                ++it;
            }
        }
        notices->sourcesChanged = false;
        GList* sources = e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_CALENDAR);
        std::map<std::string, Calendar> open;
        for (GList* item = sources; item; item = item->next) {
            ESource* source = E_SOURCE(item->data);
            const std::string uid = e_source_get_uid(source);
            auto found = calendars.find(uid);
            if (found != calendars.end()) {
                Calendar calendar = found->second;
                calendars.erase(found);
                calendar.color = colorOf(source);
                open.emplace(uid, calendar);
                any = true;
                continue;
            }
            GError* error = nullptr;
            // (guint32)-1: connect without waiting for the calendar to be online.
            EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
                                                        guint32(-1), cancellable, &error);
            if (!client) {
                qCInfo(lcCalendar) << "Can't open a calendar:" << (error ? error->message : "");
                g_clear_error(&error);
                failed = true;
                continue;
            }
            Calendar calendar;
            calendar.client = E_CAL_CLIENT(client);
            e_cal_client_set_default_timezone(calendar.client, zone);
            calendar.color = colorOf(source);
            gchar* address = nullptr;
            if (e_client_get_backend_property_sync(client, E_CAL_BACKEND_PROPERTY_CAL_EMAIL_ADDRESS,
                                                   &address, cancellable, nullptr)
                && address && *address)
                calendar.ownAddresses.append(QString::fromUtf8(address));
            g_free(address);
            const auto onDied = +[](EClient* died, gpointer data) {
                auto* notices = static_cast<Notices*>(data);
                {
                    QMutexLocker lock(&notices->mutex);
                    notices->died.insert(died);
                }
                notices->tellChanged();
            };
            g_signal_connect(client, "backend-died", G_CALLBACK(onDied), notices);
            if (watching)
                startView(calendar);
            open.emplace(uid, calendar);
            any = true;
        }
        g_list_free_full(sources, g_object_unref);
        for (auto& [uid, calendar] : calendars)
            close(calendar);
        calendars = std::move(open);
        return any || !failed;
    }

    // Whether the calendars must be looked at again before use.
    bool stale() const
    {
        if (notices->sourcesChanged)
            return true;
        QMutexLocker lock(&notices->mutex);
        return !notices->died.isEmpty();
    }

    static std::optional<QColor> colorOf(ESource* source)
    {
        auto* selectable = E_SOURCE_SELECTABLE(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
        gchar* value = e_source_selectable_dup_color(selectable);
        const QColor color(text(value));
        g_free(value);
        return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
    }

    QStringList identities()
    {
        QStringList addresses;
        GList* sources = e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_MAIL_IDENTITY);
        for (GList* item = sources; item; item = item->next) {
            auto* identity = E_SOURCE_MAIL_IDENTITY(
                e_source_get_extension(E_SOURCE(item->data), E_SOURCE_EXTENSION_MAIL_IDENTITY));
            gchar* address = e_source_mail_identity_dup_address(identity);
            if (address && *address)
                addresses.append(QString::fromUtf8(address));
            g_free(address);
        }
        g_list_free_full(sources, g_object_unref);
        return addresses;
    }
    static gboolean onInstance(ICalComponent* component, ICalTime* start, ICalTime* end,
                               gpointer data, GCancellable*, GError**)
    {
        auto* reading = static_cast<Reading*>(data);
        CalendarEvents::Event event;
        event.uid = text(i_cal_component_get_uid(component));
        event.title = text(i_cal_component_get_summary(component));
        event.isAllDay = start && i_cal_time_is_date(start);
        event.start = dateTime(start, reading->zone);
        event.end = dateTime(end, reading->zone);
        if (!event.end.isValid())
            event.end = event.start;
        event.status = statusName(i_cal_component_get_status(component));
        for (ICalProperty* property = i_cal_component_get_first_property(component, I_CAL_ATTENDEE_PROPERTY);
             property; property = i_cal_component_get_next_property(component, I_CAL_ATTENDEE_PROPERTY)) {
            ICalParameter* status = i_cal_property_get_first_parameter(property, I_CAL_PARTSTAT_PARAMETER);
            event.attendees.append({text(i_cal_property_get_attendee(property)),
                                    status ? partStatName(i_cal_parameter_get_partstat(status))
                                           : QStringLiteral("NEEDS-ACTION")});
            if (status)
                g_object_unref(status);
            g_object_unref(property);
        }
        event.ownAddresses = reading->calendar->ownAddresses + reading->identities;
        event.calendarColor = reading->calendar->color;
        if (ICalProperty* url = i_cal_component_get_first_property(component, I_CAL_URL_PROPERTY)) {
            event.url = text(i_cal_property_get_url(url));
            g_object_unref(url);
        }
        event.location = text(i_cal_component_get_location(component));
        event.notes = text(i_cal_component_get_description(component));
        reading->events->append(event);
        return TRUE;
    }

    std::optional<QList<CalendarEvents::Event>> read(qint64 from, qint64 to)
    {
        if (!zone)
            zone = systemZone();
        if (!ensureRegistry() || !syncCalendars())
            return std::nullopt;
        QList<CalendarEvents::Event> events;
        const QStringList own = identities();
        for (auto& [uid, calendar] : calendars) {
            Reading reading{&events, &calendar, own, zone};
            e_cal_client_generate_instances_sync(calendar.client, time_t(from), time_t(to),
                                                 cancellable, onInstance, &reading);
        }
        return events;
    }

    void setWatching(bool on)
    {
        watching = on;
        if (!zone)
            zone = systemZone();
        if (on && (!ensureRegistry() || (stale() && !syncCalendars())))
            return;
        for (auto& [uid, calendar] : calendars) {
            if (on)
                startView(calendar);
            else
                stopView(calendar);
        }
    }

    Notices* const notices;
    GCancellable* const cancellable;
    ESourceRegistry* registry = nullptr;
    ICalTimezone* zone = nullptr;
    std::map<std::string, Calendar> calendars;
    bool watching = false;
};

EdsCalendarEvents::EdsCalendarEvents(QObject* parent)
    : CalendarEvents(parent),
      m_notices(std::make_unique<Notices>()),
      m_worker(std::make_unique<Worker>(m_notices.get())),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.calendar")))
{
    m_notices->owner = this;
}

EdsCalendarEvents::~EdsCalendarEvents()
{
    g_cancellable_cancel(m_worker->cancellable);
    // The service's objects go on the queue, while this thread (whose loop would run their
    // signal handlers) waits.
    m_queue->runAndWait([this] { m_worker.reset(); });
}

void EdsCalendarEvents::read(const QDateTime& from, const QDateTime& to, QObject* context,
                             Reply reply)
{
    Worker* worker = m_worker.get();
    const qint64 start = from.toSecsSinceEpoch(), end = to.toSecsSinceEpoch();
    m_queue->run<std::optional<QList<Event>>>(
        [worker, start, end] { return worker->read(start, end); }, context,
        [reply = std::move(reply)](std::optional<QList<Event>> events) { reply(events); });
}

void EdsCalendarEvents::watch(bool on)
{
    Worker* worker = m_worker.get();
    m_queue->post([worker, on] { worker->setWatching(on); });
}
