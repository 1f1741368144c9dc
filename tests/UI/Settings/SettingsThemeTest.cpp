// The settings window takes Pelorin's theme: mostly light in the light theme, mostly dark in the
// dark one, and back again, as the theme changes while it shows.

#include "Pelorin/UI/Settings/SettingsSelection.h"
#include "Pelorin/UI/Widgets/DesktopAppearance.h"

#include "Support/QmlViewRig.h"

#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

class SettingsThemeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void followsTheTheme_data()
    {
        QTest::addColumn<QString>("pane");
        QTest::newRow("general") << "general";
        QTest::newRow("about") << "about";
    }

    void followsTheTheme()
    {
        QFETCH(QString, pane);
        DesktopAppearance& theme = DesktopAppearance::instance();
        const auto restore = qScopeGuard([&theme] { theme.setDark(false); });
        QObject controller;
        SettingsSelection selection;
        selection.setPane(pane);
        QmlViewRig rig;
        QQuickItem* view =
            rig.show(QStringLiteral("SettingsView.qml"),
                     {{QStringLiteral("selection"), QVariant::fromValue<QObject*>(&selection)},
                      {QStringLiteral("controller"), QVariant::fromValue<QObject*>(&controller)}},
                     QSize(760, 560));
        QVERIFY(view);
        QVERIFY2(rig.luminance(view) > 0.75, qPrintable(QString::number(rig.luminance(view))));
        theme.setDark(true);
        QTRY_VERIFY2(rig.luminance(view) < 0.3, qPrintable(QString::number(rig.luminance(view))));
        theme.setDark(false);
        QTRY_VERIFY(rig.luminance(view) > 0.75);
    }
};

QTEST_MAIN(SettingsThemeTest)
#include "SettingsThemeTest.moc"
