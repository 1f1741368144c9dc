// The dock's stack tiles as items: the lifted picture, the pointer on a tile, files dragged onto
// the Trash, the tooltip's window and the Downloads list's.

#include "Pelorin/Core/Preferences.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/DownloadsList.h"
#include "Pelorin/UI/Dock/DownloadsTile.h"
#include "Pelorin/UI/Dock/TileLabel.h"
#include "Pelorin/UI/Dock/TrashTile.h"
#include "Pelorin/UI/Dock/TrashTileModel.h"
#include "Pelorin/UI/Kit/PopupMenu.h"
#include "Pelorin/UI/Windowing/DockEdge.h"
#include "Pelorin/UI/Windowing/NameLabelWindow.h"

#include "Support/DockRig.h"
#include "Support/QmlViewRig.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCursor>
#include <QMimeData>
#include <QQmlComponent>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

// A dock at the foot of the screen over the test's parts.
struct Dock {
    DockRig rig;
    DockEdge edge{Preferences::DockPosition::bottom};
    DockViewModel dock{rig.parts(), edge};
};

} // namespace

class StackTileItemsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The picture when there is one, else the symbol on its plate, else nothing.
    void labelShowsPictureOrSymbol_data()
    {
        QTest::addColumn<bool>("hasIcon");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("plate");
        QTest::newRow("icon") << true << "trash" << true << false;
        QTest::newRow("symbol") << false << "trash" << false << true;
        QTest::newRow("neither") << false << "" << false << false;
    }
    void labelShowsPictureOrSymbol()
    {
        QFETCH(bool, hasIcon);
        QFETCH(QString, symbol);
        QFETCH(bool, picture);
        QFETCH(bool, plate);
        TileLabel label;
        label.setHasIcon(hasIcon);
        label.setSymbol(symbol);
        QCOMPARE(label.findChild<QQuickItem*>("tilePicture")->isVisible(), picture);
        QCOMPARE(label.findChild<QQuickItem*>("tileSymbol")->isVisible(), plate);
    }

    // A lifted picture grows away from the screen edge, springs to 1.12 and back.
    void labelLiftsFromTheEdge_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QQuickItem::TransformOrigin>("origin");
        QTest::newRow("bottom") << "bottom" << QQuickItem::Bottom;
        QTest::newRow("left") << "left" << QQuickItem::Left;
        QTest::newRow("right") << "right" << QQuickItem::Right;
    }
    void labelLiftsFromTheEdge()
    {
        QFETCH(QString, position);
        QFETCH(QQuickItem::TransformOrigin, origin);
        TileLabel label;
        label.setPosition(position);
        QCOMPARE(label.transformOrigin(), origin);
        label.setLifted(true);
        QCOMPARE(label.liftScale(), 1.12);
        QTRY_COMPARE(label.scale(), 1.12);
        QCOMPARE(label.shownScale(), 1.12);
        label.setLifted(false);
        QTRY_COMPARE(label.scale(), 1.0);
    }

    // A left click does the tile's deed, as does the press of its accessible button; a right
    // press opens its menu and clicks nothing.
    void clicksAndMenu()
    {
        Dock dock;
        QmlViewRig view;
        auto* tile = new TrashTile;
        tile->setDock(&dock.dock);
        view.show(tile, QSize(100, 100));
        QCOMPARE(tile->size(), QSizeF(44, 51));
        view.click(tile);
        QCOMPARE(dock.rig.platform.trashFolder.opens, 1);

        // Assistive tools see a button named by the Trash's state that presses as a click.
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(tile);
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Trash, empty"));
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(dock.rig.platform.trashFolder.opens, 2);

        const QPoint centre = tile->mapToScene(QPointF(22, 25)).toPoint();
        QTest::mousePress(view.window(), Qt::RightButton, {}, centre);
        QTRY_VERIFY(tile->model()->menu() && tile->model()->menu()->isVisible());
        QCOMPARE(dock.rig.platform.trashFolder.opens, 2);
        tile->model()->menu()->close();
        QTest::mouseRelease(view.window(), Qt::RightButton, {}, centre);
        QCOMPARE(dock.rig.platform.trashFolder.opens, 2);
    }

    // Files dragged over the Trash lift it and are taken as a copy where the source allows;
    // a drag of nothing it could take is refused and leaves it down.
    void trashTakesDroppedFiles_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<Qt::DropActions>("actions");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<Qt::DropAction>("action");
        const QUrl file = QUrl::fromLocalFile("/tmp/a.txt");
        const QUrl web(QStringLiteral("https://example.com/a.txt"));
        QTest::newRow("copy offered")
            << QList<QUrl>{file, web} << Qt::DropActions(Qt::CopyAction | Qt::MoveAction) << true
            << Qt::CopyAction;
        QTest::newRow("move only")
            << QList<QUrl>{file} << Qt::DropActions(Qt::MoveAction) << true << Qt::MoveAction;
        QTest::newRow("links only")
            << QList<QUrl>{web} << Qt::DropActions(Qt::CopyAction | Qt::MoveAction) << false
            << Qt::IgnoreAction;
    }
    void trashTakesDroppedFiles()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(Qt::DropActions, actions);
        QFETCH(bool, taken);
        QFETCH(Qt::DropAction, action);
        Dock dock;
        QmlViewRig view;
        auto* tile = new TrashTile;
        tile->setDock(&dock.dock);
        view.show(tile, QSize(100, 100));
        auto* label = tile->findChild<TileLabel*>();

        QMimeData data;
        data.setUrls(urls);
        const QPoint at = tile->mapToScene(QPointF(22, 25)).toPoint();
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, {});
        enter.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(view.window(), &enter);
        QCOMPARE(enter.isAccepted(), taken);
        QCOMPARE(tile->containsDrag(), taken);
        // (The pointer may rest on the tile as well.)
        QCOMPARE(label->lifted(), taken || tile->hovering());

        QDropEvent drop(at, actions, &data, Qt::LeftButton, {});
        drop.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(view.window(), &drop);
        QCOMPARE(drop.isAccepted(), taken);
        if (taken)
            QCOMPARE(drop.dropAction(), action);
        QVERIFY(!tile->containsDrag());
        QCOMPARE(dock.rig.platform.trashFolder.moved.size(), taken ? 1 : 0);
    }

    // A tile made in a view shows its tooltip above itself after a rest, and a press takes it
    // away.
    void toolTipAfterARest()
    {
        Dock dock;
        QmlViewRig view;
        QQmlComponent component(&view.engine());
        component.setData("import Pelorin.UI\nTrashTile {}", QUrl());
        auto* tile = qobject_cast<TrashTile*>(component.createWithInitialProperties(
            {{QStringLiteral("dock"), QVariant::fromValue(&dock.dock)}}));
        QVERIFY2(tile, qPrintable(component.errorString()));
        view.show(tile, QSize(100, 100));
        view.moveTo(tile, QPointF(80, 80));
        view.moveTo(tile, QPointF(22, 25));
        QTRY_VERIFY(tile->hovering());
        QTRY_VERIFY(tile->tipWindow() && tile->tipWindow()->shown());
        NameLabelWindow* tip = tile->tipWindow();
        QCOMPARE(tip->objectName(), QStringLiteral("toolTip"));
        QCOMPARE(tip->text(), QStringLiteral("Trash"));
        QTRY_VERIFY(tip->y() + tip->height() < tile->mapToGlobal(QPointF(0, 0)).y());

        QTest::mousePress(view.window(), Qt::LeftButton, {},
                          tile->mapToScene(QPointF(22, 25)).toPoint());
        QVERIFY(!tip->shown());
        QTest::mouseRelease(view.window(), Qt::LeftButton, {},
                            tile->mapToScene(QPointF(22, 25)).toPoint());
    }

    // A Downloads tile made without a QML engine opens its list above itself on a click, keeps
    // the window, and closes it on the next click; its tooltip stays away while the list shows.
    void downloadsListWithoutAnEngine()
    {
        Dock dock;
        QmlViewRig view;
        auto* tile = new DownloadsTile;
        tile->setDock(&dock.dock);
        view.show(tile, QSize(100, 100));
        QVERIFY(!qmlEngine(tile));
        QVERIFY(!tile->listWindow());
        view.click(tile);
        DownloadsList* list = tile->listWindow();
        QVERIFY(list);
        QVERIFY(list->shown() && list->isVisible());
        QCOMPARE(list->transientParent(), view.window());
        QTRY_VERIFY(list->y() + list->height() < tile->mapToGlobal(QPointF(0, 0)).y());
        // The pointer rests on the tile past the tooltip's delay: no tooltip comes over the list.
        // (The real pointer: the list's window coming up ends a hover that was only sent.)
        QCursor::setPos(tile->mapToGlobal(QPointF(22, 25)).toPoint());
        QTRY_VERIFY(tile->hovering());
        QTest::qWait(1000);
        QVERIFY(!tile->tipWindow() || !tile->tipWindow()->shown());
        view.click(tile);
        QVERIFY(!list->isVisible());
        view.click(tile);
        QCOMPARE(tile->listWindow(), list);
        QVERIFY(list->isVisible());
    }
};

QTEST_MAIN(StackTileItemsTest)
#include "StackTileItemsTest.moc"
