#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class AppController;
class MenuBarLabel;
class MenuContent;
class TrayIcon;

// Pelorin's presence on the desktop: the tray icon, drawn by `MenuBarLabel`, with the menu of
// `MenuContent`; a left click opens the menu too. Pelorin has no main window. Main thread only.
class PelorinApp final : public QObject {
    Q_OBJECT
public:
    // Shows `tray` and installs the controller's `showModeEditor`.
    PelorinApp(AppController& controller, std::unique_ptr<TrayIcon> tray, QObject* parent = nullptr);
    ~PelorinApp() override;

    // The program: the application object, the platform, the controller and the tray, launched
    // with the command line; runs until Pelorin quits and gives its exit code. `launched`, when
    // set, is handed the controller once it has finished launching (a benchmark's way in).
    static int run(int& argc, char** argv, const std::function<void(AppController&)>& launched = {});

    TrayIcon& trayIcon() { return *m_tray; }
    MenuBarLabel& label() { return *m_label; }
    MenuContent& menuContent() { return *m_content; }

private:
    void refreshIcon();

    std::unique_ptr<MenuBarLabel> m_label;
    // What the tray's icon shows now.
    QString m_iconLook;
    std::unique_ptr<MenuContent> m_content;
    std::unique_ptr<TrayIcon> m_tray;
};
