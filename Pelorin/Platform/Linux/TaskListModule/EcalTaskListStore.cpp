/*
 * Reads, completes and adds tasks in the calendar service's task lists, and reports when they
 * change. One registry connection names the enabled lists, each list gets a client that is kept by
 * list uid, and while watching is on a client also gets a view whose signals lead to the change
 * callback. connectAll brings the kept clients in line with the registry before a read. Calls into
 * the service block, and they share the registry, clients and views without a lock, so they must
 * not overlap. Views are let go before their clients, and clients before the registry.
 */
#include "Pelorin/Platform/Linux/TaskListModule/EcalTaskListStore.h"

#include "Pelorin/Platform/Log.h"

#include <QSet>
#include <QTimeZone>

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

PELORIN_LOGGING_CATEGORY(lcTaskLists, "TaskLists")

using Outcome = TaskLists::Outcome;
using Task = TaskLists::Task;

namespace {

// Lists looked at and tasks taken, at most, and the longest title kept.
constexpr int listLimit = 64;
// Counted over all lists together, not for each one.
constexpr int taskLimit = 2000;
// In UTF-16 units; cuts titles both when read and when added.
constexpr int titleLimit = 500;

// A task's id: its list and its own uid, apart.
const QChar idSeparator = u'\n';

// Turns the library's UTF-8 into a QString; null gives an empty string.
QString text(const gchar* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// Frees the error and sets the pointer to null, so the same variable can go into the next call.
// Nothing happens when no error was set.
void clear(GError*& error)
{
    g_clear_error(&error);
}

} // namespace

// Connects to nothing yet; the first call that needs the registry makes it.
EcalTaskListStore::EcalTaskListStore(std::function<void()> changed) : m_changed(std::move(changed)) {}

EcalTaskListStore::~EcalTaskListStore()
{
    dropViews();
    for (ECalClient* client : std::as_const(m_clients))
        g_object_unref(client);
    if (m_registry) {
        // The handlers carry this object as their data, and the registry may live on if others
        // hold it, so they must go before the reference does.
        g_signal_handlers_disconnect_matched(m_registry, G_SIGNAL_MATCH_DATA, 0, 0, nullptr,
                                             nullptr, this);
        g_object_unref(m_registry);
    }
}

// Takes three pointers to fit the view signals, which pass the view, the objects and the data;
// only the data is used.
void EcalTaskListStore::onChange(void*, void*, void* data)
{
    // Runs on the main loop, which iterates the default main context the views were made in.
    auto* store = static_cast<EcalTaskListStore*>(data);
    if (store->m_changed)
        store->m_changed();
}

// Only reports the change. The clients are brought up to date by the next connectAll.
void EcalTaskListStore::onSourceChange(ESourceRegistry*, ESource*, void* data)
{
    onChange(nullptr, nullptr, data);
}

// Makes the registry once and keeps it. After a failure m_registry stays null, so the next call
// tries again.
bool EcalTaskListStore::ensureRegistry()
{
    if (m_registry)
        return true;
    GError* error = nullptr;
    m_registry = e_source_registry_new_sync(nullptr, &error);
    if (!m_registry) {
        qCInfo(lcTaskLists) << "No calendar service:" << (error ? error->message : "");
        clear(error);
        return false;
    }
    for (const char* signal : {"source-added", "source-removed", "source-enabled", "source-disabled"})
        g_signal_connect(m_registry, signal, G_CALLBACK(&EcalTaskListStore::onSourceChange), this);
    return true;
}

// Gives the kept client of a list, or connects one. The pointer is borrowed: m_clients holds the
// reference, and connectAll drops it once the list is no longer enabled. A failed connect isn't
// remembered, so the list is tried again next time.
ECalClient* EcalTaskListStore::clientFor(ESource* source)
{
    const QString uid = text(e_source_get_uid(source));
    if (ECalClient* client = m_clients.value(uid))
        return client;
    GError* error = nullptr;
    // Waits for the backend to come online however long it takes: a bounded wait here counts
    // per connect, and 0 never connects at all.
    EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_TASKS,
                                                guint32(-1), nullptr, &error);
    if (!client) {
        qCInfo(lcTaskLists) << "A task list didn't connect:" << (error ? error->message : "");
        clear(error);
        return nullptr;
    }
    m_clients.insert(uid, E_CAL_CLIENT(client));
    // A list that turns up while watching is on has to be followed from here, as setWatching has
    // already gone through the clients it knew.
    if (m_watching)
        follow(uid, E_CAL_CLIENT(client));
    return E_CAL_CLIENT(client);
}

