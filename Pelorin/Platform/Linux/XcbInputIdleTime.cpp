#include "Pelorin/Platform/Linux/XcbInputIdleTime.h"

#include "Pelorin/Platform/Linux/XcbReply.h"

#include <xcb/screensaver.h>

XcbInputIdleTime::XcbInputIdleTime() : XcbInputIdleTime(XConnection::shared()) {}

XcbInputIdleTime::XcbInputIdleTime(XConnection* x) : m_x(x) {}

XcbInputIdleTime::~XcbInputIdleTime() = default;

std::optional<double> XcbInputIdleTime::seconds() const
{
    if (!m_x || !m_x->isConnected())
        return std::nullopt;
    xcb_connection_t* connection = m_x->connection();
    // xcb asks the server once and keeps the answer.
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_screensaver_id);
    if (!extension || !extension->present)
        return std::nullopt;
    const XcbReply<xcb_screensaver_query_info_reply_t> reply(xcb_screensaver_query_info_reply(
        connection, xcb_screensaver_query_info(connection, m_x->root()), nullptr));
    if (!reply)
        return std::nullopt;
    return reply->ms_since_user_input / 1000.0;
}
