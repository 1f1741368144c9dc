/*
 * Fills an alert from the notice and opens it without a callback, as its single OK button has
 * nothing to trigger.
 */
#include "Pelorin/ModesNoticeAlert.h"

#include "Pelorin/UI/Kit/AlertWindow.h"

void ModesNoticeAlert::show(const ModesNotice::Text& notice)
{
    auto* alert = new AlertWindow;
    alert->setObjectName(QStringLiteral("ModesNotice"));
    alert->setIcon(AlertWindow::Icon::warning);
    alert->setTitle(notice.title);
    // The title serves twice, as window title and main text.
    alert->setText(notice.title);
    alert->setInformativeText(notice.message);
    alert->addButton(QStringLiteral("OK"), AlertWindow::Role::accept);
    alert->open();
}
