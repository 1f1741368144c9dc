#include "Pelorin/Platform/Linux/XInputPointerActivity.h"

#include "Pelorin/Platform/Linux/XcbReply.h"

#include <xcb/xinput.h>

XInputPointerActivity::XInputPointerActivity() : XInputPointerActivity(XConnection::shared()) {}

XInputPointerActivity::XInputPointerActivity(XConnection* x) : m_x(x)
{
    if (!m_x || !m_x->isConnected())
        return;
    xcb_connection_t* connection = m_x->connection();
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_input_id);
    if (!extension || !extension->present)
        return;
    // Raw events came with version 2.0; from 2.1 on they come also while another program holds
    // the pointer (a drag). A client says which version it speaks before it selects them.
    const XcbReply<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
        connection, xcb_input_xi_query_version(connection, 2, 2), nullptr));
    if (!version || version->major_version < 2)
        return;
    m_supported = true;
    const uint8_t opcode = extension->major_opcode;
    m_events = m_x->watchAllEvents([this, opcode](const xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC || !m_waiting)
            return;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension != opcode)
            return;
        switch (generic->event_type) {
        case XCB_INPUT_RAW_MOTION:
        case XCB_INPUT_RAW_BUTTON_PRESS:
            m_waiting = false;
            select(false);
            Q_EMIT acted();
            break;
        default:
            break;
        }
    });
}

XInputPointerActivity::~XInputPointerActivity()
{
    if (m_waiting)
        select(false);
}

bool XInputPointerActivity::await()
{
    if (!m_supported || !m_x || !m_x->isConnected())
        return false;
    if (!m_waiting) {
        m_waiting = true;
        select(true);
    }
    return true;
}

void XInputPointerActivity::select(bool on)
{
    if (!m_x || !m_x->isConnected())
        return;
    // One mask word: raw motion and raw button presses (wheel steps are presses too) of every
    // master pointer.
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{
        {XCB_INPUT_DEVICE_ALL_MASTER, 1},
        on ? uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS)
           : 0u};
    xcb_input_xi_select_events(m_x->connection(), m_x->root(), 1, &mask.head);
    m_x->flush();
}
