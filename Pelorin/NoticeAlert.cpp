/*
 * Builds an alert from a notice, with a copy button only when the notice names one, and handles
 * the answer in a callback after show() has returned.
 */
#include "Pelorin/NoticeAlert.h"

#include "Pelorin/Core/Notice.h"
#include "Pelorin/UI/Kit/AlertWindow.h"

#include <QClipboard>
#include <QGuiApplication>

void NoticeAlert::show(const Notice& notice)
{
    auto* alert = new AlertWindow;
    alert->setObjectName(QStringLiteral("noticeAlert"));
    alert->setIcon(AlertWindow::Icon::information);
    alert->setText(notice.message);
    alert->setInformativeText(notice.informativeText);
    const int ok = alert->addButton(QStringLiteral("OK"), AlertWindow::Role::accept);
    const int copy = notice.copyButton.isEmpty()
        ? AlertWindow::noButton
        : alert->addButton(notice.copyButton, AlertWindow::Role::action);
    alert->setDefaultButton(ok);
    alert->setCancelButton(ok);
    // The text is captured by value, since the caller's notice may be gone by then. Without a copy
    // button `copy` equals noButton, and the second test keeps such an answer from overwriting the
    // clipboard.
    alert->open([copy, text = notice.copyText](int chosen) {
        if (chosen == copy && copy != AlertWindow::noButton)
            QGuiApplication::clipboard()->setText(text);
    });
}
