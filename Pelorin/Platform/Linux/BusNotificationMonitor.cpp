#include "Pelorin/Platform/Linux/BusNotificationMonitor.h"

#include "Pelorin/Platform/Linux/DesktopEntryIndex.h"
#include "Pelorin/Platform/Linux/ProcessFacts.h"
#include "Pelorin/Platform/Log.h"

#include <QPointer>
#include <QRegularExpression>

#include <gio/gio.h>

PELORIN_LOGGING_CATEGORY(lcNotificationMonitor, "HeldMessages")

// One Notify call as the bus carried it.
struct BusNotificationMonitor::PendingCall {
    QByteArray key;
    QString sender;
    QString appName;
    QString desktopEntry;
    QString summary;
    QString body;
    QDateTime date;
    // Found on the worker: what the sending process runs and was started from.
    QString executable;
    QString launchedDesktopFile;
};

namespace {

using Call = BusNotificationMonitor::PendingCall;


constexpr int becomeMonitorTimeoutMs = 5000;
constexpr int processLookupTimeoutMs = 1000;

QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// At most `limit` bytes of `text`, cut before a character that would not fit whole: nothing
// longer is ever copied out of the bus's message.
QString fromUtf8Cut(const char* text, qsizetype limit)
{
    if (!text)
        return QString();
    qsizetype size = qsizetype(qstrnlen(text, size_t(limit) + 1));
    if (size > limit) {
        size = limit;
        // Back to the first byte of the character the limit cut through.
        while (size > 0 && (uchar(text[size]) & 0xC0) == 0x80)
            --size;
    }
    return QString::fromUtf8(text, size);
}

} // namespace

// What the bus's thread and the main thread share; it outlives the monitor while a call to the
// filter may still run.
struct BusNotificationMonitor::Shared {
    enum class State { connecting, listening, refused };

    QMutex mutex;
    BusNotificationMonitor* owner = nullptr; // cleared when the monitor goes
    QList<Call> incoming;
    qint64 dropped = 0;          // calls dropped since the last collect, the queue being full
    bool collectAsked = false;   // a collect is on its way to the main thread
    std::atomic<State> state{State::connecting};
    GDBusConnection* monitor = nullptr; // set once on the worker, then only read
    GDBusConnection* plain = nullptr;
    std::atomic<qint64> nextID{1};
};

namespace {

using Shared = BusNotificationMonitor::Shared;

// Runs on GDBus's own thread for every message of the monitoring connection. Method calls are
// never answered (a monitor must not), and only replies and signals pass on to GDBus.
GDBusMessage* filter(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer data)
{
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL)
        return message;
    auto* shared = static_cast<std::shared_ptr<Shared>*>(data)->get();
    GVariant* body = g_dbus_message_get_body(message);
    if (g_strcmp0(g_dbus_message_get_interface(message), "org.freedesktop.Notifications") == 0
        && g_strcmp0(g_dbus_message_get_member(message), "Notify") == 0 && body
        && g_variant_is_of_type(body, G_VARIANT_TYPE("(susssasa{sv}i)"))) {
        const char* appName = nullptr;
        const char* summary = nullptr;
        const char* text = nullptr;
        GVariant* hints = nullptr;
        g_variant_get(body, "(&su&s&s&sas@a{sv}i)", &appName, nullptr, nullptr, &summary, &text,
                      nullptr, &hints, nullptr);
        Call call;
        const QByteArray sender(g_dbus_message_get_sender(message));
        call.key = sender + ':' + QByteArray::number(g_dbus_message_get_serial(message));
        call.sender = QString::fromUtf8(sender);
        call.appName = fromUtf8Cut(appName, 256);
        call.summary = fromUtf8Cut(summary, BusNotificationMonitor::maxSummaryBytes);
        call.body = fromUtf8Cut(text, BusNotificationMonitor::maxBodyBytes);
        call.date = QDateTime::currentDateTime();
        const char* entry = nullptr;
        if (hints && g_variant_lookup(hints, "desktop-entry", "&s", &entry)) {
            call.desktopEntry = fromUtf8Cut(entry, 256);
            if (call.desktopEntry.endsWith(QLatin1String(".desktop")))
                call.desktopEntry.chop(8);
        }
        if (hints)
            g_variant_unref(hints);
        QMutexLocker lock(&shared->mutex);
        // A flood keeps the newest: the oldest waiting call makes room.
        if (shared->incoming.size() >= NotificationSource::maxWaiting) {
            shared->incoming.removeFirst();
            ++shared->dropped;
        }
        shared->incoming.append(std::move(call));
        // One collect on its way at a time, however many calls come.
        if (shared->owner && !shared->collectAsked) {
            shared->collectAsked = true;
            QMetaObject::invokeMethod(shared->owner, "collect", Qt::QueuedConnection);
        }
    }
    g_object_unref(message);
    return nullptr;
}

