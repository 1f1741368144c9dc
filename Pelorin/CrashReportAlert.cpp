/*
 * Puts the report in a warning alert built afresh for each call, and turns the button chosen into
 * a yes or no; sending is left to the caller.
 */
#include "Pelorin/CrashReportAlert.h"

#include "Pelorin/UI/Kit/AlertWindow.h"

bool CrashReportAlert::ask(const QString& report)
{
    AlertWindow alert;
    alert.setObjectName(QStringLiteral("crashReportAlert"));
    alert.setIcon(AlertWindow::Icon::warning);
    alert.setText(QStringLiteral("Pelorin quit unexpectedly last time"));
    alert.setInformativeText(
        QStringLiteral("Send the crash report to help fix it? Your mail app opens with it "
                       "attached, so you can read it first. It has no documents or keystrokes, "
                       "only what Pelorin was doing."));
    alert.setDetails(report);
    // The value kept here is what the answer is compared with below.
    const int send = alert.addButton(QStringLiteral("Send Report…"), AlertWindow::Role::accept);
    alert.addButton(QStringLiteral("Not Now"), AlertWindow::Role::reject);
    alert.setDefaultButton(send);
    // Any result other than the send button's, such as the one for Not Now, counts as no.
    return alert.exec() == send;
}
