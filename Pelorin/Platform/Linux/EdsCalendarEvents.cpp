/*
 * Reads calendar events from Evolution Data Server over the session bus and tells when they may
 * have changed. Calls to read and watch become jobs of one serial queue, and the worker's sources
 * and calendars are touched only there, so they need no lock. A read first refreshes the source
 * list if it is marked stale, then opens and closes calendars to match it, then queries each
 * calendar and passes the text to a reader from a loaded module. Signals go the other way: slots
 * mark in the shared notices what went stale, emit changed(), and a later job acts on the marks.
 */
#include "Pelorin/Platform/Linux/EdsCalendarEvents.h"

#include "Pelorin/Platform/Linux/CalendarTextReader.h"
#include "Pelorin/Platform/Linux/ModuleLoader.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QTimeZone>

#include <atomic>
#include <functional>
#include <map>
#include <utility>

PELORIN_LOGGING_CATEGORY(lcCalendar, "Calendar")

namespace {

const QString sourcesService = QStringLiteral("org.gnome.evolution.dataserver.Sources5");
const QString sourcesPath = QStringLiteral("/org/gnome/evolution/dataserver/SourceManager");
const QString sourceInterface = QStringLiteral("org.gnome.evolution.dataserver.Source");
const QString calendarsService = QStringLiteral("org.gnome.evolution.dataserver.Calendar8");
const QString factoryPath = QStringLiteral("/org/gnome/evolution/dataserver/CalendarFactory");
const QString factoryInterface = QStringLiteral("org.gnome.evolution.dataserver.CalendarFactory");
const QString calendarInterface = QStringLiteral("org.gnome.evolution.dataserver.Calendar");
const QString viewInterface = QStringLiteral("org.gnome.evolution.dataserver.CalendarView");
const QString objectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString moduleName = QStringLiteral("pelorin-calendar.so");

constexpr int callTimeout = 25000; // ms, as the service's own clients wait
// What is taken from the source registry: sources past the count, or whose description is
// larger, are left out.
constexpr int maxSources = 2000;
constexpr qsizetype maxSourceBytes = 256 * 1024;
constexpr int maxComponents = CalendarTextReader::maxComponents;
// Bounds the length of one query's text when repeating events are asked for by UID.
constexpr int uidsPerQuery = 100;
// Ends the walk in enabled() even if sources name each other as parents in a ring.
constexpr int maxAncestors = 16;

// A source's description: key-file groups of keys and values. Translated keys are left out.
using KeyFile = QHash<QString, QHash<QString, QString>>;

// Reads leniently: lines before the first group, lines without a key and comments are passed over.
// A group that appears twice is continued, and a repeated key takes its last value.
KeyFile parseKeyFile(const QString& data)
{
    KeyFile groups;
    QHash<QString, QString>* group = nullptr;
    for (QStringView line : QStringView(data).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // "[Calendar]" has 10 characters, so 8 are taken from position 1. The pointer into the
            // hash may go stale when another group is added, but that is also when it is replaced.
            group = &groups[line.mid(1, line.size() - 2).toString()];
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Covers a line without an equals sign (-1) as well as one that starts with it (0) and so
        // has no key.
        if (!group || equals <= 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        if (key.contains(QLatin1Char('[')))
            continue;
        QString value;
        const QStringView raw = line.mid(equals + 1).trimmed();
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // A backslash at the very end has nothing to escape and is kept as it is.
            if (raw[i] != QLatin1Char('\\') || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            // Steps over the backslash and its partner together. In the raw text a\\nb the first
            // pair gives one backslash and the n after it stays a letter, whereas a\nb gives a
            // line break.
            switch (raw[++i].unicode()) {
            case 's':
                value += QLatin1Char(' ');
                break;
            case 'n':
                value += QLatin1Char('\n');
                break;
            case 't':
                value += QLatin1Char('\t');
                break;
            default:
                value += raw[i];
            }
        }
        group->insert(key.toString(), value);
    }
    return groups;
}

// An iCalendar time in UTC, as the service's queries write it.
QString queryTime(qint64 seconds)
{
    // Second 0 becomes 19700101T000000Z. The quoted T and Z are literal letters, so the time has
    // to be in UTC for the Z to be true.
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// A string in the service's query language.
QString quoted(const QString& value)
{
    QString escaped = value;
    // Backslashes are doubled before quotes are escaped. The other way round, the backslash put in
    // front of a quote would be doubled too and the quote would end the string early.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

bool isGone(const QString& error)
{
    // These errors say that the service, the object or the connection no longer exists, so the
    // calendar has to be opened anew. Other failures, such as a timeout, are not among them and
    // leave the calendar open.
    return error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
        || error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
        || error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")
        || error == QLatin1String("org.freedesktop.DBus.Error.Disconnected");
}

} // namespace

// What the main thread learns from the service between jobs.
struct EdsCalendarEvents::Notices {
    // Starts true so that the first job asks the registry. Slots set it and the worker takes it
    // from the queue's thread, hence the atomic.
    std::atomic<bool> sourcesChanged{true};
    QMutex mutex;
    QSet<QString> gone; // bus names that lost their owner; under mutex
};

// The service's side: runs only in jobs of the queue, one at a time.
struct EdsCalendarEvents::Worker {
    struct Source {
        QString parent;
        // Also what a source without an Enabled key counts as.
        bool enabled = true;
        bool isCalendar = false;
        std::optional<QColor> color;
        QString identity; // the address of a mail identity
    };
    struct Calendar {
        QString service;
        QString path;
        QString view; // while watched
        std::optional<QColor> color;
        QStringList ownAddresses;
        QHash<QByteArray, QByteArray> zones; // VTIMEZONE text by TZID, as the calendar told
    };

    Worker(Notices* notices, EdsCalendarEvents* owner, QStringList modulePaths)
        : notices(notices), owner(owner), bus(QDBusConnection::sessionBus()),
          modulePaths(std::move(modulePaths))
    {
    }

    ~Worker()
    {
        // Runs in a job of the queue, like the rest of the worker. The closing messages are sent
        // without waiting, so a service that doesn't answer can't hold up the end of the program
        // here.
        for (auto& [uid, calendar] : calendars)
            close(calendar);
    }

    // Blocks the calling thread for up to 25 seconds, so it belongs in the queue's jobs. Nothing
    // returned means an error or no answer in time; a reply without arguments gives an empty list,
    // which is why callers test for both. The error name is written only on failure.
    std::optional<QList<QVariant>> call(const QString& service, const QString& path,
                                        const QString& interface, const QString& method,
                                        const QList<QVariant>& arguments = {},
                                        QString* error = nullptr)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = bus.call(message, QDBus::Block, callTimeout);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            qCInfo(lcCalendar) << "The calendar service didn't answer" << method
                               << reply.errorName();
            if (error)
                *error = reply.errorName();
            return std::nullopt;
        }
        return reply.arguments();
    }

    // Sends without waiting for the answer.
    void tell(const QString& service, const QString& path, const QString& interface,
              const QString& method)
    {
        bus.send(QDBusMessage::createMethodCall(service, path, interface, method));
    }

    // Hears when `name` loses its owner (the service ends or restarts).
    void watchOwner(const QString& name)
    {
        if (watchedOwners.contains(name))
            return;
        // Calendars can share one service, so the set keeps a name from being connected again for
        // each of them. The name is matched against the signal's first argument, so owner changes
        // of other names are not delivered.
        watchedOwners.insert(name);
        bus.connect(busService, QStringLiteral("/org/freedesktop/DBus"), busService,
                    QStringLiteral("NameOwnerChanged"), {name}, QString(), owner,
                    SLOT(ownerChanged(QString, QString, QString)));
    }

    // The registry's sources, read again once they changed; false when it can't be reached.
    bool ensureSources()
    {
        // Subscribes before the sources are first asked for, so that a change between the answer
        // and the subscription can't be missed. The slots belong to the owner, not to the worker.
        if (!subscribed) {
            subscribed = true;
            watchOwner(sourcesService);
            for (const char* signal : {"InterfacesAdded", "InterfacesRemoved"})
                bus.connect(sourcesService, sourcesPath, objectManager, QString::fromLatin1(signal),
                            owner, SLOT(sourcesAddedOrRemoved()));
            // Every source's description: any path of the registry.
            bus.connect(sourcesService, QString(), properties, QStringLiteral("PropertiesChanged"),
                        owner, SLOT(sourceChanged(QDBusMessage)));
        }
        // The mark is taken down before the registry is asked. A change reported while the call is
        // under way sets it again and the next job asks once more; clearing it afterwards would
        // wipe out that report.
        if (!notices->sourcesChanged.exchange(false))
            return haveSources;
        const std::optional<QList<QVariant>> reply =
            call(sourcesService, sourcesPath, objectManager, QStringLiteral("GetManagedObjects"));
        // The signature is compared before anything is taken out, because the loop below unpacks
        // exactly this shape: object paths, their interfaces, and the properties of each.
        haveSources = reply && !reply->isEmpty() && reply->at(0).canConvert<QDBusArgument>()
            && reply->at(0).value<QDBusArgument>().currentSignature()
                == QLatin1String("a{oa{sa{sv}}}");
        if (!haveSources) {
            // Asked again on the next read.
            notices->sourcesChanged = true;
            return false;
        }
        sources.clear();
        const QDBusArgument answer = reply->at(0).value<QDBusArgument>();
        answer.beginMap();
        while (!answer.atEnd()) {
            QDBusObjectPath path;
            QMap<QString, QVariantMap> interfaces;
            answer.beginMapEntry();
            answer >> path >> interfaces;
            answer.endMapEntry();
            // The entry has been read off by now, and the rest must be too: the loop goes on to
            // the end of the map so that endMap() finds it finished.
            if (sources.size() >= maxSources)
                continue;
            const QVariantMap values = interfaces.value(sourceInterface);
            const QString uid = values.value(QStringLiteral("UID")).toString();
            const QString data = values.value(QStringLiteral("Data")).toString();
            if (uid.isEmpty() || data.size() > maxSourceBytes)
                continue;
            const KeyFile groups = parseKeyFile(data);
            const auto general = groups.value(QStringLiteral("Data Source"));
            Source source;
            source.parent = general.value(QStringLiteral("Parent"));
            // Only the exact text "false" switches a source off.
            source.enabled = general.value(QStringLiteral("Enabled"), QStringLiteral("true"))
                != QLatin1String("false");
            const auto calendar = groups.constFind(QStringLiteral("Calendar"));
            if (calendar != groups.constEnd()) {
                source.isCalendar = true;
                const QColor color(calendar->value(QStringLiteral("Color")));
                // A missing or unreadable colour gives an invalid QColor; the source then has no
                // colour, rather than a black one.
                if (color.isValid())
                    source.color = color;
            }
            const auto identity = groups.constFind(QStringLiteral("Mail Identity"));
            if (identity != groups.constEnd())
                source.identity = identity->value(QStringLiteral("Address"));
            sources.insert(uid, source);
        }
        answer.endMap();
        identities.clear();
        // Needs a pass of its own: enabled() looks up parents, and a parent may come later in the
        // answer than the sources below it.
        for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
            if (!it->identity.isEmpty() && enabled(it.key()))
                identities.append(it->identity);
        }
        return true;
    }

