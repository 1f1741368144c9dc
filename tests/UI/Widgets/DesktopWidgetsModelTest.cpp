/*
 * Checks where desktop cards stand and how long their rows live. The model takes its corner,
 * offset and card lists from the rig's store and the current mode from its engine, so the tests
 * change those and read the model straight after, without waiting. Layout is also tested alone,
 * through a function that turns card sizes and a panel size into places. A row outlives its
 * widget: removal from the store marks the card as leaving, and a separate call drops the row.
 * Each test that needs a rig builds its own.
 */
#include "Pelorin/UI/Widgets/DesktopWidgetsModel.h"
#include "Pelorin/UI/Widgets/CardMeasures.h"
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
        // Offsets are measured from the chosen corner, with x growing rightwards in both cases. A
        // left stack therefore moves within 0 to 700, a right one within -700 to 0, and both
        // within 0 to 350 downwards.
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<QSizeF>("stack");
        QTest::addColumn<QPointF>("expected");
        const QSizeF stack(300, 250);
        // The limits are the panel less the stack: 1000 - 300 = 700 across and 600 - 250 = 350
        // down.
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
        // The stack exceeds the panel by 200 × 100, so there is no room to move. The offset must
        // fall back to zero, not to the negative difference.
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
        // QTEST compares with the current row's "expected" column, so that one needs no QFETCH.
        QTEST(model.clamped(offset, QSizeF(1000, 600), stack), "expected");
    }

    void aDragStoresTheClampedPlace()
    {
        DockRig rig;
        DesktopWidgetsModel model(rig.parts());
        rig.widgets.desktop().setOffset(QSizeF(-100, 20));
        // The drag's distance is added to the stored offset before clamping: (-100 - 900, 20 + 30)
        // = (-1000, 50), then x stops at -700. No corner is set here, and the result is that of a
        // right-hand stack.
        model.endDrag(QPointF(-900, 30), QSizeF(1000, 600), QSizeF(300, 250));
        QCOMPARE(model.offset(), QPointF(-700, 50));
        QCOMPARE(rig.platform.defaults.value(QStringLiteral("desktopWidgetOffset")),
                 QJsonValue(QJsonArray{-700.0, 50.0}));
    }

    // Cards flow into a further column, away from the corner, when the next would pass the
    // panel's bottom padding; none overlaps and none leaves the panel's padded inside.
    void flowsIntoColumnsInsideThePanel_data()
    {
        QTest::addColumn<bool>("left");
        QTest::addColumn<QSizeF>("container");
        QTest::addColumn<QList<WidgetSize>>("sizes");
        QTest::addColumn<int>("columns");
        // The stack rectangle includes 24 of padding on every side, so it is 48 larger each way
        // than the cards and their gaps.
        QTest::addColumn<QRectF>("stack");
        const auto S = WidgetSize::small, M = WidgetSize::medium, L = WidgetSize::large;
        const QList<WidgetSize> twelve{M, S, L, S, M, L, S, M, S, L, M, S};
        // 1280 × 800 less a 92-px dock: six cards to a column (24 + 6 × 96 + 5 × 14 = 670).
        QTest::newRow("12 mixed, right, dock below")
            << false << QSizeF(1280, 708) << twelve << 2
            << QRectF(1280 - 48 - 374.4 - 14 - 374.4, 0, 48 + 374.4 * 2 + 14, 694);
        // Still six to a column in the taller panel: a seventh would end at 24 + 7 × 96 + 6 × 14 =
        // 780, past 800 - 24 = 776.
        QTest::newRow("12 mixed, left, dock on the left")
            << true << QSizeF(1188, 800) << twelve << 2 << QRectF(0, 0, 48 + 374.4 * 2 + 14, 694);
        // Two cards end at 230, within 300 - 24 = 276, and a third would end at 340. The columns
        // are M S, L S and S, each as wide as its widest card: 240, 374.4 and 96.
        QTest::newRow("short panel: three columns")
            << false << QSizeF(1000, 300) << QList<WidgetSize>{M, S, L, S, S} << 3
            << QRectF(1000 - 48 - 240 - 14 - 374.4 - 14 - 96, 0, 48 + 240 + 14 + 374.4 + 14 + 96,
                      254);
        // A card ends at 120, past the limit of 76, yet an empty column must accept it, or it
        // would find no place. Each card gets its own column and the stack, 144 high, exceeds the
        // panel.
        QTest::newRow("one card taller than the room still stands")
            << true << QSizeF(800, 100) << QList<WidgetSize>{S, S} << 2
            << QRectF(0, 0, 48 + 96 + 14 + 96, 144);
        // A default QSizeF is -1 × -1. Such a size must not count as a limit, or every card would
        // start a new column.
        QTest::newRow("a panel not yet sized: one column")
            << true << QSizeF() << QList<WidgetSize>{S, M, L} << 1
            << QRectF(0, 0, 48 + 374.4, 48 + 3 * 96 + 2 * 14);
        QTest::newRow("nothing") << true << QSizeF(800, 600) << QList<WidgetSize>{} << 0
                                 << QRectF();
    }

    void flowsIntoColumnsInsideThePanel()
    {
        QFETCH(bool, left);
        QFETCH(QSizeF, container);
        QFETCH(QList<WidgetSize>, sizes);
        QFETCH(int, columns);
        QList<QSizeF> cards;
        // With a height of 96 the widths are 96 for small, 240 for medium and 374.4 for large, the
        // numbers used in the table above.
        for (const WidgetSize size : sizes)
            cards.append(QSizeF(CardMeasures::width(size, 96), 96));
        QRectF stack;
        const QList<QRectF> places = DesktopWidgetsCards::flow(cards, container, left, &stack);
        QCOMPARE(places.size(), cards.size());
        QTEST(stack, "stack");
        // Counts columns by distinct edge, so cards in one column have to yield exactly the same
        // double.
        QSet<double> columnEdges;
        for (int i = 0; i < places.size(); ++i) {
            const QRectF& place = places.at(i);
            QCOMPARE(place.size(), cards.at(i));
            QVERIFY(stack.contains(place));
            // Flush with the corner's side of its column.
            columnEdges.insert(left ? place.left() : place.right());
            // Applies only when one padded card fits, 2 × 24 + 96 = 144; the 100-high panel and
            // the unsized one are left out.
            if (container.height() >= 2 * 24 + 96)
                QVERIFY2(place.bottom() <= container.height() - 24, qPrintable(QString::number(i)));
            if (container.width() > 0)
                QVERIFY(place.left() >= 24 && place.right() <= container.width() - 24);
            for (int j = 0; j < i; ++j)
                QVERIFY2(!place.intersects(places.at(j)),
                         qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
        }
        QCOMPARE(columnEdges.size(), columns);
        // The first card stands in the corner, 24 inside.
        if (!places.isEmpty() && container.width() > 0)
            QCOMPARE(places.first().topLeft(),
                     QPointF(left ? 24 : container.width() - 24 - cards.first().width(), 24));
    }

    // The cards of the current mode's list, each kept as long as the list holds its kind, so its
    // view keeps its state; a change elsewhere leaves them alone, and cards that go stay leaving
    // until faded out.
    void keepsEachCardWhileItsWidgetStays()
    {
        DockRig rig;
        DesktopWidgets& store = rig.widgets.desktop();
        DesktopWidgetsModel model(rig.parts());
        DesktopWidgetsCards& cards = *model.cards();
        // Places in the right-hand corner are derived from the container's width, so it is set
        // before any place is read.
        cards.setContainer(QSizeF(1280, 708));
        const QString id = rig.engine.current().id;
        store.add({DockWidget::clock, WidgetSize::large}, id);
        store.add({DockWidget::timer, WidgetSize::small}, id);
        QCOMPARE(rows(cards), (QStringList{id + "/clock large", id + "/timer small"}));
        // A persistent index follows its row through inserts and moves and turns invalid when the
        // row is removed or the model reset, which shows whether a card was kept or made anew.
        const QPersistentModelIndex clock = cards.index(0);
        const QPersistentModelIndex timer = cards.index(1);
        QCOMPARE(clock.data(DesktopWidgetsCards::PlaceRole).toRectF(),
                 QRectF(1280 - 24 - 374.4, 24, 374.4, 96));
        // One card and one gap below the first: 24 + 96 + 14 = 134.
        QCOMPARE(timer.data(DesktopWidgetsCards::PlaceRole).toRectF(),
                 QRectF(1280 - 24 - 96, 134, 96, 96));

        // Created after the first two cards, so these counts cover only what follows.
        QSignalSpy inserted(&cards, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&cards, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&cards, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&cards, &QAbstractItemModel::dataChanged);

        // Another mode's list: nothing here changes.
        store.add({DockWidget::sky, WidgetSize::large}, QStringLiteral("other"));
        store.remove(DockWidget::sky, QStringLiteral("other"));
        QCOMPARE(changed.count() + inserted.count() + removed.count() + reset.count(), 0);

        // A resize and an added card keep both rows.
        store.resize(DockWidget::timer, WidgetSize::medium, id);
        store.add({DockWidget::note, WidgetSize::small}, id);
        // Only the note is inserted; the resize has to arrive as changed data on the timer's
        // existing row.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(removed.count() + reset.count(), 0);
        QCOMPARE(clock.row(), 0);
        QCOMPARE(timer.row(), 1);
        QCOMPARE(timer.data(DesktopWidgetsCards::SizeRole).toString(), QStringLiteral("medium"));
        // The right edge stays at 1256 and the card grows leftwards.
        QCOMPARE(timer.data(DesktopWidgetsCards::PlaceRole).toRectF(),
                 QRectF(1280 - 24 - 240, 134, 240, 96));

        // A removed card leaves where it stood; the ones below move up.
        store.remove(DockWidget::clock, id);
        QCOMPARE(
            rows(cards),
            (QStringList{id + "/clock large leaving", id + "/timer medium", id + "/note small"}));
        QCOMPARE(clock.data(DesktopWidgetsCards::PlaceRole).toRectF().top(), 24.0);
        // A leaving card takes no room in the flow, so the timer moves to the top while the clock
        // still fades there.
        QCOMPARE(timer.data(DesktopWidgetsCards::PlaceRole).toRectF().top(), 24.0);
        // Back before it had faded out: the same card again, in its new place.
        store.add({DockWidget::clock, WidgetSize::large}, id);
        // The row keeps its position, but the place follows the store's list, where the clock is
        // now last: 24 + 2 × (96 + 14) = 244.
        QCOMPARE(clock.row(), 0);
        QCOMPARE(clock.data(DesktopWidgetsCards::LeavingRole).toBool(), false);
        QCOMPARE(clock.data(DesktopWidgetsCards::PlaceRole).toRectF().top(), 244.0);
        // Forgetting a card that is not leaving does nothing, so a fade that ends late cannot drop
        // a card that has come back.
        cards.forget(id + "/clock");
        QVERIFY(clock.isValid());
        store.remove(DockWidget::clock, id);
        cards.forget(id + "/clock");
        QVERIFY(!clock.isValid());
        QCOMPARE(removed.count(), 1);

        // The other corner: the same cards, flush left.
        store.setCorner(DesktopWidgets::Corner::topLeft);
        QCOMPARE(timer.data(DesktopWidgetsCards::PlaceRole).toRectF(), QRectF(24, 24, 240, 96));
        // Timer and note remain: 48 + 240 = 288 wide, 48 + 2 × 96 + 14 = 254 high.
        QCOMPARE(cards.stack(), QRectF(0, 0, 288, 254));

        // Another mode: every card leaves, also of a kind the new mode shows too.
        const Mode next = rig.engine.modes().at(1);
        store.add({DockWidget::note, WidgetSize::small}, next.id);
        // With no delay the switch is done when the request returns, so the mode can be compared
        // at once.
        rig.engine.entryDelay = [](const Mode&) { return 0.0; };
        rig.engine.requestSwitch(next);
        QCOMPARE(model.modeID(), next.id);
        // Keys begin with the mode's id, so the two notes are different cards and can be in the
        // list together.
        QCOMPARE(rows(cards),
                 (QStringList{id + "/timer medium leaving", id + "/note small leaving",
                              next.id + "/note small"}));
        // Still the one removal from before: the old mode's cards stay as rows until they are
        // forgotten.
        QCOMPARE(removed.count(), 1);
    }

    void aDesktopCardActsOnItsModesList()
    {
        DockRig rig;
        DesktopWidgetsModel model(rig.parts());
        const QString id = rig.engine.current().id;
        rig.widgets.desktop().add({DockWidget::clock, WidgetSize::large}, id);
        rig.widgets.desktop().add({DockWidget::timer, WidgetSize::small}, QStringLiteral("other"));
        // Calls go through the CardPlace interface, which the model implements.
        CardPlace& place = model;
        place.resizeOnDesktop(DockWidget::clock, WidgetSize::small, id);
        QCOMPARE(rows(*model.cards()), (QStringList{id + "/clock small"}));
        // This mode's list has no timer, so nothing may change; the one in the other list has to
        // survive, as the last check confirms.
        place.removeFromDesktop(DockWidget::timer, id);
        place.removeFromDesktop(DockWidget::clock, id);
        QCOMPARE(rows(*model.cards()), (QStringList{id + "/clock small leaving"}));
        QCOMPARE(rig.widgets.desktop().items().value(QStringLiteral("other")).size(), 1);
    }

private:
    // Each row as "key size", with " leaving" for a card on its way out.
    static QStringList rows(const DesktopWidgetsCards& cards)
    {
        QStringList list;
        // Goes through the cards in row order, leaving ones included, so comparisons cover order
        // as well as content.
        for (const DesktopWidgetsCards::Card& card : cards.cards())
            list.append(card.key() + QLatin1Char(' ') + card.item.size.rawValue()
                        + (card.leaving ? QStringLiteral(" leaving") : QString()));
        return list;
    }
};

QTEST_MAIN(DesktopWidgetsModelTest)
#include "DesktopWidgetsModelTest.moc"
