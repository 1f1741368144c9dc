#pragma once

#include <QObject>

// System-wide key combinations: while one is grabbed, pressing it reaches Pelorin whichever
// program is in front, and no other program sees it.
//
// A combination is a keysym (the key, as X names it: 0x66 for the F key, 0xff0d for Return) and
// a modifier mask with the bits control 0x1000, option (Alt) 0x800, shift 0x200 and command
// (Super) 0x100; other bits are ignored. Each grab carries an id chosen by the caller, which
// `pressed` reports back. Main thread only.
class GlobalKeyGrabber : public QObject {
    Q_OBJECT
public:
    enum class GrabResult {
        grabbed,     // the combination is Pelorin's until `ungrab`
        taken,       // another program holds it, or Pelorin already does under another id
        refused,     // the system won't grab it: no key makes this keysym, or the server said no
        unavailable, // no system-wide keys here (no X11 session, or the server went away)
    };

    using QObject::QObject;

    // Grabs the combination for `id`. A grab under an id that is already in use replaces it.
    virtual GrabResult grab(quint32 id, int keysym, int modifiers) = 0;
    // Releases the combination grabbed for `id`; an unknown id does nothing.
    virtual void ungrab(quint32 id) = 0;

Q_SIGNALS:
    // The combination grabbed for `id` was pressed. Once per press: holding the keys down
    // (auto-repeat) and letting go report nothing more.
    void pressed(quint32 id);
};