    // A source is in use when it and every source it belongs to are.
    bool enabled(const QString& uid) const
    {
        // Climbs from the source through its parents. A calendar that is enabled under an account
        // that is not gives false at the second step. A parent that isn't listed, an empty parent,
        // or reaching 16 levels ends the climb with true.
        QString at = uid;
        for (int depth = 0; depth < maxAncestors && !at.isEmpty(); ++depth) {
            const auto found = sources.constFind(at);
            if (found == sources.constEnd())
                return true; // belongs to nothing the registry lists
            if (!found->enabled)
                return false;
            at = found->parent;
        }
        return true;
    }

    void close(Calendar& calendar)
    {
        // The view was made by this calendar, so it is stopped and disposed of before the calendar
        // is closed.
        stopView(calendar);
        tell(calendar.service, calendar.path, calendarInterface, QStringLiteral("Close"));
    }

    void startView(Calendar& calendar)
    {
        // A calendar followed already is left alone, so setWatching can call this for all
        // calendars without making second views.
        if (!calendar.view.isEmpty())
            return;
        // The query #t is true for every object, so the view covers the whole calendar.
        const std::optional<QList<QVariant>> reply =
            call(calendar.service, calendar.path, calendarInterface, QStringLiteral("GetView"),
                 {QStringLiteral("#t")});
        const QString path =
            reply && !reply->isEmpty() ? reply->at(0).value<QDBusObjectPath>().path() : QString();
        if (path.isEmpty()) {
            qCInfo(lcCalendar) << "Can't follow a calendar";
            return;
        }
        // Connected before the view is started, so the first change it reports finds a listener.
        for (const char* signal : {"ObjectsAdded", "ObjectsModified", "ObjectsRemoved"})
            bus.connect(calendar.service, path, viewInterface, QString::fromLatin1(signal), owner,
                        SLOT(eventsChanged()));
        // Changes only: not what the calendar holds already.
        call(calendar.service, path, viewInterface, QStringLiteral("SetFlags"), {0u});
        if (!call(calendar.service, path, viewInterface, QStringLiteral("Start")))
            qCInfo(lcCalendar) << "Can't follow a calendar";
        // Kept even when Start failed: the view exists in the service and its signals are
        // connected, and stopView needs the path to undo both.
        calendar.view = path;
    }

