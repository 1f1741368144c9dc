#pragma once

#include "Pelorin/Platform/PlatformServices.h"

#include <QString>

#include <memory>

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
    std::unique_ptr<Parts> m_parts;
    std::unique_ptr<PlatformServices> m_services;
};
