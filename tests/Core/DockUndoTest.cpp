#include "Pelorin/Core/DockUndo.h"

#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

class DockUndoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anOfferLeftAloneGoesAfter6Seconds();
    void theCardStaysWhileHoveredAndGets6SecondsAfterLeaving();
    void aNewOfferReplacesTheOldOneAndItsWait();
    void dismissingClearsEverythingAndStartsNoWait();
};

void DockUndoTest::anOfferLeftAloneGoesAfter6Seconds()
{
    SteppedClock clock;
    DockUndo undo(clock);
    QSignalSpy offers(&undo, &DockUndo::offerChanged);
    int undone = 0;
    undo.show(QStringLiteral("Added Files to Writing"), Qt::blue, [&] { ++undone; });
    QCOMPARE(undo.offer()->text, QStringLiteral("Added Files to Writing"));

    clock.advance(5.9);
    QVERIFY(undo.offer());
    clock.advance(0.1);
    QCOMPARE(undo.offer(), std::nullopt);
    QVERIFY(!undo.undo);
    QCOMPARE(offers.count(), 2);
    QCOMPARE(undone, 0);
}

void DockUndoTest::theCardStaysWhileHoveredAndGets6SecondsAfterLeaving()
{
    SteppedClock clock;
    DockUndo undo(clock);
    undo.show(QStringLiteral("Removed Files from Writing"), Qt::blue, [] {});
    clock.advance(5);
    undo.setIsHovered(true);
    clock.advance(20);
    QVERIFY(undo.offer());

    // Each leave starts a fresh wait; only the last one can dismiss.
    undo.setIsHovered(false);
    clock.advance(4);
    undo.setIsHovered(true);
    undo.setIsHovered(false);
    clock.advance(5.9);
    QVERIFY(undo.offer());
    clock.advance(0.1);
    QCOMPARE(undo.offer(), std::nullopt);
}

void DockUndoTest::aNewOfferReplacesTheOldOneAndItsWait()
{
    SteppedClock clock;
    DockUndo undo(clock);
    QStringList undone;
    undo.show(QStringLiteral("first"), Qt::blue, [&] { undone << QStringLiteral("first"); });
    const QUuid firstID = undo.offer()->id;
    clock.advance(4);
    undo.show(QStringLiteral("second"), Qt::red, [&] { undone << QStringLiteral("second"); });
    QVERIFY(undo.offer()->id != firstID);

    clock.advance(5.9);
    QCOMPARE(undo.offer()->text, QStringLiteral("second"));
    undo.undo();
    undo.dismiss();
    QCOMPARE(undone, QStringList{QStringLiteral("second")});
    QCOMPARE(clock.scheduledCount(), 0);
}

void DockUndoTest::dismissingClearsEverythingAndStartsNoWait()
{
    SteppedClock clock;
    DockUndo undo(clock);
    undo.show(QStringLiteral("Moved Files to Design"), Qt::blue, [] {});
    undo.setIsHovered(true);
    QSignalSpy hovers(&undo, &DockUndo::isHoveredChanged);

    undo.dismiss();
    QCOMPARE(undo.offer(), std::nullopt);
    QVERIFY(!undo.undo);
    QVERIFY(!undo.isHovered());
    QCOMPARE(hovers.count(), 1);
    QCOMPARE(clock.scheduledCount(), 0);

    // With no offer there is nothing to wait for.
    undo.scheduleHide();
    QCOMPARE(clock.scheduledCount(), 0);
}

QTEST_GUILESS_MAIN(DockUndoTest)
#include "DockUndoTest.moc"
