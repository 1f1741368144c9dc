/*
 * Mirrors the X screen saver into the blanked state of the base class. The constructor checks the
 * connection and the extension, installs an event handler, asks the server for notify events and
 * then queries the current state. Handler and query both feed setBlanked through the same test.
 */
#include "Pelorin/Platform/Linux/XcbScreenBlanking.h"

#include "Pelorin/Platform/Linux/XcbReply.h"

#include <xcb/screensaver.h>

namespace {

// On, or cycling through its pictures; off or disabled otherwise.
bool dark(uint8_t state)
{
    return state == XCB_SCREENSAVER_STATE_ON || state == XCB_SCREENSAVER_STATE_CYCLE;
}

} // namespace

XcbScreenBlanking::XcbScreenBlanking() : XcbScreenBlanking(XConnection::shared()) {}

XcbScreenBlanking::XcbScreenBlanking(XConnection* x) : m_x(x)
{
    if (!m_x || !m_x->isConnected())
        return;
    xcb_connection_t* connection = m_x->connection();
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_screensaver_id);
    if (!extension || !extension->present)
        return;
    const uint8_t notify = extension->first_event + XCB_SCREENSAVER_NOTIFY;
    const xcb_window_t root = m_x->root();
    // Heard first, then asked: a change between the two is told by its event.
    m_events = m_x->watchAllEvents([this, notify, root](const xcb_generic_event_t* event) {
        // The top bit only marks an event that a client sent, so it is masked off before
        // comparing.
        if ((event->response_type & 0x7f) != notify)
            return;
        const auto* change = reinterpret_cast<const xcb_screensaver_notify_event_t*>(event);
        if (change->root == root)
            setBlanked(dark(change->state));
    });
    xcb_screensaver_select_input(connection, root, XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
    const XcbReply<xcb_screensaver_query_info_reply_t> info(xcb_screensaver_query_info_reply(
        connection, xcb_screensaver_query_info(connection, root), nullptr));
    // Without a reply nothing is set here; a later notify event still brings the state.
    if (info)
        setBlanked(dark(info->state));
    m_x->flush();
}
