#pragma once

#include "Pelorin/Platform/RunningApps.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// The windows of running applications as Pelorin reads and drives them: their titles, whether
// they are minimized, which one has the focus, and notices when those change. Reading windows may
// need the user's trust (`isTrusted`); without it every read gives nothing. Main thread only.
class AppWindows {
public:
    // A window's identity for as long as it exists.
    using WindowRef = quint64;

    struct Window {
        WindowRef ref = 0;
        // Nothing when the window has no title or it can't be read.
        std::optional<QString> title;
        bool isMinimized = false;
        // The file the window shows; nothing when it shows none or it isn't a file.
        std::optional<QUrl> document;

        bool operator==(const Window&) const = default;
    };

    // What an app observer hears about.
    enum class Notice {
        focusedWindowChanged, // the app's focused window changed (or went)
        mainWindowChanged,    // the app's main window changed (or went)
        windowMinimized,
        windowDeminimized,
    };

    // An observer or a title watch; destroying it stops the notices (a handler may destroy its
    // own handle).
    class Observer {
    public:
        virtual ~Observer() = default;
    };
    using Handle = std::unique_ptr<Observer>;

    virtual ~AppWindows() = default;

    // Whether Pelorin may read other apps' windows.
    virtual bool isTrusted() const = 0;
    // Asks for that trust, with the desktop's own prompt where it has one; gives the answer.
    virtual bool requestTrust() = 0;
    // Whether `isTrusted` can change while Pelorin runs (the user granting or taking back the
    // trust in the desktop's settings); when it can't, it need not be asked again.
    virtual bool canTrustChange() const { return true; }

    // The app's windows, in the app's own order; nothing when the app doesn't answer (or is
    // gone).
    virtual std::optional<QList<Window>> windows(const RunningApps::App& app) = 0;
    // The app's focused window; nothing when it has none.
    virtual std::optional<WindowRef> focusedWindow(const RunningApps::App& app) = 0;
    // The app's main window (its front-most ordinary one); nothing when it has none.
    virtual std::optional<WindowRef> mainWindow(const RunningApps::App& app) = 0;
    // The window's title; nothing when it has none, it can't be read, or the window is gone.
    virtual std::optional<QString> title(WindowRef window) = 0;

    // Notices about the app's windows, delivered on the main thread until the handle goes. A null
    // handle when no observer can be made for that app.
    [[nodiscard]] virtual Handle observe(const RunningApps::App& app,
                                         std::function<void(Notice notice)> handler) = 0;
    // Calls `handler` when the window's title may have changed. A null handle when the window
    // can't be watched.
    [[nodiscard]] virtual Handle observeTitle(WindowRef window, std::function<void()> handler) = 0;

    // Un-minimizes the window and raises it; the outcome is not reported.
    virtual void restore(WindowRef window) = 0;
    // Whether any of the apps shows an ordinary window on screen (on the current desktop, not
    // minimized, not a panel).
    virtual bool hasVisibleWindow(const QList<RunningApps::App>& apps) = 0;
};
