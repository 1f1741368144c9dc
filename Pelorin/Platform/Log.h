#pragma once

#include <QLoggingCategory>
#include <QString>

// Logging categories are "app.pelorin.Pelorin.<Component>". User data (titles, hosts, messages,
// paths) never reaches the log as itself: pass it through Log::priv.
#define PELORIN_LOGGING_CATEGORY(name, component) \
    Q_LOGGING_CATEGORY(name, "app.pelorin.Pelorin." component, QtInfoMsg)

class Log {
public:
    // "<private>", unless PELORIN_LOG_PRIVATE_DATA=1 is set in the environment of a developer's run.
    static QString priv(const QString& value);
};
