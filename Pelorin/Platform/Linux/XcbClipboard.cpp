/*
 * Reads clipboard text over a separate X connection in jobs on a serial queue, while writing and
 * change notices go through Qt's clipboard. A read lists the types on offer, lets mayRead judge
 * them, and only then fetches the text. Each of these steps that needs data from the clipboard's
 * holder uses convert, which has the holder put it in a property of the Worker's window and passes
 * to incremental when it comes in chunks. One deadline covers the whole read, so every step spends
 * from the same time.
 */
#include "Pelorin/Platform/Linux/XcbClipboard.h"

#include "Pelorin/Platform/Linux/XcbReply.h"
#include "Pelorin/Platform/Linux/XcbWorkerConnection.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QPointer>

#include <poll.h>

#include <cerrno>

PELORIN_LOGGING_CATEGORY(lcClipboard, "ClipboardHistory")

namespace {

// At most this many types of one copy are looked at.
constexpr int maximumTypes = 256;
// The password managers' hint is one short word.
constexpr qsizetype maximumHintBytes = 64;

} // namespace

// The worker queue's side: its connection, an unmapped window that receives what the program
// holding the clipboard sends, and the atoms it asks with. Used only on the queue.
struct XcbClipboard::Worker {
    XcbWorkerConnection x;
    xcb_window_t window = XCB_WINDOW_NONE;
    QHash<QByteArray, xcb_atom_t> atoms;

    xcb_connection_t* open()
    {
        bool fresh = false;
        xcb_connection_t* c = x.open(&fresh);
        // An existing connection keeps its window and atoms. A fresh one needs both anew: the old
        // window went with the old connection, and atoms hold only for the server that gave them.
        if (!c || !fresh)
            return c;
        atoms.clear();
        const QList<QByteArray> names{"CLIPBOARD",   "TARGETS", "UTF8_STRING", "STRING",
                                      "INCR",        "ATOM",    "PELORIN_CLIPBOARD",
                                      "text/plain;charset=utf-8", "text/plain",
                                      "x-kde-passwordManagerHint"};
        QList<xcb_intern_atom_cookie_t> cookies;
        // All requests go out before the first reply is read, so the ten names cost about one
        // round trip instead of ten.
        for (const QByteArray& name : names)
            cookies.append(xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()));
        for (qsizetype i = 0; i < names.size(); ++i) {
            XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
            atoms.insert(names[i], reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
        }
        window = xcb_generate_id(c);
        // Needed by incremental, which waits for property changes. The answer to a conversion
        // arrives without any mask.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x.root(), -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &mask);
        xcb_flush(c);
        return c;
    }

    // A name that isn't in the table gives 0, which is XCB_ATOM_NONE.
    xcb_atom_t atom(const char* name) const { return atoms.value(QByteArray(name)); }

    // The next event for our window of `type` (the response type without the sent bit), or
    // nothing once the deadline passed or the connection broke.
    XcbReply<xcb_generic_event_t> next(xcb_connection_t* c, uint8_t type,
                                       const QDeadlineTimer& deadline)
    {
        for (;;) {
            // Emptied before each poll, because xcb may already have read events off the socket,
            // which would then look idle. Events of other types are discarded here.
            while (xcb_generic_event_t* raw = xcb_poll_for_event(c)) {
                XcbReply<xcb_generic_event_t> event(raw);
                if ((event->response_type & 0x7f) == type)
                    return event;
            }
            if (xcb_connection_has_error(c))
                return nullptr;
            // Worked out anew on each turn, so an interrupted poll or an unrelated event doesn't
            // extend the wait.
            const qint64 left = deadline.remainingTime();
            if (left == 0)
                return nullptr;
            pollfd watched{xcb_get_file_descriptor(c), POLLIN, 0};
            if (::poll(&watched, 1, int(left)) < 0 && errno != EINTR)
                return nullptr;
        }
    }

