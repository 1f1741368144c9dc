#pragma once

#include "Pelorin/Platform/GlobalKeyGrabber.h"

#include <xcb/xcb.h>

class XConnection;

#include <memory>

// System-wide key combinations as passive key grabs on the X root window.
//
// Works on Pelorin's shared X connection, on the main thread. Each combination is
// grabbed on every key that makes its keysym, and also with Caps Lock, Num Lock and both held,
// so the locks don't switch hot keys off. A grab the server refuses because another client holds
// the combination is "taken"; so is one this grabber already holds (X doesn't refuse a client
// that grabs the same keys twice). When the keyboard mapping changes, every combination is
// grabbed again on the keys that now make it.
class XcbKeyGrabber final : public GlobalKeyGrabber {
    Q_OBJECT
public:
    // On $DISPLAY, when the application runs on X11; otherwise every grab is unavailable.
    explicit XcbKeyGrabber(QObject* parent = nullptr);
    // On the given connection (null: unavailable), whatever the application's platform.
    explicit XcbKeyGrabber(XConnection* connection, QObject* parent = nullptr);
    ~XcbKeyGrabber() override;

    // False without an X server, or once the server went away.
    bool isAvailable() const;

    GrabResult grab(quint32 id, int keysym, int modifiers) override;
    void ungrab(quint32 id) override;

private:
    struct State;

    void attach(XConnection* connection);
    void handleEvent(const xcb_generic_event_t* event);
    void regrabAll();

    std::unique_ptr<State> m_state;
};