void freeShared(gpointer data)
{
    delete static_cast<std::shared_ptr<Shared>*>(data);
}

GDBusConnection* connectTo(const QString& address, GError** error)
{
    return g_dbus_connection_new_for_address_sync(
        address.toUtf8().constData(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                             | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, error);
}

// The process id the bus knows for `sender`; nothing when it has gone or the bus won't say.
std::optional<pid_t> processOf(GDBusConnection* bus, const QString& sender)
{
    if (!bus || sender.isEmpty())
        return std::nullopt;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetConnectionUnixProcessID", g_variant_new("(s)", sender.toUtf8().constData()),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, processLookupTimeoutMs, nullptr, nullptr);
    if (!reply)
        return std::nullopt;
    guint32 pid = 0;
    g_variant_get(reply, "(u)", &pid);
    g_variant_unref(reply);
    if (pid == 0)
        return std::nullopt;
    return pid_t(pid);
}

} // namespace

BusNotificationMonitor::BusNotificationMonitor(DesktopEntryIndex& entries, QObject* parent)
    : BusNotificationMonitor(&entries, QString(), parent)
{
}

BusNotificationMonitor::BusNotificationMonitor(DesktopEntryIndex* entries, const QString& address,
                                               QObject* parent)
    : NotificationSource(parent), m_entries(entries), m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
    // Whether the bus lets notifications be heard is known once the attempt has ended.
    connect(this, &BusNotificationMonitor::settled, this, &NotificationSource::arrived);
    start(address);
}

BusNotificationMonitor::~BusNotificationMonitor()
{
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->owner = nullptr;
    }
    m_queue.waitForIdle();
    // The filter goes with the monitoring connection; the shared part lasts while it may run.
    for (GDBusConnection* connection : {m_shared->monitor, m_shared->plain}) {
        if (!connection)
            continue;
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
    }
    m_shared->monitor = nullptr;
    m_shared->plain = nullptr;
}

void BusNotificationMonitor::start(const QString& given)
{
    const std::shared_ptr<Shared> shared = m_shared;
    const QPointer<BusNotificationMonitor> self(this);
    m_queue.post([shared, given, self] {
        const auto settle = [&](Shared::State state) {
            shared->state = state;
            QMutexLocker lock(&shared->mutex);
            if (shared->owner)
                QMetaObject::invokeMethod(shared->owner, "settled", Qt::QueuedConnection);
        };
        QString address = given;
        GError* error = nullptr;
        if (address.isEmpty()) {
            gchar* found = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
            address = fromUtf8(found);
            g_free(found);
        }
        GDBusConnection* monitor = address.isEmpty() ? nullptr : connectTo(address, &error);
        if (!monitor) {
            qCWarning(lcNotificationMonitor).noquote()
                << "No session bus to hear notifications on:"
                << (error ? QString::fromUtf8(error->message) : QString());
            g_clear_error(&error);
            settle(Shared::State::refused);
            return;
        }
        shared->monitor = monitor;
        g_dbus_connection_add_filter(monitor, filter, new std::shared_ptr<Shared>(shared),
                                     freeShared);
        const gchar* rules[] = {
            "type='method_call',interface='org.freedesktop.Notifications',member='Notify'",
            nullptr};
        GVariant* reply = g_dbus_connection_call_sync(
            monitor, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus.Monitoring", "BecomeMonitor", g_variant_new("(^asu)", rules, 0u),
            nullptr, G_DBUS_CALL_FLAGS_NONE, becomeMonitorTimeoutMs, nullptr, &error);
        if (!reply) {
            qCWarning(lcNotificationMonitor).noquote()
                << "The session bus won't let notifications be heard:"
                << (error ? QString::fromUtf8(error->message) : QString());
            g_clear_error(&error);
            settle(Shared::State::refused);
            return;
        }
        g_variant_unref(reply);
        shared->plain = connectTo(address, &error);
        g_clear_error(&error);
        settle(Shared::State::listening);
    });
}

bool BusNotificationMonitor::canListen() const
{
    if (m_shared->state != Shared::State::listening)
        return false;
    return !g_dbus_connection_is_closed(m_shared->monitor);
}

bool BusNotificationMonitor::isSettled() const
{
    return m_shared->state != Shared::State::connecting;
}

std::optional<QList<NotificationSource::Row>> BusNotificationMonitor::read()
{
    const Shared::State state = m_shared->state;
    if (state == Shared::State::refused
        || (state == Shared::State::listening && g_dbus_connection_is_closed(m_shared->monitor)))
        return std::nullopt;
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_ready, {});
}