    // Throws away what came in before a new request.
    static void drop(xcb_connection_t* c)
    {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(c))
            std::free(raw);
    }

    // The clipboard's data in `target`, at most `limit` bytes: nothing when nobody holds the
    // clipboard, the holder refuses the target, it doesn't answer before the deadline, or the
    // data is larger.
    std::optional<QByteArray> convert(xcb_connection_t* c, xcb_atom_t target, qsizetype limit,
                                      const QDeadlineTimer& deadline, xcb_atom_t* type = nullptr)
    {
        const xcb_atom_t property = atom("PELORIN_CLIPBOARD");
        // A late answer to a request that timed out could name the same target and be taken for
        // this one's.
        drop(c);
        xcb_delete_property(c, window, property);
        xcb_convert_selection(c, window, atom("CLIPBOARD"), target, property, XCB_CURRENT_TIME);
        xcb_flush(c);
        for (;;) {
            XcbReply<xcb_generic_event_t> event = next(c, XCB_SELECTION_NOTIFY, deadline);
            if (!event)
                return std::nullopt;
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
            if (notify->requestor != window || notify->target != target)
                continue;
            // The holder refused the target, or there is no holder and the server itself answered.
            if (notify->property == XCB_ATOM_NONE)
                return std::nullopt;
            break;
        }
        // The length counts units of four bytes: a limit of 64 asks for 64 / 4 + 1 = 17 units, or
        // 68 bytes. A value of 65 to 68 bytes arrives whole and fails the length test below; a
        // longer one leaves bytes_after above 0.
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                uint32_t(limit / 4 + 1)),
            nullptr));
        if (!reply)
            return std::nullopt;
        // Reading the INCR value also deleted it, which tells the holder to send the first chunk.
        // The notice of that value came before the selection's answer and was discarded in next,
        // so incremental doesn't take it for a chunk.
        if (reply->type == atom("INCR"))
            return incremental(c, property, limit, deadline, type);
        if (reply->bytes_after > 0)
            return std::nullopt;
        if (type)
            *type = reply->type;
        const int length = xcb_get_property_value_length(reply.get());
        if (length > limit)
            return std::nullopt;
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
    }

    // The chunks of a large answer, each announced by a new value of the property.
    std::optional<QByteArray> incremental(xcb_connection_t* c, xcb_atom_t property, qsizetype limit,
                                          const QDeadlineTimer& deadline, xcb_atom_t* type)
    {
        QByteArray data;
        for (;;) {
            XcbReply<xcb_generic_event_t> event = next(c, XCB_PROPERTY_NOTIFY, deadline);
            if (!event)
                return std::nullopt;
            const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            // Deleting the property raises a notice as well, with another state, and is skipped
            // here.
            if (changed->window != window || changed->atom != property
                || changed->state != XCB_PROPERTY_NEW_VALUE)
                continue;
            // Asks for no more than the room left: with 900 of 1000 bytes held, 100 / 4 + 1 = 26
            // units. The delete that comes with the read asks the holder for the next chunk.
            XcbReply<xcb_get_property_reply_t> chunk(xcb_get_property_reply(
                c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                    uint32_t((limit - data.size()) / 4 + 1)),
                nullptr));
            xcb_flush(c);
            if (!chunk || chunk->bytes_after > 0)
                return std::nullopt;
            const int length = xcb_get_property_value_length(chunk.get());
            // An empty chunk marks the end of the transfer.
            if (length == 0) {
                if (type)
                    *type = chunk->type;
                return data;
            }
            if (data.size() + length > limit)
                return std::nullopt;
            data.append(static_cast<const char*>(xcb_get_property_value(chunk.get())), length);
            if (type)
                *type = chunk->type;
        }
    }

    // The names of the types the clipboard offers; nothing when nobody holds it.
    std::optional<QStringList> types(xcb_connection_t* c, QList<xcb_atom_t>& found,
                                     const QDeadlineTimer& deadline)
    {
        // 256 types of four bytes make 1024 bytes. A longer list isn't cut short: convert gives
        // nothing and the read ends.
        const std::optional<QByteArray> list =
            convert(c, atom("TARGETS"), maximumTypes * 4, deadline);
        if (!list)
            return std::nullopt;
        const auto* values = reinterpret_cast<const xcb_atom_t*>(list->constData());
        const qsizetype count = list->size() / qsizetype(sizeof(xcb_atom_t));
        QList<xcb_get_atom_name_cookie_t> cookies;
        for (qsizetype i = 0; i < count; ++i) {
            found.append(values[i]);
            cookies.append(xcb_get_atom_name(c, values[i]));
        }
        QStringList names;
        for (const xcb_get_atom_name_cookie_t cookie : cookies) {
            XcbReply<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(c, cookie, nullptr));
            // An atom whose name can't be had is left out of the names but stays in `found`, so
            // the two lists can't be matched by index.
            if (name) {
                names.append(QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                                 xcb_get_atom_name_name_length(name.get())));
            }
        }
        return names;
    }

    std::optional<QString> read(const MayRead& mayRead)
    {
        xcb_connection_t* c = open();
        if (!c || window == XCB_WINDOW_NONE)
            return std::nullopt;
        const QDeadlineTimer deadline(readTimeout);
        QList<xcb_atom_t> offered;
        const std::optional<QStringList> names = types(c, offered, deadline);
        if (!names)
            return std::nullopt;
        Offer offer{*names, {}};
        const xcb_atom_t hint = atom("x-kde-passwordManagerHint");
        // A hint that is offered but can't be fetched counts as "secret", so a failure never looks
        // like a copy without a hint.
        if (hint != XCB_ATOM_NONE && offered.contains(hint))
            offer.passwordManagerHint = convert(c, hint, maximumHintBytes, deadline).value_or("secret");
        // Asked before any text is requested; on a refusal the text never leaves its holder.
        if (!mayRead(offer))
            return std::nullopt;
        // UTF-8 first; STRING is Latin-1.
        for (const char* name : {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "text/plain"}) {
            const xcb_atom_t target = atom(name);
            if (target == XCB_ATOM_NONE || !offered.contains(target))
                continue;
            // A failure here ends the read instead of trying the next type, for instance when the
            // text is larger than maximumBytes.
            std::optional<QByteArray> data = convert(c, target, maximumBytes, deadline);
            if (!data)
                return std::nullopt;
            // Some programs send the terminating zero along: "abc" followed by two zero bytes
            // becomes "abc".
            while (data->endsWith('\0'))
                data->chop(1);
            return qstrcmp(name, "STRING") == 0 ? QString::fromLatin1(*data)
                                                : QString::fromUtf8(*data);
        }
        return std::nullopt;
    }
};

