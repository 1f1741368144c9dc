/*
 * Hands control to PelorinApp, with two static Qt plugins linked in.
 */
#include "Pelorin/PelorinApp.h"

#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)
Q_IMPORT_PLUGIN(PngImagePlugin)

int main(int argc, char** argv)
{
    return PelorinApp::run(argc, argv);
}
