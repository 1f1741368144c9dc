/*
 * Fills in a fresh alert on each call and hands the user's choice to a callback instead of
 * returning it.
 */
#include "Pelorin/ExplainAlert.h"

#include "Pelorin/UI/Kit/AlertWindow.h"

void ExplainAlert::ask(const QString& message, const QStringList& paragraphs,
                       const QString& proceed, const QString& cancel,
                       const std::function<void(bool)>& answer)
{
    auto* alert = new AlertWindow;
    alert->setObjectName(QStringLiteral("explainAlert"));
    alert->setIcon(AlertWindow::Icon::information);
    alert->setText(message);
    alert->setInformativeText(paragraphs.join(QStringLiteral("\n\n")));
    // Kept to compare with the chosen id below: any other result counts as a refusal.
    const int first = alert->addButton(proceed, AlertWindow::Role::accept);
    alert->addButton(cancel, AlertWindow::Role::reject);
    alert->setDefaultButton(first);
    // The window that asked takes no clicks until the answer, so it can't ask twice.
    alert->setModality(Qt::ApplicationModal);
    // Captured by copy, since the caller's function object may be gone when the choice arrives.
    alert->open([answer, first](int chosen) {
        // Calling an empty std::function would throw, so a caller may pass none.
        if (answer)
            answer(chosen == first);
    });
}
