#include "Pelorin/TrashAlert.h"

#include "Pelorin/Core/Trash.h"
#include "Pelorin/UI/Kit/AlertWindow.h"

void TrashAlert::confirmEmpty(const std::function<void(bool)>& answer)
{
    const Trash::Alert& text = Trash::emptyAlert();
    auto* alert = new AlertWindow;
    alert->setObjectName(QStringLiteral("emptyTrashAlert"));
    alert->setIcon(AlertWindow::Icon::warning);
    alert->setText(text.message);
    alert->setInformativeText(text.informativeText);
    const int empty = alert->addButton(text.confirmButton, AlertWindow::Role::destructive);
    alert->addButton(text.cancelButton, AlertWindow::Role::reject);
    alert->setDefaultButton(empty);
    // Nothing else takes a click while it asks, as the dock's menus would otherwise.
    alert->setModality(Qt::ApplicationModal);
    alert->open([answer, empty](int chosen) {
        if (answer)
            answer(chosen == empty);
    });
}
