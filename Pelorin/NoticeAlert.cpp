#include "Pelorin/NoticeAlert.h"

#include "Pelorin/Core/Notice.h"
#include "Pelorin/UI/Widgets/DesktopAppearance.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>

namespace {

// The alert in the settings window's dark colours, for a desktop that is dark.
QPalette darkPalette()
{
    const QColor ground(42, 42, 45);
    const QColor field(55, 55, 59);
    const QColor text(224, 224, 226);
    QPalette palette;
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, field);
    palette.setColor(QPalette::AlternateBase, ground);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, field);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(140, 140, 145));
    palette.setColor(QPalette::Light, QColor(70, 70, 75));
    palette.setColor(QPalette::Midlight, QColor(62, 62, 66));
    palette.setColor(QPalette::Mid, QColor(84, 84, 89));
    palette.setColor(QPalette::Dark, QColor(30, 30, 32));
    palette.setColor(QPalette::Shadow, QColor(20, 20, 22));
    palette.setColor(QPalette::Highlight, QColor(61, 133, 247));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

} // namespace

void NoticeAlert::show(const Notice& notice)
{
    auto* alert = new QMessageBox;
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setObjectName(QStringLiteral("noticeAlert"));
    if (DesktopAppearance::instance().dark())
        alert->setPalette(darkPalette());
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
