#include "Pelorin/Platform/Linux/XCompositeWindowCapture.h"

#include "Pelorin/Platform/Linux/EwmhWindowList.h"
#include "Pelorin/Platform/Linux/XcbReply.h"
#include "Pelorin/Platform/Linux/XcbWorkerConnection.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

PELORIN_LOGGING_CATEGORY(lcWindowCapture, "WindowPreviews")

namespace {

constexpr uint32_t allDesktops = 0xFFFFFFFF;
// How long an app is given to paint a window of its that was just redirected.
constexpr std::chrono::milliseconds repaintTime(60);

bool failed(xcb_connection_t* c, xcb_void_cookie_t cookie)
{
    XcbReply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
    return bool(error);
}

// 24- and 32-bit pixels in the server's byte order, as QImage keeps them on this machine.
std::optional<QImage> toImage(const xcb_setup_t* setup, const xcb_get_image_reply_t* reply,
                              int width, int height)
{
    const int depth = reply->depth;
    if ((depth != 24 && depth != 32) || width <= 0 || height <= 0)
        return std::nullopt;
    const bool hostIsLittle = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != hostIsLittle)
        return std::nullopt;
    const int length = xcb_get_image_data_length(reply);
    if (length < qint64(width) * height * 4)
        return std::nullopt;
    const int stride = length / height;
    const QImage view(xcb_get_image_data(reply), width, height, stride,
                      depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return view.copy();
}

} // namespace

// The queue's own connection; used only on the queue.
struct XCompositeWindowCapture::Worker {
    xcb_connection_t* open()
    {
        bool fresh = false;
        xcb_connection_t* connection = x.open(&fresh);
        if (!connection || !fresh)
            return connection;
        XcbReply<xcb_composite_query_version_reply_t> version(xcb_composite_query_version_reply(
            connection, xcb_composite_query_version(connection, 0, 4), nullptr));
        if (!version || (version->major_version == 0 && version->minor_version < 2)) {
            qCInfo(lcWindowCapture)
                << "The X server has no Composite extension; no window previews";
            x.close();
            return nullptr;
        }
        return connection;
    }

    XcbWorkerConnection x;
};

XCompositeWindowCapture::XCompositeWindowCapture(EwmhWindowList& windows, QObject* parent)
    : QObject(parent),
      m_list(windows),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.previews"))),
      m_worker(std::make_shared<Worker>())
{
}

XCompositeWindowCapture::~XCompositeWindowCapture()
{
    m_queue.reset(); // runs what is queued; nothing more reaches this object
}

bool XCompositeWindowCapture::isAllowed() const
{
    return true;
}

bool XCompositeWindowCapture::requestAccess()
{
    return true;
}

void XCompositeWindowCapture::windows(std::function<void(std::optional<QList<Window>>)> done)
{
    XConnection* x = m_list.connection();
    if (!x || !x->isConnected()) {
        done(std::nullopt);
        return;
    }
    xcb_connection_t* c = x->connection();
    // Front to back.
    QList<xcb_window_t> order = m_list.stacking();
    std::reverse(order.begin(), order.end());
    struct Cookies {
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
    };
    QList<Cookies> cookies;
    for (xcb_window_t window : order)
        cookies.append(
            {xcb_get_geometry(c, window), xcb_translate_coordinates(c, window, x->root(), 0, 0)});

    const std::optional<uint32_t> desktop = m_list.currentDesktop();
    QList<Window> result;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const XcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, cookies[i].geometry, nullptr));
        const XcbReply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(c, cookies[i].origin, nullptr));
        const EwmhWindowList::Client* client = m_list.client(order[i]);
        if (!client || !geometry || !origin)
            continue; // gone meanwhile
        Window window;
        window.id = order[i];
        window.pid = client->pid;
        window.bundleID = client->bundleID;
        window.title = client->title.value_or(QString());
        window.frame = QRectF(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        window.isOnScreen = !client->isMinimized
            && (!client->desktop || !desktop || *client->desktop == *desktop
                || *client->desktop == allDesktops);
        window.layer = client->isOrdinary ? 0 : 1;
        result.append(window);
    }
    done(result);
}

void XCompositeWindowCapture::capture(quint32 window, QSize size,
                                      std::function<void(std::optional<QImage>)> done)
{
    std::shared_ptr<Worker> worker = m_worker;
    m_queue->run<std::optional<QImage>>(
        [worker, window, size]() -> std::optional<QImage> {
            xcb_connection_t* c = worker->open();
            if (!c)
                return std::nullopt;
            std::optional<QImage> image = grab(c, window);
            if (!image)
                return std::nullopt;
            if (size.isValid() && image->size() != size)
                return image->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            return image;
        },
        this, std::move(done));
}

std::optional<QImage> XCompositeWindowCapture::grab(void* connection, quint32 window)
{
    auto* c = static_cast<xcb_connection_t*>(connection);
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::nullopt;
    // A window another client keeps redirected has contents of its own already.
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    const bool hadContents =
        !failed(c, xcb_composite_name_window_pixmap_checked(c, window, pixmap));
    if (hadContents)
        xcb_free_pixmap(c, pixmap);
    // Automatic redirection may be asked for by any number of clients; a compositing manager's
    // own (of the frame around the window) stays as it is, and so does another client's.
    if (failed(c,
               xcb_composite_redirect_window_checked(c, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC)))
        return std::nullopt;
    // Its new contents start as a copy of the screen, other windows over it included; the parts
    // that were hidden are exposed, and the app paints them in a moment.
    if (!hadContents)
        std::this_thread::sleep_for(repaintTime);
    std::optional<QImage> image;
    if (!failed(c, xcb_composite_name_window_pixmap_checked(c, window, pixmap))) {
        const XcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, pixmap), nullptr));
        if (geometry) {
            const XcbReply<xcb_get_image_reply_t> reply(
                xcb_get_image_reply(c,
                                    xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0,
                                                  geometry->width, geometry->height, ~0u),
                                    nullptr));
            if (reply)
                image = toImage(xcb_get_setup(c), reply.get(), geometry->width, geometry->height);
        }
        xcb_free_pixmap(c, pixmap);
    }
    // Redirected only while the picture is read: a redirected window costs the server a copy
    // of its contents and every paint of it an extra copy. The window may be gone by now.
    failed(c, xcb_composite_unredirect_window_checked(c, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    return image;
}

bool XCompositeWindowCapture::raise(quint32 window)
{
    if (!m_list.client(window) || !m_list.exists(window))
        return false;
    // Also brings a minimized window back, and switches to its desktop.
    m_list.activate(window);
    return true;
}
