// The settings window takes Pelorin's theme: mostly light in the light theme, mostly dark in the
// dark one, and back again, as the theme changes while it shows. Its sidebar and its about page
// show Pelorin's own icon: the very picture the package installs, pixel for pixel at the size
// drawn.

#include "Pelorin/UI/Settings/SettingsSelection.h"
#include "Pelorin/UI/Widgets/DesktopAppearance.h"

#include "Support/QmlViewRig.h"

#include <QImageReader>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// The installed icon file drawn `size` pixels square.
QImage installedIcon(QSize size)
{
    QImageReader reader(QStringLiteral(PELORIN_INSTALLED_ICON));
    reader.setScaledSize(size);
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class SettingsThemeTest : public QObject {
    Q_OBJECT

    // The settings window on `pane`, drawn by `rig`.
    static QQuickItem* show(QmlViewRig& rig, SettingsSelection& selection, QObject& controller,
                            const QString& pane)
    {
        selection.setPane(pane);
        return rig.show(QStringLiteral("SettingsView.qml"),
                        {{QStringLiteral("selection"), QVariant::fromValue<QObject*>(&selection)},
                         {QStringLiteral("controller"), QVariant::fromValue<QObject*>(&controller)}},
                        QSize(760, 560));
    }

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
        QmlViewRig rig;
        QQuickItem* view = show(rig, selection, controller, pane);
        QVERIFY(view);
        QVERIFY2(rig.luminance(view) > 0.75, qPrintable(QString::number(rig.luminance(view))));
        theme.setDark(true);
        QTRY_VERIFY2(rig.luminance(view) < 0.3, qPrintable(QString::number(rig.luminance(view))));
        theme.setDark(false);
        QTRY_VERIFY(rig.luminance(view) > 0.75);
    }

    void showsTheInstalledIcon_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("sidebar") << "sidebarIcon";
        QTest::newRow("about page") << "aboutIcon";
    }

    // Every opaque pixel of the installed icon is drawn there, within a shade.
    void showsTheInstalledIcon()
    {
        QFETCH(QString, item);
        QObject controller;
        SettingsSelection selection;
        QmlViewRig rig;
        QQuickItem* view = show(rig, selection, controller, QStringLiteral("about"));
        QQuickItem* icon = QmlViewRig::child(view, item);
        QVERIFY(icon->isVisible() && icon->width() >= 32);

        // The page may still be fading in: wait until the picture settles on the icon.
        int opaque = 0;
        int off = 0;
        const auto compare = [&] {
            const QImage drawn = rig.draw().convertToFormat(QImage::Format_ARGB32);
            const qreal ratio = drawn.width() / qreal(rig.window()->width());
            const QRect area =
                QRectF(icon->mapToScene(QPointF(0, 0)) * ratio, icon->size() * ratio).toAlignedRect();
            const QImage expected = installedIcon(area.size());
            opaque = 0;
            off = 0;
            if (!drawn.rect().contains(area) || expected.isNull())
                return false;
            for (int y = 0; y < expected.height(); ++y) {
                for (int x = 0; x < expected.width(); ++x) {
                    const QRgb want = expected.pixel(x, y);
                    if (qAlpha(want) < 255)
                        continue;
                    ++opaque;
                    const QRgb got = drawn.pixel(area.topLeft() + QPoint(x, y));
                    if (qAbs(qRed(got) - qRed(want)) > 12 || qAbs(qGreen(got) - qGreen(want)) > 12
                        || qAbs(qBlue(got) - qBlue(want)) > 12)
                        ++off;
                }
            }
            return opaque > expected.width() * expected.height() / 2 && off <= opaque / 100;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(compare(), qPrintable(QStringLiteral("%1 of %2 pixels differ")
                                                            .arg(off)
                                                            .arg(opaque)),
                                  3000);
    }
};

QTEST_MAIN(SettingsThemeTest)
#include "SettingsThemeTest.moc"