    void stopView(Calendar& calendar)
    {
        if (calendar.view.isEmpty())
            return;
        // Has to name the same service, path, interface, signals and slot as startView did, or the
        // connections would stay.
        for (const char* signal : {"ObjectsAdded", "ObjectsModified", "ObjectsRemoved"})
            bus.disconnect(calendar.service, calendar.view, viewInterface,
                           QString::fromLatin1(signal), owner, SLOT(eventsChanged()));
        tell(calendar.service, calendar.view, viewInterface, QStringLiteral("Stop"));
        tell(calendar.service, calendar.view, viewInterface, QStringLiteral("Dispose"));
        // An empty path means not followed, and lets startView make a new view later.
        calendar.view.clear();
    }

    std::optional<Calendar> open(const QString& uid, const Source& source)
    {
        // Opening takes two steps: the factory answers with an object path and the bus name that
        // serves it, and that object is then told to open.
        const std::optional<QList<QVariant>> opened = call(
            calendarsService, factoryPath, factoryInterface, QStringLiteral("OpenCalendar"), {uid});
        if (!opened || opened->size() < 2) {
            qCInfo(lcCalendar) << "Can't open a calendar";
            return std::nullopt;
        }
        Calendar calendar;
        calendar.path = opened->at(0).toString();
        calendar.service = opened->at(1).toString();
        if (calendar.path.isEmpty() || calendar.service.isEmpty())
            return std::nullopt;
        // Watched before the Open call, so that the service ending from here on is noticed.
        watchOwner(calendar.service);
        if (!call(calendar.service, calendar.path, calendarInterface, QStringLiteral("Open"))) {
            qCInfo(lcCalendar) << "Can't open a calendar";
            // The factory has made the object already, so it is given back although it didn't
            // open.
            tell(calendar.service, calendar.path, calendarInterface, QStringLiteral("Close"));
            return std::nullopt;
        }
        calendar.color = source.color;
        // The address is optional: if the property can't be read, the calendar is used without an
        // address of its own. The answer comes wrapped in a D-Bus variant, which is unpacked
        // first.
        const std::optional<QList<QVariant>> address =
            call(calendar.service, calendar.path, properties, QStringLiteral("Get"),
                 {calendarInterface, QStringLiteral("CalEmailAddress")});
        const QString own = address && !address->isEmpty()
            ? address->at(0).value<QDBusVariant>().variant().toString()
            : QString();
        if (!own.isEmpty())
            calendar.ownAddresses.append(own);
        return calendar;
    }

