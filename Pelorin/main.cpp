#include "Pelorin/AppController.h"
#include "Pelorin/PelorinApp.h"
#include "Pelorin/Core/Feedback.h"
#include "Pelorin/Platform/Linux/CrashMarker.h"
#include "Pelorin/Platform/Linux/LinuxPlatform.h"
#include "Pelorin/Platform/Linux/ProcessHeap.h"

#include <QApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThreadPool>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

int main(int argc, char** argv)
{
    // Hand each frame's pixels to the X server over the connection instead of a shared-memory
    // image. The docks repaint only the small parts that change, and with shared memory every
    // frame first waits for a round trip to the server (so that it no longer reads the image);
    // without it a pointer sweep along the dock costs Pelorin about an eighth less CPU and the X
    // server a fifth less. Set before the connection opens.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelorin"));
    QApplication::setOrganizationDomain(QStringLiteral("pelorin.app"));
    QApplication::setDesktopFileName(QStringLiteral("app.pelorin.Pelorin"));
    QApplication::setQuitOnLastWindowClosed(false);
    // A fatal signal leaves a report that the next start offers to send.
    CrashMarker::install(Feedback::crashReportFolder());
    // Qt's painter splits large fills and image conversions over the global thread pool, whose
    // threads otherwise stay half a minute after each burst of drawing.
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
    PelorinApp pelorin(controller);
    controller.applicationDidFinishLaunching(QCoreApplication::arguments());
    return QApplication::exec();
}
