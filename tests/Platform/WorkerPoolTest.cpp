#include "Pelorin/Platform/WorkerPool.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace std::chrono_literals;

class WorkerPoolTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsToItsLimitAndEndsIdleThreads();
    void aTrickleOfTasksKeepsOneThread();
    void destructionRunsWhatWasHandedOut();
};

void WorkerPoolTest::keepsToItsLimitAndEndsIdleThreads()
{
    WorkerPool pool(QStringLiteral("app.pelorin.test"), 3, 100ms);
    QCOMPARE(pool.threadCount(), 0);
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    QSemaphore go;
    std::atomic<int> done{0};
    for (int i = 0; i < 12; ++i)
        pool.start([&] {
            const int now = ++running;
            int seen = most;
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            go.acquire();
            --running;
            ++done;
        });
    QTRY_COMPARE(running.load(), 3);
    QCOMPARE(pool.threadCount(), 3);
    go.release(12);
    QTRY_COMPARE(done.load(), 12);
    QCOMPARE(most.load(), 3);
    // Nothing is kept at rest.
    QTRY_COMPARE(pool.threadCount(), 0);

    // A waiting task lets another thread take its place, past the limit for as long as it waits.
    QSemaphore inner;
    pool.start([&] {
        for (int i = 0; i < 3; ++i) {
            pool.start([&] {
                go.acquire();
                inner.release();
            });
        }
        pool.releaseThread();
        go.release(3);
        inner.acquire(3);
        pool.reserveThread();
        ++done;
    });
    QTRY_COMPARE(done.load(), 13);
}

// Small tasks one after another go to the thread that was idle last; the others end.
void WorkerPoolTest::aTrickleOfTasksKeepsOneThread()
{
    WorkerPool pool(QStringLiteral("app.pelorin.test"), 4, 150ms);
    QSemaphore go;
    std::atomic<int> done{0};
    for (int i = 0; i < 4; ++i)
        pool.start([&] {
            go.acquire();
            ++done;
        });
    QTRY_COMPARE(pool.threadCount(), 4);
    go.release(4);
    QTRY_COMPARE(done.load(), 4);
    // Let all four go idle first: a worker still finishing the warm-up could take the next task
    // ahead of the one that was woken for it.
    QTest::qWait(50);
    QSet<QThread*> used;
    for (int i = 0; i < 12; ++i) {
        QThread* on = nullptr;
        QSemaphore ran;
        pool.start([&] {
            on = QThread::currentThread();
            ran.release();
        });
        ran.acquire();
        used.insert(on);
        QTest::qWait(30);
    }
    QCOMPARE(used.size(), 1);
    QTRY_VERIFY(pool.threadCount() <= 1);
}

void WorkerPoolTest::destructionRunsWhatWasHandedOut()
{
    std::atomic<int> ran{0};
    {
        WorkerPool pool(QStringLiteral("app.pelorin.test"), 2, 10s);
        for (int i = 0; i < 50; ++i)
            pool.start([&ran] {
                QThread::usleep(100);
                ++ran;
            });
    }
    QCOMPARE(ran.load(), 50);
}

QTEST_GUILESS_MAIN(WorkerPoolTest)
#include "WorkerPoolTest.moc"
