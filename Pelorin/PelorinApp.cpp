#include "Pelorin/PelorinApp.h"

#include "Pelorin/AppController.h"
#include "Pelorin/Core/Feedback.h"
#include "Pelorin/Core/Updater.h"
#include "Pelorin/Core/Widgets/PomodoroTimer.h"
#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/MenuBarLabel.h"
#include "Pelorin/MenuContent.h"
#include "Pelorin/Platform/Linux/CrashMarker.h"
#include "Pelorin/Platform/Linux/LinuxPlatform.h"
#include "Pelorin/Platform/Linux/LinuxTrayIcon.h"
#include "Pelorin/Platform/Linux/ProcessHeap.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/UI/Kit/SymbolGlyphs.h"
#include "Pelorin/UI/Widgets/DesktopAppearance.h"
#include "Pelorin/UI/Windowing/DockPanel.h"
#include "Pelorin/UI/Windowing/FirstFrame.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThreadPool>

#include <cstdio>
#include <cstring>
#include <utility>

int PelorinApp::run(int& argc, char** argv, const std::function<void(AppController&)>& launched)
{
    // Answered before anything connects to a display: it also works in a terminal without one.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Pelorin %s\n", Updater::fullVersion().toUtf8().constData());
            return 0;
        }
    }
    // Hand each frame's pixels to the X server over the connection instead of a shared-memory
    // image. The docks repaint only the small parts that change, and with shared memory every
    // frame first waits for a round trip to the server (so that it no longer reads the image);
    // without it a pointer sweep along the dock costs Pelorin about an eighth less CPU and the X
    // server a fifth less. Set before the connection opens.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Pelorin"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("pelorin.app"));
    QGuiApplication::setDesktopFileName(QStringLiteral("app.pelorin.Pelorin"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The fonts are found before any window draws: registering one later makes Qt drop its font
    // caches and lay out every text again while windows are drawing.
    SymbolGlyphs::fontFamily();
    // A fatal signal leaves a report that the next start offers to send.
    CrashMarker::install(Feedback::crashReportFolder());
    // Qt's painter hands every fill taller than about 96 lines, and large image conversions, to
    // the global thread pool in slices and waits for them (our own background work has a pool of
    // its own). The docks' fills are small: waking one thread per slice and waiting for each costs
    // more than the pixels, and a pointer sweep along the dock spent a fifth of its CPU that way.
    // One thread takes the slices in turn, and goes a couple of seconds after the last one
    // (otherwise it would stay half a minute).
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->setExpiryTimeout(2000);

    // The dock and the panels draw flat shapes, text and icons and use no shader effects, which
    // Qt Quick's software renderer draws alike. It repaints only the parts that changed, on the
    // main thread, and loads no GL driver: on a machine without a GPU (Mesa's llvmpipe) that
    // driver maps LLVM (about 57 MB) and runs a render thread per window and worker threads per
    // core. QT_QUICK_BACKEND or QSG_RHI_BACKEND in the environment choose another renderer.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")
        && qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    // The platform outlives the controller, whose parts use it to the end.
    LinuxPlatform platform(QCoreApplication::applicationFilePath());
    AppController controller(platform.services());
    controller.releaseFreedMemory = &ProcessHeap::releaseFree;
    // The docks come first: the tray icon and the rest of starting wait until a dock has drawn.
    std::unique_ptr<PelorinApp> pelorin;
    controller.afterDocksDrawn = [&controller, &pelorin, &platform,
                                  launched](std::function<void()> rest) {
        QList<QQuickWindow*> docks;
        for (DockPanel* panel : controller.dockPanels())
            docks.append(dynamic_cast<QQuickWindow*>(panel));
        FirstFrame::after(platform.services().clock, docks,
                          [&controller, &pelorin, launched, rest = std::move(rest)] {
                              pelorin = std::make_unique<PelorinApp>(
                                  controller, std::make_unique<LinuxTrayIcon>());
                              rest();
                              if (launched)
                                  launched(controller);
                          });
    };
    controller.applicationDidFinishLaunching(QCoreApplication::arguments());
    return QGuiApplication::exec();
}

PelorinApp::PelorinApp(AppController& controller, std::unique_ptr<TrayIcon> tray, QObject* parent)
    : QObject(parent)
    , m_label(std::make_unique<MenuBarLabel>(controller.engine(), controller.widgets().timer()))
    , m_content(std::make_unique<MenuContent>(
          controller.engine(), controller.focus(), controller.windowTitles(), controller.preferences(),
          [controller = QPointer<AppController>(&controller)](SettingsPane pane) {
              if (controller)
                  controller->showSettings(pane);
          }))
    , m_tray(std::move(tray))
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
    m_content->timerLine = [label = m_label.get()] { return label->timerLine(); };
    connect(m_label.get(), &MenuBarLabel::changed, this, &PelorinApp::refreshIcon);
    connect(m_label.get(), &MenuBarLabel::changed, m_content.get(), &MenuContent::rowsChanged);
    // A left or a right click opens the menu.
    connect(m_tray.get(), &TrayIcon::activated, m_content.get(), &MenuContent::popup);
    connect(m_tray.get(), &TrayIcon::menuRequested, m_content.get(), &MenuContent::popup);
    // The ring moves by the pixels of the size it is drawn at.
    const auto followIconSide = [this] { m_label->setIconSide(m_tray->iconSide()); };
    followIconSide();
    connect(m_tray.get(), &TrayIcon::iconSideChanged, this, followIconSide);
    refreshIcon();
    // The timer's text ticks each second only while its tool tip or the menu can be read; the
    // ring moves by itself meanwhile, and the card on a dock keeps its own time.
    PomodoroTimer& timer = controller.widgets().timer();
    const auto followReaders = [this, &timer] {
        timer.setSecondsShown(m_tray->toolTipShown() || m_content->isOpen());
    };
    followReaders();
    connect(m_tray.get(), &TrayIcon::toolTipShownChanged, this, followReaders);
    connect(m_content.get(), &MenuContent::openChanged, this, followReaders);
    // The tool tip takes Pelorin's theme, as the menu and every other window of its own do.
    const auto followTheme = [this] { m_tray->setDark(DesktopAppearance::instance().dark()); };
    followTheme();
    connect(&DesktopAppearance::instance(), &DesktopAppearance::darkChanged, this, followTheme);
    controller.showModeEditor = [guarded] {
        if (guarded)
            guarded->openModeEditor();
    };
    m_tray->show();
}

PelorinApp::~PelorinApp()
{
    // The icon goes before the menu it shows, telling nobody as it goes.
    disconnect(m_tray.get(), nullptr, this, nullptr);
    m_tray.reset();
}

void PelorinApp::refreshIcon()
{
    // Given again only when it changes: a tray draws a new icon afresh over its host.
    if (QString look = m_label->look(); look != m_iconLook) {
        m_iconLook = std::move(look);
        m_tray->setIcon(m_label->icon());
    }
    m_tray->setToolTip(m_label->toolTip());
}
