#pragma once

#include "Pelorin/Platform/PlatformServices.h"

#include <QString>

#include <memory>

struct WebOrigins;

// The Linux (X11) platform layer, made once by `main`: every service on the shared X connection,
// GIO, D-Bus and the session's folders. Destroyed after the application's parts.
class LinuxPlatform final {
public:
    // `executable` is the absolute path of the running program (for launch at login).
    explicit LinuxPlatform(const QString& executable);
    ~LinuxPlatform();

    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    PlatformServices& services() { return *m_services; }

private:
    struct Parts;

    // For end-to-end tests only: PELORIN_TEST_WEB_ORIGINS="github=http://127.0.0.1:4001,…" points
    // services at local test servers (loopback addresses only, anything else is ignored), and
    // PELORIN_TEST_HTTP_TIMEOUT caps every request's time-out in seconds. Read only in a build for
    // those tests (PELORIN_TEST_HOOKS); otherwise no origin is moved and nothing is capped.
    static WebOrigins testWebOrigins();
    static double testHttpTimeout();

    std::unique_ptr<Parts> m_parts;
    std::unique_ptr<PlatformServices> m_services;
};
