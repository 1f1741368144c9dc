#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

// The view module is a static library: import its plugin so the engine registers its types.
Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

QUICK_TEST_MAIN(SettingsKit)
