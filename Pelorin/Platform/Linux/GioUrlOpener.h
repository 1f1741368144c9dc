#pragma once

#include "Pelorin/Platform/UrlOpener.h"

#include <QByteArray>

// Opens addresses with the desktop's default application for them, through GIO.
class GioUrlOpener final : public UrlOpener {
public:
    using UrlOpener::open;
    void open(const QUrl& url, std::function<void(bool opened)> done) override;

    // Starts the default app for `uri`; `done` (may be empty) gets whether it started, on the
    // thread's main loop (the main thread's, where Qt runs GLib's).
    static void launchDefault(const QByteArray& uri, std::function<void(bool launched)> done);
};
