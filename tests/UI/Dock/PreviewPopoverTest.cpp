// The preview popover made without a QML engine, on the offscreen platform: its size follows
// the pictures it shows, in a row or stacked; the pointer on a tile is on the popover too; a
// click on a tile brings that window forward and closes the popover. Assistive tools see a button
// for each window.

#include "Pelorin/UI/Dock/PreviewPopover.h"
#include "Pelorin/UI/Dock/AppButtonModel.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/PreviewStrip.h"
#include "Pelorin/UI/Dock/PreviewTile.h"
#include "Pelorin/UI/Dock/ShownPreviews.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Previews of windows of these sizes (points), numbered from 1.
QList<WindowPreviews::Preview> previews(const QList<QSize>& sizes)
{
    QList<WindowPreviews::Preview> list;
    for (const QSize& size : sizes) {
        WindowPreviews::Preview preview;
        preview.id = quint32(list.size() + 1);
        preview.title = QStringLiteral("Window %1").arg(preview.id);
        preview.size = size;
        preview.image = QImage(size * 2, QImage::Format_ARGB32_Premultiplied);
        preview.image.fill(Qt::white);
        list.append(preview);
    }
    return list;
}

// A popover for the mail app's button, made in C++ as a view without an engine makes it.
struct Popover {
    explicit Popover(Preferences::DockPosition position = Preferences::DockPosition::bottom)
        : rig({}, {QStringLiteral("mail")}, {makeRunningApp(20, QStringLiteral("mail"))},
              {{QStringLiteral("mail"), QStringLiteral("Mail")}}),
          edge(position),
          dock(rig.parts(), edge)
    {
        button.setDock(&dock);
        button.setBundleID(QStringLiteral("mail"));
        window.setDock(&dock);
        window.setButton(&button);
        window.setVertical(position != Preferences::DockPosition::bottom);
    }

    DockRig rig;
    DockEdge edge;
    DockViewModel dock;
    AppButtonModel button;
    PreviewPopover window;
};

} // namespace

class PreviewPopoverTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void sizeFollowsPreviews_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QList<QSize>>("windows");
        QTest::addColumn<QSize>("size");
        // A tile is 232 wide, and as tall as its picture and 34 more; 10 between and around.
        const QSize wide(640, 400); // a picture of 220 × 137.5
        const QSize tall(300, 500); // 90 × 150
        QTest::newRow("none") << false << QList<QSize>{} << QSize(20, 20);
        QTest::newRow("one, cut to whole pixels") << false << QList<QSize>{wide} << QSize(252, 191);
        QTest::newRow("row: as tall as the tallest")
            << false << QList<QSize>{wide, tall} << QSize(494, 204);
        QTest::newRow("column: stacked") << true << QList<QSize>{wide, tall} << QSize(252, 385);
    }

    // The size is known before the popover first shows, so that it is placed where it ends up.
    void sizeFollowsPreviews()
    {
        QFETCH(bool, vertical);
        QFETCH(QList<QSize>, windows);
        QFETCH(QSize, size);
        Popover popover(vertical ? Preferences::DockPosition::left
                                 : Preferences::DockPosition::bottom);
        popover.button.shown()->setPreviews(previews(windows));
        QCOMPARE(popover.window.size(), size);
        QCOMPARE(popover.window.title(), QStringLiteral("Mail windows"));

        // Each tile in its place: along the row at the top, or down the column.
        const QList<PreviewTile*> tiles = popover.window.strip()->tiles();
        QCOMPARE(tiles.size(), windows.size());
        QPointF next(10, 10);
        for (PreviewTile* tile : tiles) {
            QCOMPARE(tile->position(), next);
            QCOMPARE(tile->width(), 232.0);
            (vertical ? next.ry() : next.rx()) += (vertical ? tile->height() : tile->width()) + 10;
        }

        // Fewer pictures later: the popover shrinks to them.
        popover.button.shown()->setPreviews(previews({QSize(200, 100)}));
        QCOMPARE(popover.window.size(), QSize(252, 100 + 34 + 20));
        QCOMPARE(popover.window.strip()->tiles().size(), 1);
    }

    // Resting on a tile is resting on the popover, which stays; a click on a tile brings its
    // window forward and closes the popover.
    void pointerAndClick()
    {
        Popover popover;
        popover.button.shown()->setPreviews(previews({QSize(640, 400), QSize(640, 400)}));
        QSignalSpy placings(&popover.window, &PreviewPopover::aboutToShow);
        connect(&popover.window, &PreviewPopover::aboutToShow, this,
                [&] { QVERIFY(!popover.window.isVisible()); });
        popover.window.setShown(true);
        QCOMPARE(placings.count(), 1);
        QVERIFY(QTest::qWaitForWindowExposed(&popover.window));

        PreviewTile* second = popover.window.strip()->tiles().at(1);
        QCOMPARE(second->objectName(), QStringLiteral("preview:2"));
        const QPoint onSecond = second->mapToScene(QPointF(100, 50)).toPoint();
        QTest::mouseMove(&popover.window, QPoint(5, 5));
        QTRY_VERIFY(popover.button.hoveringPreviews());
        QTest::mouseMove(&popover.window, onSecond);
        QTRY_VERIFY(second->hovered());
        QVERIFY(!popover.window.strip()->tiles().at(0)->hovered());
        QVERIFY(popover.button.hoveringPreviews());
        // Off the tile, still on the popover.
        QTest::mouseMove(&popover.window, QPoint(5, 5));
        QTRY_VERIFY(!second->hovered());
        QVERIFY(popover.button.hoveringPreviews());
        QTest::mouseMove(&popover.window, onSecond);
        QTRY_VERIFY(second->hovered());

        QSignalSpy picked(popover.window.strip(), &PreviewStrip::picked);
        QTest::mouseClick(&popover.window, Qt::LeftButton, {}, onSecond);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).toUInt(), 2u);
        QCOMPARE(popover.rig.platform.windowCapture.raised, QList<quint32>{2});
        QVERIFY(!popover.button.hoveringPreviews());
    }

    // Assistive tools see the popover as a window named for the app, holding a button for each
    // of the app's windows by its title; pressing one picks that window, as a click does.
    void accessible()
    {
        Popover popover;
        popover.button.shown()->setPreviews(previews({QSize(640, 400), QSize(640, 400)}));
        popover.window.setShown(true);
        QVERIFY(QTest::qWaitForWindowExposed(&popover.window));
        QAccessibleInterface* const window = QAccessible::queryAccessibleInterface(&popover.window);
        QVERIFY(window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Mail windows"));
        QCOMPARE(window->childCount(), 2);
        QAccessibleInterface* const second = window->child(1);
        QCOMPARE(second->role(), QAccessible::Button);
        QCOMPARE(second->text(QAccessible::Name), QStringLiteral("Window 2"));
        QCOMPARE(second->parent(), window);

        QSignalSpy picked(popover.window.strip(), &PreviewStrip::picked);
        second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).toUInt(), 2u);
    }
};

QTEST_MAIN(PreviewPopoverTest)
#include "PreviewPopoverTest.moc"
