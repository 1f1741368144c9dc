#include "Pelorin/PelorinApp.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/UI/SymbolGlyphs.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

PelorinApp::PelorinApp()
    : m_defaults(std::make_unique<Defaults>(Defaults::standardFilePath()))
    , m_store(std::make_unique<ModeStore>(false))
    , m_engine(std::make_unique<ModeEngine>(*m_store, *m_defaults, SystemClock::shared()))
    , m_menu(std::make_unique<QMenu>())
    , m_tray(std::make_unique<QSystemTrayIcon>())
{
}

PelorinApp::~PelorinApp()
{
    // The tray goes before its menu; pending writes finish as the store and defaults go.
    m_tray.reset();
    m_menu.reset();
    m_engine.reset();
}

void PelorinApp::start()
{
    connect(m_engine.get(), &ModeEngine::modesChanged, this, &PelorinApp::rebuildMenu);
    connect(m_engine.get(), &ModeEngine::currentChanged, this, [this] {
        rebuildMenu();
        refreshIcon();
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        m_store->flush();
        m_defaults->sync();
    });
    rebuildMenu();
    refreshIcon();
    m_tray->setContextMenu(m_menu.get());
    // A left click opens the same menu.
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->popup(QCursor::pos());
    });
    m_tray->show();
}

void PelorinApp::rebuildMenu()
{
    m_menu->clear();
    const Mode current = m_engine->current();
    for (const Mode& mode : m_engine->modes()) {
        QAction* action = m_menu->addAction(mode.name);
        action->setCheckable(true);
        action->setChecked(mode.id == current.id);
        const QString id = mode.id;
        connect(action, &QAction::triggered, this, [this, id] {
            if (auto mode = m_engine->modeWithID(id))
                m_engine->requestSwitch(*mode);
        });
    }
    m_menu->addSeparator();
    connect(m_menu->addAction(QStringLiteral("Quit Pelorin")), &QAction::triggered, this, &PelorinApp::quit);
}

void PelorinApp::refreshIcon()
{
    const Mode& current = m_engine->current();
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(SymbolGlyphs::image(current.symbol, size, current.tint.color())));
    m_tray->setIcon(icon);
    m_tray->setToolTip(current.name);
}

void PelorinApp::quit()
{
    QCoreApplication::quit();
}
