/*
 * Drives a reminders feed against a fake task service and a stepped clock, so reads, completions
 * and midnight happen only when a test says so. A feed call leaves a pending read or write in the
 * fake; the test then answers or settles it and checks the feed's items and access. What the
 * service answers depends on the fake's state at that moment, so a test may change it between the
 * call and the answer. The sorting and day rules are checked apart from that, through the static
 * itemsFrom.
 */
#include "Pelorin/Core/Widgets/RemindersFeed.h"
#include "Pelorin/Platform/SystemWake.h"
#include "Pelorin/Platform/TimeZoneChange.h"
#include "Support/FakeTaskLists.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

using Task = TaskLists::Task;
using Access = RemindersFeed::Access;

namespace {

// Noon on a fixed day, local time.
const QDateTime noon(QDate(2026, 3, 10), QTime(12, 0));

Task task(const QString& id, const QString& title, std::optional<QDateTime> due = std::nullopt,
          bool hasTime = true)
{
    // A time can't be claimed without a due date: hasTime defaults to true, yet task("u2", "item
    // 2") still comes out untimed because due is empty.
    return Task{id, title, due, due && hasTime, std::nullopt};
}

QStringList ids(const QList<RemindersFeed::Item>& items)
{
    QStringList list;
    for (const RemindersFeed::Item& item : items)
        list.append(item.id);
    return list;
}

} // namespace

// Qt Test runs a slot once per row of its _data partner, and a Rig lives inside a single run, so
// nothing but the default locale carries over.
class RemindersFeedTest : public QObject {
    Q_OBJECT

    struct Rig {
        FakeTaskLists lists;
        SteppedClock clock{noon};
        SystemWake wake;
        TimeZoneChange timeZone;
        // Declared last because it is built from the four members above: they must exist before it
        // and outlive it, and members are destroyed in reverse order.
        RemindersFeed feed{lists, clock, wake, timeZone};

        // Switches on with the service answering `tasks`.
        void startWith(const QList<Task>& tasks)
        {
            lists.tasks = tasks;
            feed.setIsActive(true);
            // A failed QVERIFY returns from this helper only; the calling test goes on, with the
            // failure recorded.
            QVERIFY(lists.answerRead());
        }
    };

private Q_SLOTS:
    // File-name order needs a locale of its own.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void itemsOfTheDay_data()
    {
        QTest::addColumn<QList<Task>>("tasks");
        QTest::addColumn<QStringList>("expected");

        // The first moment that no longer counts as today: a task due at 00:00 on 11 March is left
        // out, one due at 23:59 on the 10th is kept.
        const QDateTime tomorrow = noon.date().addDays(1).startOfDay();
        QTest::newRow("overdue, later today, not tomorrow")
            << QList<Task>{task("y", "Yesterday", noon.addDays(-1)),
                           task("t", "Tomorrow", tomorrow),
                           task("l", "Later", tomorrow.addSecs(-60))}
            << QStringList{"y", "l"};
        QTest::newRow("a day without time counts from its start")
            << QList<Task>{task("d", "Today", noon.date().startOfDay(), false),
                           task("n", "Next", tomorrow, false)}
            << QStringList{"d"};
        // The dues are 10:00, 12:00 and 13:00 for a, b and c. A plain string comparison would put
        // "Item 10" before "item 2", by its capital and by its first digit; the expected order
        // ignores case and compares 2 with 10 as numbers.
        QTest::newRow("dated first by due, then undated by title in number order")
            << QList<Task>{task("u10", "Item 10"), task("c", "C", noon.addSecs(3600)),
                           task("u2", "item 2"), task("a", "A", noon.addSecs(-7200)),
                           task("b", "B", noon)}
            << QStringList{"a", "b", "c", "u2", "u10"};
        // The ids run backwards, so a sort that fell back on the id to break the tie would fail
        // here.
        QTest::newRow("equal ones keep the service's order")
            << QList<Task>{task("2", "Same", noon), task("1", "Same", noon)}
            << QStringList{"2", "1"};

        QList<Task> many;
        QStringList first;
        // Task i is due i minutes past noon and the latest is handed over first. Cutting the list
        // to the limit before sorting it would keep 15 down to 4 instead of 1 to 12.
        for (int i = 15; i > 0; --i)
            many.append(task(QString::number(i), "T", noon.addSecs(i * 60)));
        for (int i = 1; i <= RemindersFeed::limit; ++i)
            first.append(QString::number(i));
        QTest::newRow("the twelve that sort first") << many << first;
    }

    void itemsOfTheDay()
    {
        QFETCH(QList<Task>, tasks);
        QFETCH(QStringList, expected);
        QCOMPARE(ids(RemindersFeed::itemsFrom(tasks, noon)), expected);
    }

