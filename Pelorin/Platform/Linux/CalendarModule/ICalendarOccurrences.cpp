/*
 * Turns iCalendar text into a flat list of occurrences within one window. add() parses a text and
 * passes its events to take(), which files them by UID as one main part plus changed occurrences;
 * occurrences() later runs expand() on each UID, where moment() and seconds() turn written times
 * into seconds since 1970. The parsed components are owned here until destruction, because spans
 * and zones point into them. Add every text before asking for occurrences: a change replaces its
 * original only if already filed, and zone() remembers its answers, failed ones included.
 */
#include "Pelorin/Platform/Linux/CalendarModule/ICalendarOccurrences.h"

#include <libical/ical.h>

#include <algorithm>
#include <utility>

namespace {

constexpr qint64 day = 24 * 60 * 60;

// A property that is absent comes back from libical as null and becomes an empty string here.
QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// States without a case of their own read as NEEDS-ACTION, the default iCalendar gives a missing
// PARTSTAT; expand() uses the same word when the parameter is absent.
QString partStatName(icalparameter_partstat status)
{
    switch (status) {
    case ICAL_PARTSTAT_ACCEPTED:
        return QStringLiteral("ACCEPTED");
    case ICAL_PARTSTAT_DECLINED:
        return QStringLiteral("DECLINED");
    case ICAL_PARTSTAT_TENTATIVE:
        return QStringLiteral("TENTATIVE");
    case ICAL_PARTSTAT_DELEGATED:
        return QStringLiteral("DELEGATED");
    default:
        return QStringLiteral("NEEDS-ACTION");
    }
}

// A missing STATUS gives an empty string, which keeps "not stated" distinct from CONFIRMED.
QString statusName(icalproperty_status status)
{
    switch (status) {
    case ICAL_STATUS_CANCELLED:
        return QStringLiteral("CANCELLED");
    case ICAL_STATUS_TENTATIVE:
        return QStringLiteral("TENTATIVE");
    case ICAL_STATUS_CONFIRMED:
        return QStringLiteral("CONFIRMED");
    default:
        return QString();
    }
}

// The bytes are copied, so the result outlives the component, which take() may free. Empty means
// the component can't be matched with others.
QByteArray uidOf(icalcomponent* component)
{
    const char* uid = icalcomponent_get_uid(component);
    return uid ? QByteArray(uid) : QByteArray();
}

bool repeats(icalcomponent* component)
{
    return icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY)
        || icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY);
}