    // Opens the enabled calendars not open yet and closes those gone; false when none of them
    // could be opened.
    bool syncCalendars()
    {
        QSet<QString> gone;
        {
            QMutexLocker lock(&notices->mutex);
            // Swapped out so that the lock is held for a moment only. The calls below can block
            // for seconds, and ownerChanged() takes the same lock on the owner's thread.
            gone.swap(notices->gone);
        }
        for (auto it = calendars.begin(); it != calendars.end();) {
            if (gone.contains(it->second.service))
                it = calendars.erase(it); // its objects went with the service
            else
                ++it;
        }
        bool any = false, failed = false;
        std::map<QString, Calendar> open;
        // Calendars still wanted are moved from the old map to the new one, and what remains in
        // the old map is closed. With A and B open and B and C enabled, B is moved, C is opened
        // and A is closed.
        for (auto source = sources.cbegin(); source != sources.cend(); ++source) {
            if (!source->isCalendar || !enabled(source.key()))
                continue;
            auto found = calendars.find(source.key());
            if (found != calendars.end()) {
                Calendar calendar = std::move(found->second);
                calendars.erase(found);
                // The colour may have changed in the source since the calendar was opened, so it
                // is taken over each time; the view and the known zones move along unchanged.
                calendar.color = source->color;
                open.emplace(source.key(), std::move(calendar));
                any = true;
                continue;
            }
            // Inside this method the plain name open means the map above, so the method is called
            // through this.
            std::optional<Calendar> calendar = this->open(source.key(), *source);
            if (!calendar) {
                failed = true;
                continue;
            }
            // A calendar that appears while changes are followed gets its view here; those moved
            // over keep the view they have.
            if (watching)
                startView(*calendar);
            open.emplace(source.key(), std::move(*calendar));
            any = true;
        }
        for (auto& [uid, calendar] : calendars)
            close(calendar);
        calendars = std::move(open);
        // Having no calendars at all is a success with no events, and so is opening some of
        // several. Only when calendars were wanted and none is open does this give false, and the
        // next job tries the failed ones again.
        return any || !failed;
    }

