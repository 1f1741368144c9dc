/*
 * Checks what SerialQueue promises its callers: jobs run in the order posted and one at a time,
 * results come back on the thread of a context object, and destroying a queue first runs what it
 * still holds. Tests with a data function run once on pooled threads and once on a dedicated one.
 * Where the order of events matters, a semaphore holds a job in place, so the outcome doesn't
 * depend on timing.
 */
#include "Pelorin/Platform/SerialQueue.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>

using Threading = SerialQueue::Threading;

class SerialQueueTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsInOrderOneAtATime_data();
    void runsInOrderOneAtATime();
    void deliversOnTheContextsThreadWhileItLives_data();
    void deliversOnTheContextsThreadWhileItLives();
    void runAndWaitFromAJobRunsAtOnce_data();
    void runAndWaitFromAJobRunsAtOnce();
    void destructionRunsWhatIsQueued_data();
    void destructionRunsWhatIsQueued();
    void queuesDoNotWaitForEachOther();
    void waitingJobsDoNotStarveThePool();
    void dedicatedQueueKeepsItsThread();

private:
    // The rows shared by the tests that must hold for both kinds of thread.
    static void threadings();
};

void SerialQueueTest::threadings()
{
    QTest::addColumn<Threading>("threading");
    QTest::newRow("pooled") << Threading::pooled;
    QTest::newRow("dedicated") << Threading::dedicated;
}

void SerialQueueTest::runsInOrderOneAtATime_data()
{
    threadings();
}

// Many queues posting at once share few threads; each queue's jobs still run in order, never two
// at once, and never on the caller's thread.
void SerialQueueTest::runsInOrderOneAtATime()
{
    QFETCH(Threading, threading);
    constexpr int queues = 6;
    constexpr int jobs = 200;
    // One for each queue, written by that queue's jobs and read here once the queue is idle. The
    // flags are atomic so that they stay reliable even if jobs do overlap.
    struct Tally {
        QList<int> order;
        std::atomic<int> running{0};
        std::atomic<bool> overlapped{false};
        std::atomic<bool> onCaller{false};
    };
    // Declared outside the block that owns the queues, so it outlives them: jobs hold pointers
    // into it, and a failed check may leave the block early.
    std::array<Tally, queues> tallies;
    QThread* const caller = QThread::currentThread();
    {
        std::vector<std::unique_ptr<SerialQueue>> all;
        for (int q = 0; q < queues; ++q)
            all.push_back(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.test%1").arg(q),
                                                        threading));
        // The queues take turns, so all six have work at the same time: 1200 jobs in all.
        for (int i = 0; i < jobs; ++i) {
            for (int q = 0; q < queues; ++q) {
                Tally* tally = &tallies[q];
                all[q]->post([tally, i, caller] {
                    // fetch_add gives the count before adding; anything but 0 means another job of
                    // this queue hasn't finished.
                    if (tally->running.fetch_add(1) != 0)
                        tally->overlapped = true;
                    if (QThread::currentThread() == caller)
                        tally->onCaller = true;
                    // Jobs 0, 50, 100 and 150 take a little longer, which gives a later job the
                    // chance to overtake if the queue let it.
                    if (i % 50 == 0)
                        QThread::usleep(200);
                    tally->order.append(i); // unguarded on purpose: a race here is the fault
                    tally->running.fetch_sub(1);
                });
            }
        }
        for (auto& queue : all)
            queue->waitForIdle();
        for (const Tally& tally : tallies) {
            QCOMPARE(tally.order.size(), jobs);
            QVERIFY(std::is_sorted(tally.order.cbegin(), tally.order.cend()));
            QVERIFY(!tally.overlapped);
            QVERIFY(!tally.onCaller);
        }
    }
}

void SerialQueueTest::deliversOnTheContextsThreadWhileItLives_data()
{
    threadings();
}

void SerialQueueTest::deliversOnTheContextsThreadWhileItLives()
{
    QFETCH(Threading, threading);
    SerialQueue queue(QStringLiteral("app.pelorin.test"), threading);

    QThread* deliveredOn = nullptr;
    int result = 0;
    // The first function runs on the queue; its result is handed to the second on the thread of
    // the context, here this test object.
    queue.run<int>([] { return 42; }, this,
                   [&](int value) {
                       result = value;
                       deliveredOn = QThread::currentThread();
                   });
    // Waits by running this thread's event loop, through which the result arrives.
    QTRY_COMPARE(result, 42);
    QCOMPARE(deliveredOn, QThread::currentThread());

    // Gone before the job runs, and gone after it ran but before the answer arrived.
    bool delivered = false;
    auto* early = new QObject;
    QSemaphore hold;
    // Keeps the queue busy, so the next job can't start until its context has been deleted.
    queue.post([&hold] { hold.acquire(); });
    queue.run<int>([] { return 1; }, early, [&](int) { delivered = true; });
    delete early;
    hold.release();
    auto* late = new QObject;
    queue.run<int>([] { return 2; }, late, [&](int) { delivered = true; });
    // The second job has now run, but this thread has handled no events since, so its answer is
    // still on the way when the context goes.
    queue.waitForIdle();
    delete late;
    // Would deliver an answer that was wrongly kept.
    QCoreApplication::processEvents();
    QVERIFY(!delivered);
}