bool isChange(icalcomponent* component)
{
    return icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

// Compares the dates as written, without converting between zones.
bool sameDate(const icaltimetype& a, const icaltimetype& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

} // namespace

// Owns its components; the destructor frees them. `main` stays null when only changed occurrences
// were added, and expand() then yields just those.
struct ICalendarOccurrences::Event {
    QByteArray uid;
    icalcomponent* main = nullptr; // the event, or for a repeating one its rules
    QList<icalcomponent*> changes; // occurrences changed or moved, by RECURRENCE-ID
};

// `valid` has to be checked before `second`, since 0 is also a real time, the start of 1970.
struct ICalendarOccurrences::Moment {
    icaltimetype time = icaltime_null_time();
    icaltimezone* zone = nullptr; // null for a date
    qint64 second = 0;
    bool valid = false;
};

// `component` is borrowed from the Event: the main part for an occurrence made by a rule, the
// change's own part for a changed one. The title, attendees and other fields are read from it.
struct ICalendarOccurrences::Span {
    icaltimetype local; // the start as written, in the event's zone
    qint64 start = 0;
    qint64 end = 0;
    bool isAllDay = false;
    icalcomponent* component = nullptr;
};

ICalendarOccurrences::ICalendarOccurrences(qint64 from, qint64 to, const QByteArray& systemZone,
                                           ZoneLookup lookup)
    : m_from(from),
      m_to(to),
      m_lookup(std::move(lookup)),
      m_zones(icalcomponent_new(ICAL_VCALENDAR_COMPONENT))
{
    if (!systemZone.isEmpty())
        m_systemZone = icaltimezone_get_builtin_timezone(systemZone.constData());
    // From here on m_systemZone is never null, which seconds() and moment() rely on as their last
    // resort. Built-in zones belong to libical and are not freed by the destructor.
    if (!m_systemZone)
        m_systemZone = icaltimezone_get_utc_timezone();
}

ICalendarOccurrences::~ICalendarOccurrences()
{
    for (const Event& event : std::as_const(m_events)) {
        if (event.main)
            icalcomponent_free(event.main);
        for (icalcomponent* change : event.changes)
            icalcomponent_free(change);
    }
    // Frees the zone definitions along with their container, so the zones in m_zoneByID that came
    // from it end here too.
    icalcomponent_free(m_zones);
}

void ICalendarOccurrences::add(const QByteArray& text)
{
    if (text.size() > maxTextBytes || m_components >= maxComponents)
        return;
    icalcomponent* root = icalparser_parse_string(text.constData());
    if (!root)
        return;
    switch (icalcomponent_isa(root)) {
    case ICAL_VEVENT_COMPONENT:
        take(root);
        return;
    case ICAL_VCALENDAR_COMPONENT:
        break;
    default:
        icalcomponent_free(root);
        return;
    }
    // The zones first: the events name them.
    QList<icalcomponent*> parts;
    // The parts are listed before any is removed, because removing one while libical walks the
    // same component would disturb the walk.
    for (icalcomponent* part = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); part;
         part = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT))
        parts.append(part);
    for (icalcomponent* part : std::as_const(parts)) {
        const icalcomponent_kind kind = icalcomponent_isa(part);
        if (kind != ICAL_VTIMEZONE_COMPONENT && kind != ICAL_VEVENT_COMPONENT)
            continue;
        // Detached parts no longer belong to the root, so freeing the root below leaves them
        // alone; each is then filed or freed on its own.
        icalcomponent_remove_component(root, part);
        if (kind == ICAL_VEVENT_COMPONENT) {
            take(part);
            continue;
        }
        icalproperty* id = icalcomponent_get_first_property(part, ICAL_TZID_PROPERTY);
        const char* tzid = id ? icalproperty_get_tzid(id) : nullptr;
        // The first definition of a TZID stands; a later one, or one without a TZID, is freed.
        if (tzid && !icalcomponent_get_timezone(m_zones, tzid))
            icalcomponent_add_component(m_zones, part);
        else
            icalcomponent_free(part);
    }
    icalcomponent_free(root);
}

// Takes ownership: the component is either filed in m_events or freed here, so callers must not
// touch it afterwards. No time zone is resolved yet, so zones may still arrive after the events
// that name them.
void ICalendarOccurrences::take(icalcomponent* component)
{
    const QByteArray uid = uidOf(component);
    // UID "a" gives "a\n" for the main part and "a\n20240105T090000Z" for the change of that
    // occurrence, so the two don't count as duplicates.
    QByteArray key = uid + '\n';
    if (icalproperty* changed =
            icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY))
        key += icaltime_as_ical_string(icalproperty_get_recurrenceid(changed));
    // The limit is checked again because a single calendar can hold many events. Components
    // without a UID are never treated as duplicates, as nothing shows that two of them are the
    // same event.
    if (m_components >= maxComponents || (!uid.isEmpty() && m_seen.contains(key))) {
        icalcomponent_free(component);
        return;
    }
    ++m_components;
    m_seen.insert(key);
    // Without a UID the index stays -1, so the component gets an Event of its own and isn't
    // entered in m_eventByUID.
    qsizetype index = uid.isEmpty() ? -1 : m_eventByUID.value(uid, -1);
    if (index < 0) {
        index = m_events.size();
        m_events.append(Event{uid, nullptr, {}});
        if (!uid.isEmpty())
            m_eventByUID.insert(uid, index);
    }
    // The reference is taken only after the append above, which may move the list's elements.
    Event& event = m_events[index];
    if (isChange(component))
        event.changes.append(component);
    else if (!event.main)
        event.main = component;
    else
        icalcomponent_free(component); // a second main part of the same UID: the first stands
}

// Events without a UID are left out, as there is nothing to ask for them by. A UID with only
// changes is included, since its main part is still to come.
QList<QByteArray> ICalendarOccurrences::repeatingUIDs() const
{
    QList<QByteArray> uids;
    for (const Event& event : m_events) {
        if (!event.uid.isEmpty()
            && (!event.changes.isEmpty() || (event.main && repeats(event.main))))
            uids.append(event.uid);
    }
    return uids;
}

