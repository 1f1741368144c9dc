#pragma once

#include "Pelorin/Platform/WebOrigin.h"

#include <QHash>
#include <QString>

// The origins the web clients are made with: each service's own https origin, unless the
// program was started against local test servers, whose loopback origins then stand in by the
// service's stored name ("github", "vercel" …).
struct WebOrigins {
    QHash<QString, WebOrigin> loopback;

    WebOrigin origin(const QString& service, const WebOrigin& shipped) const
    {
        return loopback.value(service, shipped);
    }
};
