/*
 * Tells whether a compositing manager runs on the X screen by watching who owns that screen's
 * compositor selection. The constructor subscribes to XFixes owner changes, then reads the current
 * owner once; later events go through setActive, which calls onChange only when the state flips.
 * Without XFixes, the state stays as first read.
 */
#include "Pelorin/Platform/Linux/XCompositorWatch.h"

#include "Pelorin/Platform/Linux/XcbReply.h"
#include "Pelorin/Platform/Log.h"

#include <xcb/xfixes.h>

PELORIN_LOGGING_CATEGORY(lcCompositor, "Compositor")

XCompositorWatch::XCompositorWatch(XConnection* x, QObject* parent) : QObject(parent), m_x(x)
{
    if (!m_x || !m_x->isConnected())
        return;
    xcb_connection_t* c = m_x->connection();
    // The selection is named per screen, so screen 0 gives _NET_WM_CM_S0.
    m_selection = m_x->atom("_NET_WM_CM_S" + QByteArray::number(m_x->screenNumber()));
    if (m_selection == XCB_ATOM_NONE)
        return;

    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    bool watching = false;
    if (xfixes && xfixes->present) {
        // The server speaks XFixes to a client only after it said which version it knows.
        XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr));
        if (version) {
            // The server assigns an extension's event numbers at run time, so the type is offset
            // from first_event.
            const uint8_t notify = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
            m_events = m_x->watchAllEvents([this, notify](const xcb_generic_event_t* event) {
                // The top bit marks events sent by another client and is masked off before
                // comparing.
                if ((event->response_type & 0x7f) != notify)
                    return;
                const auto* selection =
                    reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
                if (selection->selection != m_selection)
                    return;
                // A destroyed owner window or a closed owner client arrives as another subtype and
                // counts as stopped.
                setActive(selection->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER
                          && selection->owner != XCB_WINDOW_NONE);
            });
            xcb_xfixes_select_selection_input(
                c, m_x->root(), m_selection,
                XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                    | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                    | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            watching = true;
        }
    }
    if (!watching)
        qCInfo(lcCompositor)
            << "No XFixes extension; a compositor that starts later goes unnoticed";

    // Read after selecting the events, so that no change falls between the two.
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr));
    // Set directly, so construction never calls onChange; a failed reply counts as no compositor.
    m_active = owner && owner->owner != XCB_WINDOW_NONE;
    qCDebug(lcCompositor) << (m_active ? "A compositor runs" : "No compositor runs");
}

XCompositorWatch::~XCompositorWatch() = default;

void XCompositorWatch::setActive(bool active)
{
    // One compositor taking over directly from another leaves the state true and is not reported.
    if (m_active == active)
        return;
    m_active = active;
    qCInfo(lcCompositor) << (active ? "A compositor started" : "The compositor stopped");
    if (onChange)
        onChange();
}
