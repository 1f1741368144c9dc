/*
 * Keeps one xcb connection and hands it out while it has no error; otherwise open drops it,
 * connects again and looks up the root window of the default screen.
 */
#include "Pelorin/Platform/Linux/XcbWorkerConnection.h"

#include <utility>

XcbWorkerConnection::XcbWorkerConnection(QByteArray display) : m_display(std::move(display)) {}

XcbWorkerConnection::~XcbWorkerConnection()
{
    close();
}

xcb_connection_t* XcbWorkerConnection::open(bool* fresh)
{
    if (fresh)
        *fresh = false;
    if (m_connection && !xcb_connection_has_error(m_connection))
        return m_connection;
    close();
    int screenNumber = 0;
    m_connection = xcb_connect(m_display.isEmpty() ? nullptr : m_display.constData(), &screenNumber);
    // xcb_connect returns an object even on failure, never null, so the error is asked for and the
    // failed object is still disconnected.
    if (xcb_connection_has_error(m_connection)) {
        close();
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    m_root = screens.rem ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
    if (fresh)
        *fresh = true;
    return m_connection;
}

void XcbWorkerConnection::close()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
    m_root = XCB_WINDOW_NONE;
}
