#pragma once

#include <QString>

// The offer of last time's crash report, at launch before anything else shows, with the report
// itself to read under "Show Details…".
class CrashReportAlert {
public:
    // Waits for the answer: true to send the report.
    static bool ask(const QString& report);
};
