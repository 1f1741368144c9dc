#pragma once

#include "TestWindowLauncher.h"

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// The windows of the headless session as its own tools see them (xdotool, xprop), and the test
// window clients (pelorin-test-window) that tests start. Every query asks the X server afresh;
// window ids are X window ids.
class SessionWindows {
public:
    struct Window {
        quint32 id = 0;
        QString name;
        QString type; // the first _NET_WM_WINDOW_TYPE atom; empty when unset
        QRect geometry;
    };

    // A started test window program.
    struct Client {
        QProcess* process = nullptr;
        qint64 pid = 0;
        QList<quint32> windows;
        explicit operator bool() const { return process && !windows.isEmpty(); }
    };

    SessionWindows() = default;
    SessionWindows(const SessionWindows&) = delete;
    SessionWindows& operator=(const SessionWindows&) = delete;

    // Starts `program` (a pelorin-test-window) with `arguments` and waits until its windows are
    // mapped; an empty client when it didn't come up within 10 s.
    Client start(const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // Ends every program started here.
    void stopAll();

    // Runs a tool of the session and gives its standard output; empty when it failed or took
    // longer than 10 s. `clean` (when given) says whether it ended normally without writing to
    // its standard error.
    static QString run(const QString& program, const QStringList& arguments, bool* clean = nullptr);

    // The viewable windows whose _NET_WM_PID is `pid`.
    static QList<Window> visibleWindows(qint64 pid);
    // The window the window manager names active (_NET_ACTIVE_WINDOW); none when none is.
    static std::optional<quint32> activeWindow();
    // The window that holds the keyboard focus.
    static std::optional<quint32> focusedWindow();
    // Asks the window manager to activate the window, as a pager does; returns at once.
    static void activate(quint32 window);
    // Whether the window is minimized (ICCCM WM_STATE Iconic).
    static bool isIconified(quint32 window);
    // Types keys into the focused window ("Escape", "shift+Tab", "space").
    static void pressKeys(const QStringList& keys);
    // Clicks the first mouse button at `point` of the window (window coordinates).
    static void click(quint32 window, QPoint point);
    // Moves the pointer to `point` of the screen (XTest input, as a user's mouse). Input is
    // taken in order, so a click sent next lands there; no wait for the motion, which never
    // comes when the pointer is there already.
    static void movePointer(QPoint point);
    // Clicks the first mouse button at `point` of the screen while holding `modifiers`
    // (xdotool key names: "ctrl", "alt", "shift").
    static void clickAt(QPoint point, const QStringList& modifiers = {});
    // The mapped windows named exactly `name`, override-redirect ones included.
    static QList<Window> windowsNamed(const QString& name);
    // The window clients of the class `windowClass` (WM_CLASS).
    static QList<quint32> windowsOfClass(const QString& windowClass);
    // The size of the screen, across all its monitors.
    static QSize screenSize();

private:
    TestWindowLauncher m_launcher;
};
