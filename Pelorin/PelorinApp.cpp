#include "Pelorin/PelorinApp.h"

#include "Pelorin/AppController.h"
#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/MenuBarLabel.h"
#include "Pelorin/MenuContent.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

PelorinApp::PelorinApp(AppController& controller, QObject* parent)
    : QObject(parent)
    , m_label(std::make_unique<MenuBarLabel>(controller.engine(), controller.widgets().timer()))
    , m_content(std::make_unique<MenuContent>(
          controller.engine(), controller.focus(), controller.windowTitles(), controller.preferences(),
          [controller = QPointer<AppController>(&controller)](SettingsPane pane) {
              if (controller)
                  controller->showSettings(pane);
          }))
    , m_tray(std::make_unique<QSystemTrayIcon>())
{
    const QPointer<AppController> guarded(&controller);
    m_content->onEditModes = [guarded] {
        if (guarded)
            guarded->openModeEditor();
    };
    m_content->onQuit = [guarded] {
        if (guarded)
            guarded->quit();
    };
    connect(m_label.get(), &MenuBarLabel::changed, this, &PelorinApp::refreshIcon);
    m_tray->setContextMenu(m_content->menu());
    // A left click opens the same menu.
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_content->menu()->popup(QCursor::pos());
    });
    refreshIcon();
    controller.showModeEditor = [guarded] {
        if (guarded)
            guarded->openModeEditor();
    };
    m_tray->show();
}

PelorinApp::~PelorinApp()
{
    // The icon goes before the menu it shows.
    m_tray.reset();
}

void PelorinApp::refreshIcon()
{
    m_tray->setIcon(m_label->icon());
    m_tray->setToolTip(m_label->toolTip());
}