// Tries the zones from the texts first, then libical's built-in ones by TZID and by location, and
// the lookup last. Null means unknown; moment() then uses the system's zone.
icaltimezone* ICalendarOccurrences::zone(const char* tzid)
{
    if (!tzid || !*tzid)
        return nullptr;
    const QByteArray id(tzid);
    // A stored null is returned as well, so an unknown TZID is put to the lookup only once.
    if (auto found = m_zoneByID.constFind(id); found != m_zoneByID.constEnd())
        return found.value();
    icaltimezone* zone = icalcomponent_get_timezone(m_zones, tzid);
    if (!zone)
        zone = icaltimezone_get_builtin_timezone_from_tzid(tzid);
    if (!zone)
        zone = icaltimezone_get_builtin_timezone(tzid);
    if (!zone && m_lookup) {
        const QByteArray found = m_lookup(id);
        icalcomponent* definition = found.size() <= maxTextBytes && !found.isEmpty()
            ? icalparser_parse_string(found.constData())
            : nullptr;
        if (definition && icalcomponent_isa(definition) == ICAL_VTIMEZONE_COMPONENT) {
            // Filed under the name asked for, whatever it calls itself.
            if (icalproperty* own =
                    icalcomponent_get_first_property(definition, ICAL_TZID_PROPERTY))
                icalproperty_set_tzid(own, tzid);
            // The search on the next line goes by TZID, so it finds this definition only under the
            // name set above. m_zones owns it from now on.
            icalcomponent_add_component(m_zones, definition);
            zone = icalcomponent_get_timezone(m_zones, tzid);
        } else if (definition) {
            icalcomponent_free(definition);
        }
    }
    m_zoneByID.insert(id, zone);
    return zone;
}

// The zone passed in is ignored for a date. With Europe/Berlin as the system's zone, the date
// 20240105 gives 2024-01-04 23:00 UTC.
qint64 ICalendarOccurrences::seconds(const icaltimetype& time, icaltimezone* zone) const
{
    icaltimetype at = time;
    if (at.is_date) {
        // A date starts at midnight where the user is.
        at.is_date = 0;
        at.hour = at.minute = at.second = 0;
        at.zone = nullptr;
        return qint64(icaltime_as_timet_with_zone(at, m_systemZone));
    }
    // Without a zone, a time marked as UTC is read as UTC and any other in the system's zone.
    if (!zone)
        zone = icaltime_is_utc(at) ? icaltimezone_get_utc_timezone() : m_systemZone;
    at.zone = nullptr;
    return qint64(icaltime_as_timet_with_zone(at, zone));
}

// A UTC time ignores any TZID, a date gets no zone, and other times take their TZID's zone or else
// the system's. A null or malformed time comes back with `valid` false.
ICalendarOccurrences::Moment ICalendarOccurrences::moment(icalproperty* property,
                                                          const icaltimetype& time)
{
    Moment moment;
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return moment;
    moment.time = time;
    if (icaltime_is_utc(time)) {
        moment.zone = icaltimezone_get_utc_timezone();
    } else if (!time.is_date) {
        if (icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER))
            moment.zone = zone(icalparameter_get_tzid(tzid));
        if (!moment.zone)
            moment.zone = m_systemZone;
    }
    moment.second = seconds(time, moment.zone);
    moment.valid = true;
    return moment;
}

// The end comes from DTEND, else from DURATION, else it is one day for a date and the start itself
// for a time. False means there is no usable DTSTART, and `span` is then untouched.
bool ICalendarOccurrences::single(icalcomponent* component, Span& span)
{
    icalproperty* start = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
    const Moment begins = start ? moment(start, icalproperty_get_dtstart(start)) : Moment();
    if (!begins.valid)
        return false;
    span.local = begins.time;
    span.start = begins.second;
    span.isAllDay = begins.time.is_date;
    span.component = component;
    span.end = span.start;
    if (icalproperty* end = icalcomponent_get_first_property(component, ICAL_DTEND_PROPERTY)) {
        const Moment ends = moment(end, icalproperty_get_dtend(end));
        if (ends.valid)
            span.end = ends.second;
    } else if (icalproperty* duration =
                   icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY)) {
        span.end = span.start + icaldurationtype_as_int(icalproperty_get_duration(duration));
    } else if (span.isAllDay) {
        span.end = span.start + day;
    }
    // An end before the start becomes an event of zero length: 09:00 to 08:00 is kept as 09:00 to
    // 09:00.
    span.end = std::max(span.end, span.start);
    return true;
}