void BusNotificationMonitor::collect()
{
    qint64 dropped = 0;
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->collectAsked = false;
        for (Call& call : m_shared->incoming)
            m_pending.append(std::move(call));
        m_shared->incoming.clear();
        dropped = std::exchange(m_shared->dropped, 0);
    }
    if (m_pending.size() > maxWaiting) {
        dropped += m_pending.size() - maxWaiting;
        m_pending.remove(0, m_pending.size() - maxWaiting);
    }
    if (dropped > 0) {
        m_dropped += dropped;
        if (!m_droppedSaid) {
            // Said once a burst; the count follows when the burst has passed.
            m_droppedSaid = true;
            qCInfo(lcNotificationMonitor).noquote()
                << QStringLiteral("Notifications come faster than they can be read; the oldest "
                                  "are dropped");
        }
    }
    readPending();
}

void BusNotificationMonitor::readPending()
{
    // One batch on the worker at a time: a flood of calls never piles up jobs.
    if (m_reading)
        return;
    if (m_pending.isEmpty()) {
        if (m_droppedSaid) {
            qCInfo(lcNotificationMonitor).noquote()
                << QStringLiteral("%1 notifications were dropped in a burst").arg(m_dropped);
            m_droppedSaid = false;
            m_dropped = 0;
        }
        return;
    }
    m_reading = true;
    QList<Call> batch = std::exchange(m_pending, {});
    const std::shared_ptr<Shared> shared = m_shared;
    // The bus is asked, and the markup taken out, on the worker, in arrival order; the app is
    // named here.
    m_queue.run<QList<Call>>(
        [shared, batch = std::move(batch)]() mutable {
            for (Call& call : batch) {
                if (call.desktopEntry.isEmpty()) {
                    if (const std::optional<pid_t> pid = processOf(shared->plain, call.sender)) {
                        call.executable = ProcessFacts::executable(*pid);
                        call.launchedDesktopFile = ProcessFacts::launchedDesktopFile(*pid);
                    }
                }
                call.body = plainText(call.body);
            }
            return std::move(batch);
        },
        this,
        [this](QList<Call> calls) {
            QList<Row> rows;
            rows.reserve(calls.size());
            for (Call& call : calls) {
                Row row;
                row.id = m_shared->nextID++;
                row.key = call.key;
                row.app = call.desktopEntry;
                if (row.app.isEmpty() && m_entries) {
                    // The name the sender gives is matched to an entry as a window's class is
                    // (a terminal's "XTerm" is its entry's name), before the process's program
                    // and the entry it was launched from, which a shell passes on to whatever
                    // runs in it.
                    DesktopEntryIndex::WindowFacts facts;
                    facts.wmInstance = call.appName;
                    facts.wmClass = call.appName;
                    facts.executable = call.executable;
                    facts.launchedDesktopFile = call.launchedDesktopFile;
                    row.app = m_entries->match(facts).value_or(QString());
                }
                if (row.app.isEmpty())
                    row.app = call.appName;
                row.title = std::move(call.summary);
                row.body = std::move(call.body);
                row.date = call.date;
                rows.append(std::move(row));
            }
            {
                QMutexLocker lock(&m_mutex);
                m_ready.append(std::move(rows));
                if (m_ready.size() > maxWaiting)
                    m_ready.remove(0, m_ready.size() - maxWaiting);
            }
            m_reading = false;
            Q_EMIT arrived();
            readPending();
        });
}

QString BusNotificationMonitor::plainText(const QString& text)
{
    static const QRegularExpression tags(QStringLiteral("</?(?:b|i|u|a|img)(?:\\s[^<>]*)?/?>"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression references(
        QStringLiteral("&(?:(amp|lt|gt|quot|apos)|#([0-9]{1,7})|#[xX]([0-9a-fA-F]{1,6}));"));
    QString stripped = text;
    stripped.remove(tags);
    QString result;
    result.reserve(stripped.size());
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = references.globalMatch(stripped);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(stripped).mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        static const QHash<QString, QChar> named{{QStringLiteral("amp"), u'&'},
                                                 {QStringLiteral("lt"), u'<'},
                                                 {QStringLiteral("gt"), u'>'},
                                                 {QStringLiteral("quot"), u'"'},
                                                 {QStringLiteral("apos"), u'\''}};
        if (match.hasCaptured(1)) {
            result += named.value(match.captured(1));
            continue;
        }
        const uint code = match.hasCaptured(2) ? match.captured(2).toUInt()
                                               : match.captured(3).toUInt(nullptr, 16);
        // A reference to nothing a text can hold stays as it was written.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            result += match.captured(0);
        else
            result += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    }
    result += QStringView(stripped).mid(last);
    return result;
}