    QByteArray zone(Calendar& calendar, const QByteArray& tzid)
    {
        const auto known = calendar.zones.constFind(tzid);
        if (known != calendar.zones.constEnd())
            return known.value();
        const std::optional<QList<QVariant>> reply =
            call(calendar.service, calendar.path, calendarInterface, QStringLiteral("GetTimezone"),
                 {QString::fromUtf8(tzid)});
        const QByteArray text =
            reply && !reply->isEmpty() ? reply->at(0).toString().toUtf8() : QByteArray();
        // An empty text from a failed call is remembered as well, so a zone the calendar can't
        // give is asked for once, not for each event that uses it. It is forgotten when the
        // calendar is dropped.
        calendar.zones.insert(tzid, text);
        return text;
    }

    // The events' reader of one calendar's read, made with the first event that comes: an
    // answer without events needs no calendar library.
    struct Found {
        // Called by take() at most once when it succeeds; the range query and the UID queries of
        // one calendar then fill the same reader.
        std::function<std::unique_ptr<CalendarTextReader::Occurrences>()> make;
        std::unique_ptr<CalendarTextReader::Occurrences> occurrences;
        bool unreadable = false; // events came, and the module is missing
    };

    // Adds the events of one answer; false when the calendar is gone.
    bool take(Calendar& calendar, const QString& query, Found& found)
    {
        QString error;
        const std::optional<QList<QVariant>> reply =
            call(calendar.service, calendar.path, calendarInterface,
                 QStringLiteral("GetObjectList"), {query}, &error);
        // An ordinary error means that this query adds nothing while the calendar stays open. Only
        // the errors of isGone() make the caller drop it.
        if (!reply)
            return !isGone(error);
        const QStringList objects = reply->value(0).toStringList();
        if (!objects.isEmpty() && !found.occurrences)
            found.occurrences = found.make();
        if (!found.occurrences) {
            // Events without a reader mean that the module is missing; an empty answer needs none
            // and is a normal result.
            found.unreadable = !objects.isEmpty();
            return true;
        }
        int left = 0;
        // The count limit holds for each answer on its own. Texts that are too long are counted
        // for one warning instead of being logged one by one.
        for (qsizetype i = 0; i < objects.size() && i < maxComponents; ++i) {
            const QByteArray text = objects[i].toUtf8();
            if (text.size() > CalendarTextReader::maxTextBytes)
                ++left;
            else
                found.occurrences->add(text);
        }
        if (left > 0)
            qCWarning(lcCalendar).nospace()
                << "Left out " << left << " calendar entries of more than "
                << CalendarTextReader::maxTextBytes / (1024 * 1024) << " MiB each";
        return true;
    }

