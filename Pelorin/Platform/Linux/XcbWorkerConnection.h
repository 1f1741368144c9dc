#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

// A worker queue's own connection to the X server: made on first use, and made again once it
// broke (the server went away and came back). Used only on the queue that owns it.
class XcbWorkerConnection final {
public:
    // `display` empty: the one $DISPLAY names.
    explicit XcbWorkerConnection(QByteArray display = {});
    ~XcbWorkerConnection();

    XcbWorkerConnection(const XcbWorkerConnection&) = delete;
    XcbWorkerConnection& operator=(const XcbWorkerConnection&) = delete;

    // The live connection; nullptr when none can be made. `fresh` tells whether this call made
    // it, so the caller sets up again what it had on the old one.
    xcb_connection_t* open(bool* fresh = nullptr);
    // Drops the connection (the next `open` makes a new one).
    void close();

    // The root window of the connection's default screen; none before `open`.
    xcb_window_t root() const { return m_root; }

private:
    QByteArray m_display;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};