XcbClipboard::XcbClipboard(QObject* parent)
    : Clipboard(parent),
      m_worker(std::make_shared<Worker>()),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.clipboard")))
{
}

XcbClipboard::~XcbClipboard()
{
    disconnect(m_watch);
    m_queue.reset(); // runs what is queued; nothing more reaches this object
}

void XcbClipboard::setWatching(bool watching)
{
    // Dropped first in either case, so that watching twice doesn't leave two connections and emit
    // `changed` twice.
    disconnect(m_watch);
    QClipboard* clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (!watching || !clipboard)
        return;
    m_watch = connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        // Our own text is no news.
        if (mode == QClipboard::Clipboard && !m_writing)
            Q_EMIT changed();
    });
}

void XcbClipboard::read(MayRead mayRead, QObject* context,
                        std::function<void(std::optional<QString>)> reply)
{
    // The job holds its own share of the Worker and doesn't capture this object.
    const std::shared_ptr<Worker> worker = m_worker;
    m_queue->run<std::optional<QString>>(
        [worker, mayRead = std::move(mayRead)]() -> std::optional<QString> {
            std::optional<QString> text = worker->read(mayRead);
            if (!text)
                qCDebug(lcClipboard) << "No text read from the clipboard";
            return text;
        },
        context, std::move(reply));
}

void XcbClipboard::setText(const QString& text)
{
    QClipboard* clipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        return;
    // Covers just the change signals that arrive while setText runs; the handler in setWatching
    // skips those.
    m_writing = true;
    clipboard->setText(text, QClipboard::Clipboard);
    m_writing = false;
}