    // The module that reads the events' text, loaded when the first events come; nullptr when
    // it is missing.
    CalendarTextReader* textReader()
    {
        // The module is looked for once in the worker's life. If that fails, later calls return
        // nullptr without a new search or another warning.
        if (std::exchange(readerLoaded, true))
            return reader;
        QString problem;
        reader = ModuleLoader::loadAs<CalendarTextReader>(modulePaths,
                                                          QStringLiteral("calendar text"), &problem);
        if (!reader) {
            qCWarning(lcCalendar).noquote()
                << "The calendar is off: its module can't be loaded:" << Log::priv(problem);
        }
        return reader;
    }

    // No value means that the events couldn't be learned, while an empty list means that there are
    // none in the range. The times are seconds since the epoch.
    std::optional<QList<CalendarEvents::Event>> read(qint64 from, qint64 to)
    {
        if (!ensureSources() || !syncCalendars())
            return std::nullopt;
        const QByteArray systemZone = QTimeZone::systemTimeZoneId();
        // For the seconds 0 to 86400 in Europe/Berlin this gives (occur-in-time-range? (make-time
        // "19700101T000000Z") (make-time "19700102T000000Z") "Europe/Berlin").
        const QString range =
            QStringLiteral("(occur-in-time-range? (make-time \"%1\") (make-time \"%2\") %3)")
                .arg(queryTime(from), queryTime(to), quoted(QString::fromUtf8(systemZone)));
        QList<CalendarEvents::Event> events;
        for (auto it = calendars.begin(); it != calendars.end();) {
            Calendar& calendar = it->second;
            Found found;
            // Refers to the calendar and the system zone in place, so neither this nor the reader
            // it makes may be used after this turn of the loop. The calendar stays where it is
            // meanwhile, as a std::map doesn't move its elements.
            found.make = [this, &calendar, from, to, &systemZone] {
                CalendarTextReader* reader = textReader();
                return reader ? reader->occurrences(from, to, systemZone,
                                                    [this, &calendar](const QByteArray& tzid) {
                                                        return zone(calendar, tzid);
                                                    })
                              : nullptr;
            };
            bool here = take(calendar, range, found);
            // The service answers with what falls in the window: a repeating event's changed
            // occurrences that moved out of it come with all its parts.
            const QList<QByteArray> repeating =
                found.occurrences ? found.occurrences->repeatingUIDs() : QList<QByteArray>();
            // With 250 repeating events the batches start at 0, 100 and 200, and the last holds
            // 50. The loop stops early once the calendar turns out to be gone.
            for (qsizetype first = 0; here && first < repeating.size(); first += uidsPerQuery) {
                QStringList terms;
                for (const QByteArray& uid : repeating.mid(first, uidsPerQuery))
                    terms.append(QStringLiteral("(uid? %1)").arg(quoted(QString::fromUtf8(uid))));
                // Two events give (or (uid? "a") (uid? "b")).
                here = take(calendar, QStringLiteral("(or %1)").arg(terms.join(QLatin1Char(' '))),
                            found);
            }
            // Events there are, and nothing to read them with.
            if (found.unreadable)
                return std::nullopt;
            if (!here) {
                // Opened again on the next read.
                stopView(calendar);
                // Events are added to the list only further down, so nothing half read from this
                // calendar gets in, and the other calendars are still read.
                it = calendars.erase(it);
                continue;
            }
            if (!found.occurrences) {
                ++it;
                continue;
            }
            for (CalendarEvents::Event& event : found.occurrences->occurrences()) {
                // The calendar's own address comes first, then those of the enabled mail
                // identities, which are the same for all calendars.
                event.ownAddresses = calendar.ownAddresses + identities;
                event.calendarColor = calendar.color;
                events.append(std::move(event));
            }
            ++it;
        }
        return events;
    }

    void setWatching(bool on)
    {
        // Set before the calendars are synced, so that those opened by that call get a view at
        // once. It also stays set if the sync fails, and a later read then gives views to the
        // calendars it opens.
        watching = on;
        // Switching off needs no fresh list: only calendars already open can have a view.
        if (on && (!ensureSources() || !syncCalendars()))
            return;
        for (auto& [uid, calendar] : calendars) {
            if (on)
                startView(calendar);
            else
                stopView(calendar);
        }
    }