    void itemFields()
    {
        Task untitled = task("u", QString(), noon.date().startOfDay(), false);
        untitled.listColor = QColor("#62a0ea");
        const QList<RemindersFeed::Item> items =
            RemindersFeed::itemsFrom({untitled, task("t", "Call", noon.addSecs(3 * 3600))}, noon);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].title, QStringLiteral("Untitled"));
        QVERIFY(!items[0].hasTime);
        QCOMPARE(items[0].listColor, std::optional<QColor>(QColor("#62a0ea")));
        QVERIFY(items[1].hasTime);
        QCOMPARE(items[1].due, std::optional<QDateTime>(noon.addSecs(3 * 3600)));

        // QML reads the same.
        Rig rig;
        rig.startWith({untitled});
        // Goes through the meta-object by property name, as a QML binding would; value(0) on an
        // empty list gives an empty map, so a missing item fails the comparison instead of
        // crashing.
        const QVariantMap shown = rig.feed.property("items").toList().value(0).toMap();
        QCOMPARE(shown.value("title").toString(), QStringLiteral("Untitled"));
        QCOMPARE(shown.value("listColor").value<QColor>(), QColor("#62a0ea"));
        QVERIFY(!shown.value("hasTime").toBool());
    }

    void accessFollowsTheService()
    {
        Rig rig;
        QCOMPARE(rig.feed.access(), Access::notAsked);
        QCOMPARE(rig.lists.pendingReads(), 0); // nothing before it is switched on

        rig.lists.reachable = false;
        rig.feed.setIsActive(true);
        // Watching begins with the switch and doesn't wait for a successful answer.
        QVERIFY(rig.lists.watching);
        QVERIFY(rig.lists.answerRead());
        QCOMPARE(rig.feed.access(), Access::denied);
        QCOMPARE(rig.feed.property("access").toString(), QStringLiteral("denied"));

        // Without access a refresh reads nothing.
        rig.feed.refresh();
        QCOMPARE(rig.lists.pendingReads(), 0);

        // Asking again finds the service started.
        rig.lists.reachable = true;
        rig.lists.tasks = {task("a", "A")};
        // Unlike refresh, this reads even while access is denied.
        rig.feed.requestAccess();
        QVERIFY(rig.lists.answerRead());
        QCOMPARE(rig.feed.access(), Access::granted);
        QCOMPARE(ids(rig.feed.items()), QStringList{"a"});

        // The service going away empties the list.
        rig.lists.reachable = false;
        rig.feed.refresh();
        QVERIFY(rig.lists.answerRead());
        QCOMPARE(rig.feed.access(), Access::denied);
        QVERIFY(rig.feed.items().isEmpty());
    }

    // A service that didn't answer (not started yet, or gone) is asked again by itself, waiting
    // twice as long each time; once it answers the card shows the tasks without "Try Again".
    void aFailedReadIsTriedAgainLater()
    {
        Rig rig;
        rig.lists.reachable = false;
        rig.lists.tasks = {task("a", "A")};
        rig.feed.setIsActive(true);
        QVERIFY(rig.lists.answerRead());
        QCOMPARE(rig.feed.access(), Access::denied);

        // The failed read above starts the first wait. The retries come after 1, 2 and 4 times
        // that wait and fail, so the one that succeeds below comes after 8 times.
        double wait = RemindersFeed::firstRetrySeconds;
        for (int failures = 0; failures < 3; ++failures) {
            // Half a second short of the wait nothing may be asked; the next half second must
            // bring the read.
            rig.clock.advance(wait - 0.5);
            QCOMPARE(rig.lists.pendingReads(), 0);
            rig.clock.advance(0.5);
            QVERIFY(rig.lists.answerRead());
            QCOMPARE(rig.feed.access(), Access::denied);
            wait *= 2;
        }
        rig.lists.reachable = true;
        rig.clock.advance(wait);
        QVERIFY(rig.lists.answerRead());
        QCOMPARE(rig.feed.access(), Access::granted);
        QCOMPARE(ids(rig.feed.items()), QStringList{"a"});

        // Answered, it asks no more; a later failure starts again from the first wait, and a
        // feed switched off doesn't ask.
        rig.clock.advance(RemindersFeed::longestRetrySeconds);
        QCOMPARE(rig.lists.pendingReads(), 0);
        rig.lists.reachable = false;
        Q_EMIT rig.lists.changed();
        QVERIFY(rig.lists.answerRead());
        rig.clock.advance(RemindersFeed::firstRetrySeconds);
        // A read after just the first wait shows that the success reset the doubling. Failing it
        // in turn leaves another retry scheduled, which switching off has to cancel.
        QCOMPARE(rig.lists.pendingReads(), 1);
        QVERIFY(rig.lists.answerRead());
        rig.feed.setIsActive(false);
        rig.clock.advance(RemindersFeed::longestRetrySeconds);
        QCOMPARE(rig.lists.pendingReads(), 0);
    }

    void followsChangesAndTheDayWhileOn()
    {
        Rig rig;
        rig.startWith({task("a", "A", noon.addDays(1))});
        QVERIFY(rig.feed.items().isEmpty());
        // Made after the first answer, so it counts only what later reads change.
        QSignalSpy changed(&rig.feed, &RemindersFeed::itemsChanged);

        // An unchanged answer tells nobody.
        Q_EMIT rig.lists.changed();
        QVERIFY(rig.lists.answerRead());
        QCOMPARE(changed.size(), 0);

        // Past midnight tomorrow's task is today's.
        rig.clock.advance(13 * 3600);
        // The clock now stands at 01:00 on 11 March. No change was signalled, so the pending read
        // comes from the feed's own watch on the day.
        QVERIFY(rig.lists.answerRead());
        QCOMPARE(ids(rig.feed.items()), QStringList{"a"});

        rig.feed.setIsActive(false);
        QVERIFY(!rig.lists.watching);
        Q_EMIT rig.lists.changed();
        rig.clock.advance(86400);
        QCOMPARE(rig.lists.pendingReads(), 0);
        QCOMPARE(ids(rig.feed.items()), QStringList{"a"}); // kept for a card that shows again
    }

    void completeRemovesAtOnceAndStaleReadsAreDropped()
    {
        Rig rig;
        rig.startWith({task("a", "A"), task("b", "B")});
        rig.feed.refresh(); // a read under way
        rig.feed.complete("a");
        QCOMPARE(ids(rig.feed.items()), QStringList{"b"});
        // True means a read was waiting and got its answer; the feed must ignore that answer,
        // since the read was asked before the completion.
        QVERIFY(rig.lists.answerRead()); // answers with "a" still in the store
        QCOMPARE(ids(rig.feed.items()), QStringList{"b"});
        // Only now does the completion reach the store; until here the item was gone from the feed
        // alone.
        rig.lists.settle();
        QCOMPARE(rig.lists.completed, QStringList{"a"});
        QCOMPARE(rig.lists.pendingReads(), 0); // the service tells of its change itself
    }

    // A read that fails while a newer one is under way leaves the list and the access to it.
    void aStaleFailedReadIsDropped()
    {
        Rig rig;
        rig.startWith({task("a", "A")});
        rig.feed.refresh();
        rig.feed.refresh();
        rig.lists.reachable = false;
        // Answers the older of the two reads, which fails; the newer one stays pending and is
        // answered below, with the service back.
        QVERIFY(rig.lists.answerRead());
        QCOMPARE(rig.feed.access(), Access::granted);
        QCOMPARE(ids(rig.feed.items()), QStringList{"a"});
        rig.lists.reachable = true;
        rig.lists.tasks.append(task("b", "B"));
        QVERIFY(rig.lists.answerRead());
        QCOMPARE(ids(rig.feed.items()), (QStringList{"a", "b"}));
    }

    void aRefusedOrLostCompletionReadsAgain_data()
    {
        QTest::addColumn<bool>("refuses");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("refused: the item comes back") << true << QStringList{"a", "b"};
        QTest::newRow("gone from the store") << false << QStringList{"b"};
    }

    void aRefusedOrLostCompletionReadsAgain()
    {
        QFETCH(bool, refuses);
        QFETCH(QStringList, after);
        Rig rig;
        rig.startWith({task("a", "A"), task("b", "B")});
        rig.lists.refuses = refuses;
        // With the task already gone from the store, the completion finds nothing to complete,
        // though the service doesn't refuse it.
        if (!refuses)
            rig.lists.tasks.removeFirst();
        rig.feed.complete("a");
        rig.lists.settle();
        // Neither outcome is taken on trust: the feed asks again by itself, and that answer
        // decides whether "a" returns.
        QVERIFY(rig.lists.answerRead());
        QCOMPARE(ids(rig.feed.items()), after);
    }

    void add_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("hasDefaultList");
        QTest::addColumn<QString>("stored");
        QTest::newRow("trimmed") << "  Buy milk \n" << true << "Buy milk";
        QTest::newRow("blank adds nothing") << " \t\n " << true << QString();
        QTest::newRow("no default list") << "Buy milk" << false << QString();
    }

    void add()
    {
        QFETCH(QString, typed);
        QFETCH(bool, hasDefaultList);
        QFETCH(QString, stored);
        Rig rig;
        rig.startWith({});
        rig.lists.hasDefaultList = hasDefaultList;
        rig.feed.add(typed);
        rig.lists.settle();
        const bool blank = typed.trimmed().isEmpty();
        // answerRead gives false when no read is pending, which is expected for blank text alone.
        // Without a default list nothing is stored, yet the feed still reads.
        QCOMPARE(rig.lists.answerRead(), !blank); // every addition reads again
        QCOMPARE(rig.lists.tasks.size(), stored.isEmpty() ? 0 : 1);
        if (stored.isEmpty())
            return;
        QCOMPARE(rig.feed.items().value(0).title, stored);
        // A typed reminder is due today without a time, held as the start of the day, so it shows
        // at once among today's items.
        QCOMPARE(rig.lists.tasks[0].due, std::optional<QDateTime>(noon.date().startOfDay()));
        QVERIFY(!rig.feed.items().value(0).hasTime);
    }
};

// The test class is declared in a .cpp file, so its generated meta-object code has to be included
// below for the slots to be found and linked.
QTEST_GUILESS_MAIN(RemindersFeedTest)
#include "RemindersFeedTest.moc"
