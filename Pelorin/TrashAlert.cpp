#include "Pelorin/TrashAlert.h"

#include "Pelorin/Core/Trash.h"

#include <QMessageBox>
#include <QPushButton>

bool TrashAlert::confirmEmpty()
{
    const Trash::Alert& text = Trash::emptyAlert();
    QMessageBox alert;
    alert.setObjectName(QStringLiteral("emptyTrashAlert"));
    alert.setIcon(QMessageBox::Warning);
    alert.setText(text.message);
    alert.setInformativeText(text.informativeText);
    QPushButton* empty = alert.addButton(text.confirmButton, QMessageBox::DestructiveRole);
    QPushButton* cancel = alert.addButton(text.cancelButton, QMessageBox::RejectRole);
    alert.setDefaultButton(empty);
    alert.setEscapeButton(cancel);
    // Pelorin's dock never takes the focus: the alert brings Pelorin to the front.
    alert.show();
    alert.raise();
    alert.activateWindow();
    alert.exec();
    return alert.clickedButton() == empty;
}