    Notices* const notices;
    EdsCalendarEvents* const owner; // receives the service's signals on its own thread
    QDBusConnection bus;
    bool subscribed = false;
    bool haveSources = false;
    QHash<QString, Source> sources; // by UID
    QStringList identities;         // the addresses of the enabled mail identities
    QSet<QString> watchedOwners;
    std::map<QString, Calendar> calendars; // by source UID
    // What was last asked for, not whether each calendar has a view.
    bool watching = false;
    const QStringList modulePaths;
    bool readerLoaded = false;
    CalendarTextReader* reader = nullptr;
};

// The worker keeps plain pointers to the notices and to this object, so both have to outlive it.
// No calendar is opened before the first read or watch.
EdsCalendarEvents::EdsCalendarEvents(QStringList modulePaths, QObject* parent)
    : CalendarEvents(parent),
      m_notices(std::make_unique<Notices>()),
      m_worker(std::make_unique<Worker>(m_notices.get(), this, std::move(modulePaths))),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.calendar")))
{
}

EdsCalendarEvents::~EdsCalendarEvents()
{
    // Jobs hold a plain pointer to the worker, so it is destroyed by a job of the same queue,
    // behind those posted earlier. Waiting for that job keeps the notices and this object alive
    // while the worker disconnects and closes its calendars.
    m_queue->runAndWait([this] { m_worker.reset(); });
}

QStringList EdsCalendarEvents::defaultModulePaths()
{
#ifdef PELORIN_CALENDAR_MODULE_BUILD_PATH
    return ModuleLoader::defaultPaths(moduleName, QStringLiteral(PELORIN_CALENDAR_MODULE_BUILD_PATH));
#else
    return ModuleLoader::defaultPaths(moduleName, {});
#endif
}

void EdsCalendarEvents::read(const QDateTime& from, const QDateTime& to, QObject* context,
                             Reply reply)
{
    Worker* worker = m_worker.get();
    // Turned into whole seconds before the job is queued, as the service's queries carry no
    // fractions.
    const qint64 start = from.toSecsSinceEpoch(), end = to.toSecsSinceEpoch();
    m_queue->run<std::optional<QList<Event>>>(
        [worker, start, end] { return worker->read(start, end); }, context,
        [reply = std::move(reply)](std::optional<QList<Event>> events) { reply(events); });
}

void EdsCalendarEvents::watch(bool on)
{
    // Returns before anything has been done. A calendar that can't be followed is only logged, and
    // the caller isn't told.
    Worker* worker = m_worker.get();
    m_queue->post([worker, on] { worker->setWatching(on); });
}

void EdsCalendarEvents::eventsChanged()
{
    // Nothing is marked here, because events are not kept between reads: the next read asks the
    // calendars anew.
    Q_EMIT changed();
}

void EdsCalendarEvents::sourcesAddedOrRemoved()
{
    // Marked before the signal goes out, so that a read started by a connected slot already sees
    // the stale list.
    m_notices->sourcesChanged = true;
    Q_EMIT changed();
}

void EdsCalendarEvents::sourceChanged(const QDBusMessage& message)
{
    // Only a source's description tells what is read; its connection state doesn't.
    const QList<QVariant> arguments = message.arguments();
    // The signal carries the interface, a map of changed values and a list of names whose values
    // were not sent along. The description can turn up in either of the last two, so both are
    // searched.
    if (arguments.size() < 3 || arguments.at(0).toString() != sourceInterface)
        return;
    QVariantMap changedValues;
    if (arguments.at(1).canConvert<QDBusArgument>())
        arguments.at(1).value<QDBusArgument>() >> changedValues;
    if (!changedValues.contains(QStringLiteral("Data"))
        && !arguments.at(2).toStringList().contains(QStringLiteral("Data")))
        return;
    m_notices->sourcesChanged = true;
    Q_EMIT changed();
}

void EdsCalendarEvents::ownerChanged(const QString& name, const QString& before, const QString&)
{
    // A service starting on first use changes nothing read so far.
    if (before.isEmpty())
        return;
    // The registry's end makes the source list stale. Another name belongs to a service of open
    // calendars, and syncCalendars() drops those calendars without a Close and opens them again.
    if (name == sourcesService) {
        m_notices->sourcesChanged = true;
    } else {
        QMutexLocker lock(&m_notices->mutex);
        m_notices->gone.insert(name);
    }
    // Emitted after the lock is released, so a connected slot never runs while the mutex is held.
    Q_EMIT changed();
}