void SerialQueueTest::runAndWaitFromAJobRunsAtOnce_data()
{
    threadings();
}

void SerialQueueTest::runAndWaitFromAJobRunsAtOnce()
{
    QFETCH(Threading, threading);
    SerialQueue queue(QStringLiteral("app.pelorin.test"), threading);
    QStringList order;
    QVERIFY(!queue.isCurrent());
    queue.runAndWait([&] {
        QVERIFY(queue.isCurrent());
        order << QStringLiteral("outer");
        // The outer job occupies the queue, so queueing the inner one and waiting for it would
        // never end. It has to run in place, between "outer" and "after".
        queue.runAndWait([&] { order << QStringLiteral("inner"); });
        // Likewise must return at once and not wait for the very job that calls it.
        queue.waitForIdle();
        order << QStringLiteral("after");
    });
    QCOMPARE(order, (QStringList{"outer", "inner", "after"}));
    QVERIFY(!queue.isCurrent());
}

void SerialQueueTest::destructionRunsWhatIsQueued_data()
{
    threadings();
}

void SerialQueueTest::destructionRunsWhatIsQueued()
{
    QFETCH(Threading, threading);
    std::atomic<int> ran{0};
    auto holder = std::make_shared<int>(0);
    // Watches the shared value without keeping it alive.
    std::weak_ptr<int> held = holder;
    {
        SerialQueue queue(QStringLiteral("app.pelorin.test"), threading);
        QSemaphore hold;
        queue.post([&hold] { hold.acquire(); });
        for (int i = 0; i < 20; ++i)
            queue.post([&ran, holder] { ++ran; });
        // From here on only the copies in the jobs keep the value alive.
        holder.reset();
        hold.release();
    }
    QCOMPARE(ran.load(), 20);
    // What the jobs held is let go with them.
    QVERIFY(held.expired());
}

// A queue whose job is stuck doesn't hold back another queue.
void SerialQueueTest::queuesDoNotWaitForEachOther()
{
    SerialQueue stuck(QStringLiteral("app.pelorin.stuck"));
    SerialQueue other(QStringLiteral("app.pelorin.other"));
    QSemaphore hold;
    stuck.post([&hold] { hold.acquire(); });
    bool ran = false;
    // If this queue had to wait for the other, the call would never return, since the semaphore is
    // released only afterwards.
    other.runAndWait([&ran] { ran = true; });
    QVERIFY(ran);
    hold.release();
    stuck.waitForIdle();
}

// Pooled jobs that each wait for the next queue: more of them than the pool has threads.
void SerialQueueTest::waitingJobsDoNotStarveThePool()
{
    // Each job keeps its thread while it waits for the next queue's job, so at the deepest point
    // twelve jobs are unfinished at once.
    constexpr int depth = 12;
    std::vector<std::unique_ptr<SerialQueue>> chain;
    for (int i = 0; i < depth; ++i)
        chain.push_back(
            std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.chain%1").arg(i)));
    std::atomic<int> reached{0};
    // A std::function so that it can call itself. Capturing by reference works because the
    // outermost runAndWait returns only when the whole chain has finished.
    std::function<void(int)> step = [&](int i) {
        ++reached;
        // The last step, with i at 11, starts nothing more, which leaves the count at 12.
        if (i + 1 < depth)
            chain[size_t(i + 1)]->runAndWait([&step, i] { step(i + 1); });
    };
    chain[0]->runAndWait([&step] { step(0); });
    QCOMPARE(reached.load(), depth);
}

// A dedicated queue runs every job on the one thread it owns, named after the queue.
void SerialQueueTest::dedicatedQueueKeepsItsThread()
{
    SerialQueue queue(QStringLiteral("app.pelorin.test"), Threading::dedicated);
    QSet<QThread*> threads;
    for (int i = 0; i < 10; ++i)
        queue.runAndWait([&threads] { threads.insert(QThread::currentThread()); });
    // A set keeps each thread once, so ten jobs on the same thread leave one entry.
    QCOMPARE(threads.size(), 1);
    QThread* thread = *threads.cbegin();
    QVERIFY(thread != QThread::currentThread());
    QCOMPARE(thread->objectName(), QStringLiteral("app.pelorin.test"));
}

QTEST_GUILESS_MAIN(SerialQueueTest)
#include "SerialQueueTest.moc"
