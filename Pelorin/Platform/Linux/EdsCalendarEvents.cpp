#include "Pelorin/Platform/Linux/EdsCalendarEvents.h"

#include "Pelorin/Platform/Log.h"

#include <QPointer>
#include <QTimeZone>

#include <functional>
#include <map>
#include <string>
#include <thread>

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

// Everything below runs on the worker's thread, around its own main loop: the service's calls
// block there, and its views tell of changes there.
struct EdsCalendarEvents::Worker {
    struct Calendar {
        ECalClient* client = nullptr;
        ECalClientView* view = nullptr;
        std::optional<QColor> color;
        QStringList ownAddresses;
        bool died = false;
    };
    struct Reading {
        QList<CalendarEvents::Event>* events;
        const Calendar* calendar;
        QStringList identities;
        ICalTimezone* zone;
    };

    explicit Worker(EdsCalendarEvents& owner)
        : owner(owner),
          context(g_main_context_new()),
          loop(g_main_loop_new(context, FALSE)),
          cancellable(g_cancellable_new())
    {
        thread = std::thread([this] { run(); });
    }

    ~Worker()
    {
        g_cancellable_cancel(cancellable);
        post([this] { g_main_loop_quit(loop); });
        thread.join();
        g_main_loop_unref(loop);
        g_main_context_unref(context);
        g_object_unref(cancellable);
    }

    // Runs `job` on the worker's thread.
    void post(std::function<void()> job)
    {
        g_main_context_invoke_full(
            context, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(job)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    void run()
    {
        g_main_context_push_thread_default(context);
        zone = systemZone();
        g_main_loop_run(loop);
        for (auto& [uid, calendar] : calendars)
            close(calendar);
        calendars.clear();
        if (registry) {
            g_signal_handlers_disconnect_by_data(registry, this);
            g_object_unref(registry);
        }
        // Let the service's last callbacks for this context run their cleanup.
        while (g_main_context_iteration(context, FALSE)) {
        }
        g_main_context_pop_thread_default(context);
    }

    void tellChanged()
    {
        EdsCalendarEvents* target = &owner;
        QMetaObject::invokeMethod(target, [target] { Q_EMIT target->changed(); }, Qt::QueuedConnection);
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
            auto* self = static_cast<Worker*>(data);
            self->sourcesChanged = true;
            self->tellChanged();
        };
        for (const char* signal : {"source-added", "source-removed", "source-enabled",
                                   "source-disabled", "source-changed"})
            g_signal_connect(registry, signal, G_CALLBACK(onSources), this);
        sourcesChanged = true;
        return true;
    }

    void close(Calendar& calendar)
    {
        stopView(calendar);
        if (calendar.client) {
            g_signal_handlers_disconnect_by_data(calendar.client, this);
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
            static_cast<Worker*>(data)->tellChanged();
        };
        for (const char* signal : {"objects-added", "objects-modified", "objects-removed"})
            g_signal_connect(view, signal, G_CALLBACK(onObjects), this);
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
        g_signal_handlers_disconnect_by_data(calendar.view, this);
        e_cal_client_view_stop(calendar.view, nullptr);
        g_object_unref(calendar.view);
        calendar.view = nullptr;
    }

    // Opens the enabled calendars not open yet and closes those gone; false when none of them
    // could be opened.
    bool syncCalendars()
    {
        bool any = false, failed = false;
        for (auto it = calendars.begin(); it != calendars.end();) {
            if (it->second.died) {
                close(it->second);
                it = calendars.erase(it);
            } else {
                ++it;
            }
        }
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
                auto* self = static_cast<Worker*>(data);
                for (auto& [uid, calendar] : self->calendars) {
                    if (E_CLIENT(calendar.client) == died)
                        calendar.died = true;
                }
                self->tellChanged();
            };
            g_signal_connect(client, "backend-died", G_CALLBACK(onDied), this);
            if (watching)
                startView(calendar);
            open.emplace(uid, calendar);
            any = true;
        }
        g_list_free_full(sources, g_object_unref);
        for (auto& [uid, calendar] : calendars)
            close(calendar);
        calendars = std::move(open);
        sourcesChanged = false;
        return any || !failed;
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
        if (on && (!ensureRegistry() || (sourcesChanged && !syncCalendars())))
            return;
        for (auto& [uid, calendar] : calendars) {
            if (on)
                startView(calendar);
            else
                stopView(calendar);
        }
    }

    EdsCalendarEvents& owner;
    GMainContext* context;
    GMainLoop* loop;
    GCancellable* cancellable;
    std::thread thread;
    ESourceRegistry* registry = nullptr;
    ICalTimezone* zone = nullptr;
    std::map<std::string, Calendar> calendars;
    bool watching = false;
    bool sourcesChanged = true;
};

EdsCalendarEvents::EdsCalendarEvents(QObject* parent)
    : CalendarEvents(parent), m_worker(std::make_unique<Worker>(*this))
{
}

EdsCalendarEvents::~EdsCalendarEvents() = default;

void EdsCalendarEvents::read(const QDateTime& from, const QDateTime& to, QObject* context,
                             Reply reply)
{
    // Made and read on this thread only; the worker just carries it.
    struct Pending {
        QPointer<QObject> context;
        Reply reply;
    };
    auto pending = std::make_shared<Pending>(Pending{context, std::move(reply)});
    Worker* worker = m_worker.get();
    const qint64 start = from.toSecsSinceEpoch(), end = to.toSecsSinceEpoch();
    worker->post([worker, pending, start, end] {
        auto events = worker->read(start, end);
        QMetaObject::invokeMethod(
            &worker->owner,
            [pending, events = std::move(events)] {
                if (pending->context)
                    pending->reply(events);
            },
            Qt::QueuedConnection);
    });
}

void EdsCalendarEvents::watch(bool on)
{
    Worker* worker = m_worker.get();
    worker->post([worker, on] { worker->setWatching(on); });
}