// The second condition keeps events of zero length at the window's first second. For the window
// [100, 200), 50 to 100 is out, 100 to 100 is in and 200 to 250 is out.
bool ICalendarOccurrences::overlaps(qint64 start, qint64 end) const
{
    return start < m_to && (end > m_from || start >= m_from);
}

// Works in a fixed order: gather the first occurrence, those of the rules and the extra dates,
// take out the excluded and replaced ones, then add the changed ones, sort, and copy what overlaps
// the window.
void ICalendarOccurrences::expand(const Event& event, QList<CalendarEvents::Event>& out)
{
    QList<Span> spans;
    Span first;
    if (event.main && single(event.main, first)) {
        icalproperty* startProperty =
            icalcomponent_get_first_property(event.main, ICAL_DTSTART_PROPERTY);
        const Moment start = moment(startProperty, icalproperty_get_dtstart(startProperty));
        // Occurrences keep the first one's length: in days for dates, in seconds otherwise.
        const qint64 length = first.end - first.start;
        // Rounds to the nearest day because a clock change makes a day shorter or longer. Three
        // days with a lost hour are 255600 seconds; plain division would give 2, adding half a day
        // first gives 3.
        const int days = int((length + day / 2) / day);
        const auto occurrence = [&](const icaltimetype& local, icaltimezone* zone) {
            Span span = first;
            span.local = local;
            span.start = seconds(local, zone);
            if (first.isAllDay) {
                icaltimetype last = local;
                // Counting calendar days puts the end at midnight even when the clocks change in
                // between.
                icaltime_adjust(&last, days, 0, 0, 0);
                span.end = seconds(last, zone);
            } else {
                span.end = span.start + length;
            }
            return span;
        };
        // Start seconds found so far. A rule usually yields the first occurrence again, and rules
        // and extra dates can coincide; each start is kept once.
        QSet<qint64> starts{first.start};
        spans.append(first);
        for (icalproperty* rule = icalcomponent_get_first_property(event.main, ICAL_RRULE_PROPERTY);
             rule; rule = icalcomponent_get_next_property(event.main, ICAL_RRULE_PROPERTY)) {
            // A Moment keeps time and zone apart, while the iterator takes them as one value.
            icaltimetype from = start.time;
            from.zone = start.zone;
            const icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
            icalrecur_iterator* steps = icalrecur_iterator_new(recurrence, from);
            if (!steps)
                continue;
            // A rule without a count may start a little before the window instead of at the
            // first occurrence, years ago perhaps.
            const qint64 skipTo = m_from - length - day;
            // A rule with a count has to run from its first occurrence, or the count would be off.
            // Subtracting the length keeps occurrences that begin before the window and reach into
            // it: for a window from day 1000 and a length of two hours, the start is day 998 at
            // 22:00.
            if (recurrence.count == 0 && skipTo > first.start) {
                icaltimetype later = icaltime_from_timet_with_zone(
                    time_t(skipTo), start.time.is_date, start.zone ? start.zone : m_systemZone);
                later.zone = start.zone;
                icalrecur_iterator_set_start(steps, later);
            }
            for (int step = 0; step < maxSteps; ++step) {
                icaltimetype next = icalrecur_iterator_next(steps);
                if (icaltime_is_null_time(next))
                    break;
                next.is_date = start.time.is_date;
                const Span span = occurrence(next, start.zone);
                // The iterator goes forward in time, so nothing after this occurrence can fall in
                // the window. This is also what ends a rule without a count or an end date.
                if (span.start >= m_to)
                    break;
                if (span.end < m_from || starts.contains(span.start))
                    continue;
                starts.insert(span.start);
                spans.append(span);
            }
            icalrecur_iterator_free(steps);
        }
        for (icalproperty* date = icalcomponent_get_first_property(event.main, ICAL_RDATE_PROPERTY);
             date; date = icalcomponent_get_next_property(event.main, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype value = icalproperty_get_rdate(date);
            const bool isPeriod = !icaltime_is_null_time(value.period.start);
            // An extra date may be a plain time or a period. The period's own end or duration
            // replaces the usual length: 09:00 with PT30M lasts half an hour even if the event
            // normally takes one.
            const Moment at = moment(date, isPeriod ? value.period.start : value.time);
            if (!at.valid || starts.contains(at.second))
                continue;
            Span span = occurrence(at.time, at.zone);
            if (isPeriod && !icaltime_is_null_time(value.period.end))
                span.end = std::max(span.start, moment(date, value.period.end).second);
            else if (isPeriod && !icaldurationtype_is_null_duration(value.period.duration))
                span.end = span.start + icaldurationtype_as_int(value.period.duration);
            starts.insert(span.start);
            spans.append(span);
        }
        // Dates taken out, and the occurrences that changed, whose own parts stand for them.
        QList<Moment> gone;
        for (icalproperty* date =
                 icalcomponent_get_first_property(event.main, ICAL_EXDATE_PROPERTY);
             date; date = icalcomponent_get_next_property(event.main, ICAL_EXDATE_PROPERTY))
            gone.append(moment(date, icalproperty_get_exdate(date)));
        for (icalcomponent* change : event.changes) {
            icalproperty* id = icalcomponent_get_first_property(change, ICAL_RECURRENCEID_PROPERTY);
            gone.append(moment(id, icalproperty_get_recurrenceid(id)));
        }
        spans.erase(std::remove_if(spans.begin(), spans.end(),
                                   [&](const Span& span) {
                                       return std::any_of(
                                           gone.begin(), gone.end(), [&](const Moment& at) {
                                               if (!at.valid)
                                                   return false;
                                               // If either side is a date, the written dates
                                               // decide, so an excluded date 20240105 removes
                                               // whatever starts on that day. Otherwise the seconds
                                               // decide, so 08:00 UTC matches 09:00 in Berlin in
                                               // January.
                                               if (at.time.is_date || span.local.is_date)
                                                   return sameDate(at.time, span.local);
                                               return at.second == span.start;
                                           });
                                   }),
                    spans.end());
    }
    // Added after the removal above: a change that keeps its original time would otherwise be
    // removed by its own RECURRENCE-ID.
    for (icalcomponent* change : event.changes) {
        Span span;
        if (single(change, span))
            spans.append(span);
    }
    std::stable_sort(spans.begin(), spans.end(),
                     [](const Span& a, const Span& b) { return a.start < b.start; });

    for (const Span& span : std::as_const(spans)) {
        // First occurrences, extra dates and changes meet the window only here, so an occurrence
        // moved into it appears and one moved out is dropped.
        if (!overlaps(span.start, span.end))
            continue;
        // `out` is shared by all events, so this limit holds for the whole result, not for one
        // event.
        if (out.size() >= maxOccurrences)
            return;
        icalcomponent* component = span.component;
        CalendarEvents::Event found;
        // The fields come from the span's own component; a changed occurrence takes nothing from
        // the main part.
        found.uid = text(icalcomponent_get_uid(component));
        found.title = text(icalcomponent_get_summary(component));
        found.start = QDateTime::fromSecsSinceEpoch(span.start);
        found.end = QDateTime::fromSecsSinceEpoch(span.end);
        found.isAllDay = span.isAllDay;
        found.status = statusName(icalcomponent_get_status(component));
        for (icalproperty* attendee =
                 icalcomponent_get_first_property(component, ICAL_ATTENDEE_PROPERTY);
             attendee;
             attendee = icalcomponent_get_next_property(component, ICAL_ATTENDEE_PROPERTY)) {
            icalparameter* status =
                icalproperty_get_first_parameter(attendee, ICAL_PARTSTAT_PARAMETER);
            found.attendees.append({text(icalproperty_get_attendee(attendee)),
                                    status ? partStatName(icalparameter_get_partstat(status))
                                           : QStringLiteral("NEEDS-ACTION")});
        }
        if (icalproperty* url = icalcomponent_get_first_property(component, ICAL_URL_PROPERTY))
            found.url = text(icalproperty_get_url(url));
        found.location = text(icalcomponent_get_location(component));
        found.notes = text(icalcomponent_get_description(component));
        out.append(found);
    }
}

// Not const, because expanding can look up zones and store them. The events themselves stay as
// they are.
QList<CalendarEvents::Event> ICalendarOccurrences::occurrences()
{
    QList<CalendarEvents::Event> out;
    for (const Event& event : std::as_const(m_events)) {
        if (out.size() >= maxOccurrences)
            break;
        expand(event, out);
    }
    return out;
}
