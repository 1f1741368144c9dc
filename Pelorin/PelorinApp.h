#pragma once

#include <QObject>

#include <memory>

class Defaults;
class ModeEngine;
class ModeStore;
class QMenu;
class QSystemTrayIcon;

// The application: owns the long-lived parts and the tray icon with its menu. The tray shows the
// current mode's symbol; its menu lists the modes and switches between them.
class PelorinApp : public QObject {
    Q_OBJECT
public:
    PelorinApp();
    ~PelorinApp() override;

    void start();

private:
    void rebuildMenu();
    void refreshIcon();
    void quit();

    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<ModeStore> m_store;
    std::unique_ptr<ModeEngine> m_engine;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
};
