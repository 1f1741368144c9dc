/*
 * Checks when Trash counts its folder and what each answer does to the full flag. The fake folder
 * holds every count, move and emptying until the test answers it, which lets a test place clock
 * ticks, change notices, disabling or even the end of the Trash between a request and its answer.
 * Counts start on enabling, on a timer, on a reported change and after an emptying, but only while
 * enabled and one at a time. In the fake, countRequests is the running total and counts holds
 * those still waiting.
 */
#include "Pelorin/Core/Trash.h"

#include "Support/FakeTrashFolder.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

class TrashTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void countDecidesWhetherItIsFull_data();
    void countDecidesWhetherItIsFull();
    void countsWhileEnabledOnly();
    void aTrashThatReportsChangesIsCountedOnlyOnChange();
    void oneCountRunsAtATimeWithOneFollowUp();
    void emptiesOnlyAfterConfirmation_data();
    void emptiesOnlyAfterConfirmation();
    void movingFilesMarksItFullAtOnce();
    void answersAfterTheTrashIsGoneAreDropped();
};

// No value stands for a count that failed. It says nothing about the contents, so the flag keeps
// its last state either way.
void TrashTest::countDecidesWhetherItIsFull_data()
{
    QTest::addColumn<bool>("before");
    QTest::addColumn<std::optional<qint64>>("items");
    QTest::addColumn<bool>("after");
    QTest::newRow("items") << false << std::optional<qint64>(3) << true;
    QTest::newRow("one item") << false << std::optional<qint64>(1) << true;
    QTest::newRow("no items") << true << std::optional<qint64>(0) << false;
    QTest::newRow("unreadable keeps full") << true << std::optional<qint64>() << true;
    QTest::newRow("unreadable keeps empty") << false << std::optional<qint64>() << false;
}

void TrashTest::countDecidesWhetherItIsFull()
{
    QFETCH(bool, before);
    QFETCH(std::optional<qint64>, items);
    QFETCH(bool, after);
    FakeTrashFolder folder;
    SteppedClock clock;
    Trash trash(folder, clock);
    trash.setIsEnabled(true);
    // The first count only sets the starting state. The spy is created after it, so just the
    // change made by the second count is recorded.
    QVERIFY(folder.answerCount(before ? 1 : 0));
    QCOMPARE(trash.isFull(), before);
    QSignalSpy changed(&trash, &Trash::isFullChanged);

    clock.advance(Trash::countInterval);
    QVERIFY(folder.answerCount(items));
    QCOMPARE(trash.isFull(), after);
    QCOMPARE(changed.count(), before == after ? 0 : 1);
}

void TrashTest::countsWhileEnabledOnly()
{
    FakeTrashFolder folder;
    SteppedClock clock;
    Trash trash(folder, clock);
    QSignalSpy enabledChanged(&trash, &Trash::isEnabledChanged);

    // Without being enabled, neither time nor a change notice leads to a count.
    clock.advance(10);
    folder.reportChange();
    QCOMPARE(folder.countRequests, 0);

    // Enabling counts at once, without waiting for the timer; enabling again does nothing.
    trash.setIsEnabled(true);
    trash.setIsEnabled(true);
    QCOMPARE(folder.countRequests, 1);
    QCOMPARE(enabledChanged.count(), 1);
    QVERIFY(folder.answerCount(2));
    QVERIFY(trash.isFull());

    clock.advance(Trash::countInterval);
    QCOMPARE(folder.countRequests, 2);
    QVERIFY(folder.answerCount(2));
    folder.reportChange(); // the Trash changed on disk
    QCOMPARE(folder.countRequests, 3);
    QVERIFY(folder.answerCount(0));
    QVERIFY(!trash.isFull());

    // Disabled: no counting, and the last answer stands.
    QVERIFY(folder.answerCount(0) == false);
    // The check above shows no count is waiting, so a request after this point could only come
    // from the timer or the notice.
    trash.setIsEnabled(false);
    clock.advance(30);
    folder.reportChange();
    QCOMPARE(folder.countRequests, 3);
    QVERIFY(!trash.isFull());

    // Enabling again counts at once, as the contents may have changed in the meantime.
    trash.setIsEnabled(true);
    QCOMPARE(folder.countRequests, 4);
}

void TrashTest::aTrashThatReportsChangesIsCountedOnlyOnChange()
{
    FakeTrashFolder folder;
    // A folder that reports its own changes needs no timer, so a minute passes with just the count
    // made on enabling.
    folder.follows = true;
    SteppedClock clock;
    Trash trash(folder, clock);
    QCOMPARE(clock.scheduledCount(), 0);

    trash.setIsEnabled(true);
    QVERIFY(folder.answerCount(0));
    clock.advance(60);
    QCOMPARE(folder.countRequests, 1);

    folder.reportChange();
    QCOMPARE(folder.countRequests, 2);
    QVERIFY(folder.answerCount(3));
    QVERIFY(trash.isFull());
}

void TrashTest::oneCountRunsAtATimeWithOneFollowUp()
{
    FakeTrashFolder folder;
    SteppedClock clock;
    Trash trash(folder, clock);
    trash.setIsEnabled(true);

    // The Trash hangs for a minute: ticks and notices don't pile up behind the count.
    clock.advance(60);
    // A minute of ticks and this notice all fall into the first count. They are remembered as a
    // single wish to count again.
    folder.reportChange();
    QCOMPARE(folder.counts.size(), 1);
    QVERIFY(folder.answerCount(4));
    QCOMPARE(folder.counts.size(), 1); // the one follow-up
    // The follow-up decides: 4 items would have left the Trash full, the later 0 makes it empty.
    QVERIFY(folder.answerCount(0));
    QCOMPARE(folder.counts.size(), 0);
    QVERIFY(!trash.isFull());
    QCOMPARE(folder.countRequests, 2);

    // No request while it ran: no follow-up.
    clock.advance(Trash::countInterval);
    QVERIFY(folder.answerCount(0));
    QCOMPARE(folder.counts.size(), 0);

    // A follow-up asked for while enabled is dropped once the Trash is disabled.
    clock.advance(Trash::countInterval);
    clock.advance(Trash::countInterval);
    // The first of the two steps started a count, the second asked for a follow-up. Disabling
    // cancels the follow-up but not the running count.
    trash.setIsEnabled(false);
    QVERIFY(folder.answerCount(1));
    QCOMPARE(folder.counts.size(), 0);
    QVERIFY(trash.isFull()); // the count that was running still lands
}

