#include "Pelorin/AppController.h"
#include "Pelorin/PelorinApp.h"
#include "Pelorin/Platform/Linux/LinuxPlatform.h"

#include <QApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelorin"));
    QApplication::setOrganizationDomain(QStringLiteral("pelorin.app"));
    QApplication::setDesktopFileName(QStringLiteral("app.pelorin.Pelorin"));
    QApplication::setQuitOnLastWindowClosed(false);

    // The platform outlives the controller, whose parts use it to the end.
    LinuxPlatform platform(QCoreApplication::applicationFilePath());
    AppController controller(platform.services());
    PelorinApp pelorin(controller);
    controller.applicationDidFinishLaunching(QCoreApplication::arguments());
    return QApplication::exec();
}
