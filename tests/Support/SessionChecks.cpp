/*
 * Looks for the tools first and the display second, and fails the running test at the first of
 * these checks that doesn't hold.
 */
#include "Support/SessionChecks.h"

#include "Support/SessionWindows.h"

#include <QStandardPaths>
#include <QTest>

bool SessionChecks::ready(const QStringList& tools, std::source_location caller)
{
    QStringList missing;
    for (const QString& tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing.append(tool);
    }
    if (!missing.isEmpty()) {
        const QString message = QStringLiteral("the session's tools (%1) are missing: run "
                                               "scripts/setup")
                                    .arg(missing.join(QStringLiteral(", ")));
        // Called directly because the QFAIL macro would report this line instead of the caller's.
        // It doesn't leave the function, hence the return.
        QTest::qFail(qPrintable(message), caller.file_name(), int(caller.line()));
        return false;
    }
    // The size is read with xwininfo, so it is also empty when that tool can't run.
    if (SessionWindows::screenSize().isEmpty()) {
        QTest::qFail("no X display: run the test in the headless session (scripts/session)",
                     caller.file_name(), int(caller.line()));
        return false;
    }
    return true;
}