void TrashTest::emptiesOnlyAfterConfirmation_data()
{
    QTest::addColumn<int>("answer"); // -1: nobody to ask
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("empties");
    QTest::addColumn<int>("countsAfter");
    QTest::newRow("confirmed, enabled: emptied and counted") << 1 << true << 1 << 1;
    QTest::newRow("confirmed, disabled: emptied, not counted") << 1 << false << 1 << 0;
    QTest::newRow("cancelled") << 0 << true << 0 << 0;
    QTest::newRow("no confirmation installed") << -1 << true << 0 << 0;
}

void TrashTest::emptiesOnlyAfterConfirmation()
{
    QFETCH(int, answer);
    QFETCH(bool, enabled);
    QFETCH(int, empties);
    QFETCH(int, countsAfter);
    FakeTrashFolder folder;
    SteppedClock clock;
    Trash trash(folder, clock);
    trash.setIsEnabled(enabled);
    // Enabling has already asked for a count. Answering it with 5 makes the Trash full and leaves
    // no count running, so one after the emptying starts at once.
    if (enabled)
        QVERIFY(folder.answerCount(5));
    int asked = 0;
    // For -1 the callback stays unset. Then nothing is emptied: having nobody to ask counts as a
    // no.
    if (answer >= 0) {
        trash.confirmEmpty = [&asked, answer](const std::function<void(bool)>& done) {
            ++asked;
            done(answer == 1);
        };
    }
    // Leaves the count made on enabling out of the comparison.
    const int countsBefore = folder.countRequests;

    trash.empty();
    QCOMPARE(asked, answer >= 0 ? 1 : 0);
    QCOMPARE(folder.empties.size(), empties);
    if (empties)
        QVERIFY(folder.answerEmpty(false)); // a failed emptying is counted all the same
    QCOMPARE(folder.countRequests - countsBefore, countsAfter);
    // The count after the emptying is still unanswered, so the flag stands as before. Finishing an
    // emptying doesn't clear it; only a count does.
    QCOMPARE(trash.isFull(), enabled);
}

void TrashTest::movingFilesMarksItFullAtOnce()
{
    FakeTrashFolder folder;
    SteppedClock clock;
    Trash trash(folder, clock);

    // An empty list never reaches the folder.
    trash.moveToTrash({});
    QCOMPARE(folder.moves.size(), 0);

    const QList<QUrl> files = {QUrl::fromLocalFile(QStringLiteral("/tmp/a")),
                               QUrl::fromLocalFile(QStringLiteral("/tmp/b"))};
    trash.moveToTrash(files);
    QCOMPARE(folder.moved, QList<QList<QUrl>>{files});
    // The answer is the number of files moved. With 0 nothing arrived, so the flag stays off.
    QVERIFY(folder.answerMove(0));
    QVERIFY(!trash.isFull());

    trash.moveToTrash(files);
    QVERIFY(folder.answerMove(1)); // a partial move still fills it
    QVERIFY(trash.isFull());
    // The Trash is disabled here, so the flag came from the move itself and not from a count.
    QCOMPARE(folder.countRequests, 0);

    QList<Notice> told;
    trash.tell = [&told](const Notice& notice) { told.append(notice); };
    trash.open();
    QCOMPARE(folder.opens, 1);
    QVERIFY(told.isEmpty());
    // Nothing can show it: the user is told instead of a click doing nothing.
    folder.shows = false;
    trash.open();
    QCOMPARE(told, QList<Notice>{Trash::cannotOpenNotice()});
}

void TrashTest::answersAfterTheTrashIsGoneAreDropped()
{
    FakeTrashFolder folder;
    SteppedClock clock;
    auto trash = std::make_unique<Trash>(folder, clock);
    std::function<void(bool)> laterYes;
    // The first question is kept open by storing its callback; the second is answered yes at once.
    trash->confirmEmpty = [&laterYes](const std::function<void(bool)>& done) {
        if (laterYes)
            done(true);
        else
            laterYes = done;
    };
    trash->setIsEnabled(true);
    trash->empty(); // still asking
    // This one is confirmed immediately, so an emptying is under way when the Trash goes, next to
    // the open question, the count and the move.
    trash->empty();
    trash->moveToTrash({QUrl::fromLocalFile(QStringLiteral("/tmp/a"))});
    trash.reset();
    // The late yes must start nothing: the one emptying counted below is the one already running.
    laterYes(true);
    QCOMPARE(folder.empties.size(), 1);
    // The folder outlives the Trash and still holds its callbacks. Each is found and answered, and
    // must not touch the destroyed object.
    QVERIFY(folder.answerCount(1));
    QVERIFY(folder.answerEmpty(true));
    QVERIFY(folder.answerMove(1));
    clock.advance(10);
    // The count timer has to go with the Trash, or it would fire into it later.
    QCOMPARE(clock.scheduledCount(), 0);
}

QTEST_GUILESS_MAIN(TrashTest)
#include "TrashTest.moc"
