#include "Pelorin/NoticeAlert.h"

#include "Pelorin/Core/Notice.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

void NoticeAlert::show(const Notice& notice)
{
    auto* alert = new QMessageBox;
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setObjectName(QStringLiteral("noticeAlert"));
    alert->setIcon(QMessageBox::Information);
    alert->setText(notice.message);
    alert->setInformativeText(notice.informativeText);
    alert->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* ok = alert->addButton(QMessageBox::Ok);
    if (!notice.copyButton.isEmpty()) {
        QPushButton* copy = alert->addButton(notice.copyButton, QMessageBox::ActionRole);
        QObject::connect(copy, &QPushButton::clicked, alert, [text = notice.copyText] {
            QGuiApplication::clipboard()->setText(text);
        });
    }
    alert->setDefaultButton(ok);
    alert->setEscapeButton(ok);
    // Pelorin's dock never takes the focus: the alert brings Pelorin to the front.
    alert->show();
    alert->raise();
    alert->activateWindow();
}
