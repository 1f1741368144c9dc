#include "Pelorin/UI/Widgets/DesktopWidgetsModel.h"
#include "Support/DockRig.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

class DesktopWidgetsModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The panel is 1000 × 600; the padded stack 300 × 250 unless given.
    void keepsTheStackInsideThePanel_data()
    {
        QTest::addColumn<bool>("left");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<QSizeF>("stack");
        QTest::addColumn<QPointF>("expected");
        const QSizeF stack(300, 250);
        QTest::newRow("left, inside") << true << QPointF(120, 40) << stack << QPointF(120, 40);
        QTest::newRow("left, beyond the right and bottom edges")
            << true << QPointF(900, 500) << stack << QPointF(700, 350);
        QTest::newRow("left, leftwards and up")
            << true << QPointF(-50, -10) << stack << QPointF(0, 0);
        QTest::newRow("right, leftwards")
            << false << QPointF(-120, 40) << stack << QPointF(-120, 40);
        QTest::newRow("right, rightwards") << false << QPointF(50, 0) << stack << QPointF(0, 0);
        QTest::newRow("right, beyond the left edge")
            << false << QPointF(-900, 0) << stack << QPointF(-700, 0);
        QTest::newRow("stack taller and wider than the panel")
            << true << QPointF(40, 40) << QSizeF(1200, 700) << QPointF(0, 0);
    }

    void keepsTheStackInsideThePanel()
    {
        QFETCH(bool, left);
        QFETCH(QPointF, offset);
        QFETCH(QSizeF, stack);
        DockRig rig;
        rig.widgets.desktop().setCorner(left ? DesktopWidgets::Corner::topLeft
                                             : DesktopWidgets::Corner::topRight);
        const DesktopWidgetsModel model(rig.parts());
        QTEST(model.clamped(offset, QSizeF(1000, 600), stack), "expected");
    }

    void aDragStoresTheClampedPlace()
    {
        DockRig rig;
        DesktopWidgetsModel model(rig.parts());
        rig.widgets.desktop().setOffset(QSizeF(-100, 20));
        model.endDrag(QPointF(-900, 30), QSizeF(1000, 600), QSizeF(300, 250));
        QCOMPARE(model.offset(), QPointF(-700, 50));
        QCOMPARE(rig.platform.defaults.value(QStringLiteral("desktopWidgetOffset")),
                 QJsonValue(QJsonArray{-700.0, 50.0}));
    }

    void showsTheCurrentModesList()
    {
        DockRig rig;
        DesktopWidgetsModel model(rig.parts());
        const QString id = rig.engine.current().id;
        QSignalSpy items(&model, &DesktopWidgetsModel::itemsChanged);
        rig.widgets.desktop().add({DockWidget::clock, WidgetSize::large}, id);
        rig.widgets.desktop().add({DockWidget::timer, WidgetSize::small}, QStringLiteral("other"));
        QCOMPARE(model.modeID(), id);
        QCOMPARE(model.items(),
                 (QVariantList{QVariantMap{{QStringLiteral("kind"), QStringLiteral("clock")},
                                           {QStringLiteral("size"), QStringLiteral("large")}}}));
        QVERIFY(items.count() >= 1);
        QVERIFY(!model.left());

        // A desktop card's menu resizes and removes in its mode's desktop list only.
        CardPlace& place = model;
        place.resizeOnDesktop(DockWidget::clock, WidgetSize::small, id);
        QCOMPARE(model.items(),
                 (QVariantList{QVariantMap{{QStringLiteral("kind"), QStringLiteral("clock")},
                                           {QStringLiteral("size"), QStringLiteral("small")}}}));
        place.removeFromDesktop(DockWidget::timer, id);
        QCOMPARE(model.items().size(), 1);
        place.removeFromDesktop(DockWidget::clock, id);
        QVERIFY(model.items().isEmpty());
        QCOMPARE(rig.widgets.desktop().items().value(QStringLiteral("other")).size(), 1);
    }
};

QTEST_MAIN(DesktopWidgetsModelTest)
#include "DesktopWidgetsModelTest.moc"
