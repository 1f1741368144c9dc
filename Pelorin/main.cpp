#include "Pelorin/PelorinApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelorin"));
    QApplication::setOrganizationDomain(QStringLiteral("pelorin.app"));
    QApplication::setDesktopFileName(QStringLiteral("app.pelorin.Pelorin"));
    QApplication::setQuitOnLastWindowClosed(false);

    PelorinApp pelorin;
    pelorin.start();
    return QApplication::exec();
}