void EcalTaskListStore::follow(const QString& uid, ECalClient* client)
{
    // One view for each list, so following twice doesn't report each change twice.
    if (m_views.contains(uid))
        return;
    GError* error = nullptr;
    ECalClientView* view = nullptr;
    // "#t" is the query that matches everything. Without a view nothing is stored, so a later
    // setWatching(true) tries this list again.
    if (!e_cal_client_get_view_sync(client, "#t", &view, nullptr, &error)) {
        qCInfo(lcTaskLists) << "A task list can't be followed:" << (error ? error->message : "");
        clear(error);
        return;
    }
    // Only changes: the tasks already there are read anyway.
    e_cal_client_view_set_flags(view, E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
    // Connected before the view starts, so that no early change is missed.
    for (const char* signal : {"objects-added", "objects-modified", "objects-removed"})
        g_signal_connect(view, signal, G_CALLBACK(&EcalTaskListStore::onChange), this);
    e_cal_client_view_start(view, &error);
    if (error) {
        qCInfo(lcTaskLists) << "A task list can't be followed:" << error->message;
        clear(error);
    }
    m_views.insert(uid, view);
}

// Disconnects first, so that stopping the view can't call back into this object. The caller takes
// the view out of m_views, as the pointer may be dead afterwards.
void EcalTaskListStore::stopFollowing(ECalClientView* view)
{
    g_signal_handlers_disconnect_matched(view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    e_cal_client_view_stop(view, nullptr);
    g_object_unref(view);
}

// Ends the watching but leaves the clients connected for reads and edits.
void EcalTaskListStore::dropViews()
{
    for (ECalClientView* view : std::as_const(m_views))
        stopFollowing(view);
    m_views.clear();
}

// The enabled task lists' clients by list uid; lists gone or disabled are let go. None when the
// service doesn't answer.
std::optional<QList<EcalTaskListStore::List>> EcalTaskListStore::connectAll()
{
    if (!ensureRegistry())
        return std::nullopt;
    GList* sources = e_source_registry_list_enabled(m_registry, E_SOURCE_EXTENSION_TASK_LIST);
    QList<List> connected;
    QSet<QString> enabled;
    int tried = 0;
    // The limit counts lists tried, not lists connected, so lists that fail use it up too.
    for (GList* node = sources; node && tried < listLimit; node = node->next, ++tried) {
        ESource* source = E_SOURCE(node->data);
        const QString uid = text(e_source_get_uid(source));
        // Noted before the connect, so the clean-up below goes by what is enabled and not by what
        // answered.
        enabled.insert(uid);
        if (ECalClient* client = clientFor(source))
            connected.append({uid, colorOf(source), client});
    }
    // With three lists enabled and none connected this is true; with no list enabled it is false,
    // and the result is an empty list rather than none.
    const bool none = tried > 0 && connected.isEmpty();
    // Frees the list and the reference it holds on each source, so no source may be used after
    // this.
    g_list_free_full(sources, g_object_unref);
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        if (enabled.contains(it.key())) {
            ++it;
            continue;
        }
        // The view goes before the client it was made from; take gives null for a list that isn't
        // followed.
        if (ECalClientView* view = m_views.take(it.key()))
            stopFollowing(view);
        g_object_unref(it.value());
        it = m_clients.erase(it);
    }
    // Lists there are, and not one of them answers: the calendar part of the service is gone.
    if (none)
        return std::nullopt;
    return connected;
}

// Gives the due time in local time, or nothing when there is none or it can't be read. hasTime
// tells a due time from a due day, and is true only along with a result.
std::optional<QDateTime> EcalTaskListStore::dueOf(ECalClient* client, ECalComponent* comp, bool& hasTime)
{
    hasTime = false;
    ECalComponentDateTime* due = e_cal_component_get_due(comp);
    if (!due)
        return std::nullopt;
    std::optional<QDateTime> result;
    ICalTime* value = e_cal_component_datetime_get_value(due);
    // A due property can be there and still hold no usable time, so both checks come before its
    // fields are read.
    if (value && !i_cal_time_is_null_time(value) && i_cal_time_is_valid_time(value)) {
        const QDate date(i_cal_time_get_year(value), i_cal_time_get_month(value),
                         i_cal_time_get_day(value));
        if (i_cal_time_is_date(value)) {
            // A day, no time: the start of that day here.
            if (date.isValid())
                result = date.startOfDay();
        } else {
            hasTime = true;
            const QTime time(i_cal_time_get_hour(value), i_cal_time_get_minute(value),
                             i_cal_time_get_second(value));
            const QString tzid = text(e_cal_component_datetime_get_tzid(due));
            if (i_cal_time_is_utc(value) || tzid == QLatin1String("UTC")) {
                // For a user two hours ahead of UTC, 14:30 UTC comes out as 16:30.
                result = QDateTime(date, time, QTimeZone::utc()).toLocalTime();
            } else if (!tzid.isEmpty()) {
                ICalTimezone* zone = nullptr;
                GError* error = nullptr;
                // The zone id means what the service says it means, so it is asked first. Failing
                // that, the id is tried as a system zone name, and at last the time is taken as
                // local.
                if (e_cal_client_get_timezone_sync(client, tzid.toUtf8().constData(), &zone,
                                                   nullptr, &error) && zone) {
                    result = QDateTime::fromSecsSinceEpoch(
                        qint64(i_cal_time_as_timet_with_zone(value, zone)));
                } else {
                    clear(error);
                    const QTimeZone named(tzid.toUtf8());
                    result = named.isValid() ? QDateTime(date, time, named).toLocalTime()
                                             : QDateTime(date, time);
                }
            } else {
                // Floating: that time wherever the user is.
                result = QDateTime(date, time);
            }
            if (result && !result->isValid())
                result.reset();
        }
    }
    // `value` belongs to `due`, so this waits until the last use of either.
    e_cal_component_datetime_free(due);
    // hasTime was set before the conversion, which may have failed since.
    if (!result)
        hasTime = false;
    return result;
}

std::optional<QColor> EcalTaskListStore::colorOf(ESource* source)
{
    // Checked first because asking a source for an extension it lacks would create it.
    if (!e_source_has_extension(source, E_SOURCE_EXTENSION_TASK_LIST))
        return std::nullopt;
    auto* list = E_SOURCE_SELECTABLE(e_source_get_extension(source, E_SOURCE_EXTENSION_TASK_LIST));
    // The text comes from the list's settings, so only its first 32 characters are parsed; a
    // missing or unreadable colour gives an invalid QColor and so no colour.
    const QColor color(text(e_source_selectable_get_color(list)).left(32));
    return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
}

std::optional<QList<Task>> EcalTaskListStore::readAll()
{
    const auto connected = connectAll();
    if (!connected)
        return std::nullopt;
    QList<Task> tasks;
    for (const List& list : *connected) {
        ECalClient* client = list.client;
        GSList* comps = nullptr;
        GError* error = nullptr;
        // A list that fails here leaves `comps` null and adds no tasks, while the other lists are
        // still read.
        if (!e_cal_client_get_object_list_as_comps_sync(client, "#t", &comps, nullptr, &error)) {
            qCInfo(lcTaskLists) << "A task list didn't answer:" << (error ? error->message : "");
            clear(error);
        }
        for (GSList* node = comps; node && tasks.size() < taskLimit; node = node->next) {
            ECalComponent* comp = E_CAL_COMPONENT(node->data);
            // Only completed tasks are left out; one in any other state, or with no status, is
            // kept.
            if (e_cal_component_get_vtype(comp) != E_CAL_COMPONENT_TODO
                || e_cal_component_get_status(comp) == I_CAL_STATUS_COMPLETED)
                continue;
            ICalComponent* ical = e_cal_component_get_icalcomponent(comp);
            Task task;
            // complete() takes this id apart again: list "work" and task "42" make "work", a line
            // break, "42".
            task.id = list.uid + idSeparator + text(i_cal_component_get_uid(ical));
            task.title = text(i_cal_component_get_summary(ical)).left(titleLimit);
            task.due = dueOf(client, comp, task.hasTime);
            task.listColor = list.color;
            tasks.append(task);
        }
        e_util_free_nullable_object_slist(comps);
    }
    return tasks;
}

// The client of the list a task id names and the task's uid; no client when that list isn't
// enabled (any more).
ECalClient* EcalTaskListStore::locate(const QString& id, QByteArray& uid)
{
    // Splits at the first separator. A result of -1 means there is none and 0 means an empty list
    // uid; neither names a list.
    const qsizetype split = id.indexOf(idSeparator);
    if (split <= 0)
        return nullptr;
    const QString list = id.left(split);
    uid = id.mid(split + 1).toUtf8();
    // A list already connected costs no round trip; otherwise all lists are connected once and
    // looked up again.
    if (!m_clients.contains(list) && !connectAll())
        return nullptr;
    return m_clients.value(list);
}

// Fetches the task afresh, marks it completed and writes it back, so fields changed elsewhere
// since the last read are kept.
Outcome EcalTaskListStore::complete(const QString& id)
{
    if (!ensureRegistry())
        return Outcome::failed;
    QByteArray uid;
    ECalClient* client = locate(id, uid);
    if (!client || uid.isEmpty())
        return Outcome::missing;
    ICalComponent* ical = nullptr;
    GError* error = nullptr;
    if (!e_cal_client_get_object_sync(client, uid.constData(), nullptr, &ical, nullptr, &error)) {
        // A task deleted meanwhile is told apart from a service that failed.
        const bool missing = g_error_matches(error, E_CAL_CLIENT_ERROR,
                                             E_CAL_CLIENT_ERROR_OBJECT_NOT_FOUND);
        clear(error);
        return missing ? Outcome::missing : Outcome::failed;
    }
    ECalComponent* comp = e_cal_component_new_from_icalcomponent(ical); // takes `ical`
    if (!comp)
        return Outcome::failed;
    // Status, completion time and percentage are set together, so that programs that look at any
    // one of them agree.
    e_cal_component_set_status(comp, I_CAL_STATUS_COMPLETED);
    ICalTime* now = i_cal_time_new_current_with_zone(i_cal_timezone_get_utc_timezone());
    e_cal_component_set_completed(comp, now);
    g_object_unref(now);
    e_cal_component_set_percent_complete(comp, 100);
    // E_CAL_OBJ_MOD_ALL applies the change to the whole series when the task repeats.
    const bool saved = e_cal_client_modify_object_sync(
        client, e_cal_component_get_icalcomponent(comp), E_CAL_OBJ_MOD_ALL,
        E_CAL_OPERATION_FLAG_NONE, nullptr, &error);
    if (!saved) {
        qCInfo(lcTaskLists) << "A task wasn't saved:" << (error ? error->message : "");
        clear(error);
    }
    g_object_unref(comp);
    return saved ? Outcome::done : Outcome::failed;
}

// Adds an open task, due on a day, to the default task list. The outcome is `missing` when there
// is no such list, it is disabled, or it doesn't connect.
Outcome EcalTaskListStore::add(const QString& title, QDate due)
{
    if (!ensureRegistry())
        return Outcome::failed;
    ESource* source = e_source_registry_ref_default_task_list(m_registry);
    if (!source)
        return Outcome::missing;
    ECalClient* client = e_source_get_enabled(source) ? clientFor(source) : nullptr;
    // The client is kept in m_clients, so the source can go now.
    g_object_unref(source);
    if (!client)
        return Outcome::missing;

    ECalComponent* comp = e_cal_component_new();
    e_cal_component_set_new_vtype(comp, E_CAL_COMPONENT_TODO);
    gchar* uid = e_util_generate_uid();
    e_cal_component_set_uid(comp, uid);
    g_free(uid);
    ECalComponentText* summary =
        e_cal_component_text_new(title.left(titleLimit).toUtf8().constData(), nullptr);
    // The component takes its own copy, so the text is freed right after.
    e_cal_component_set_summary(comp, summary);
    e_cal_component_text_free(summary);
    ICalTime* day = i_cal_time_new_null_time();
    i_cal_time_set_date(day, due.year(), due.month(), due.day());
    // Marks the value as a day without a time, which dueOf reads back with hasTime false.
    i_cal_time_set_is_date(day, TRUE);
    // Takes over `day`, which must not be freed here.
    ECalComponentDateTime* dueTime = e_cal_component_datetime_new_take(day, nullptr);
    e_cal_component_set_due(comp, dueTime);
    e_cal_component_datetime_free(dueTime);
    ICalTime* now = i_cal_time_new_current_with_zone(i_cal_timezone_get_utc_timezone());
    // One instant for all three stamps, in UTC.
    e_cal_component_set_created(comp, now);
    e_cal_component_set_last_modified(comp, now);
    e_cal_component_set_dtstamp(comp, now);
    g_object_unref(now);

    GError* error = nullptr;
    const bool saved = e_cal_client_create_object_sync(
        client, e_cal_component_get_icalcomponent(comp), E_CAL_OPERATION_FLAG_NONE, nullptr,
        nullptr, &error);
    if (!saved) {
        qCInfo(lcTaskLists) << "A task wasn't added:" << (error ? error->message : "");
        clear(error);
    }
    g_object_unref(comp);
    return saved ? Outcome::done : Outcome::failed;
}

void EcalTaskListStore::setWatching(bool on)
{
    // Set before connectAll, so that clientFor follows the lists it newly connects. It stays set
    // if the service doesn't answer, and lists that connect later are then followed as well.
    m_watching = on;
    if (!on) {
        dropViews();
        return;
    }
    if (connectAll()) {
        // Covers the clients connected before watching began; follow skips those that already have
        // a view.
        for (auto it = m_clients.cbegin(); it != m_clients.cend(); ++it)
            follow(it.key(), it.value());
    }
}
