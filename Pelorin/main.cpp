#include "Pelorin/PelorinApp.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

int main(int argc, char** argv)
{
    return PelorinApp::run(argc, argv);
}
