#include "Pelorin/Platform/SerialQueue.h"

#include <QTest>
#include <QThread>

class SerialQueueTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsInOrderAndReportsBack();
};

void SerialQueueTest::runsInOrderAndReportsBack()
{
    QStringList order;
    QThread* worker = nullptr;
    {
        SerialQueue queue(QStringLiteral("app.pelorin.test"));
        for (int i = 0; i < 5; ++i)
            queue.post([&order, i, &worker] {
                worker = QThread::currentThread();
                order << QString::number(i);
            });
        queue.waitForIdle();
        QCOMPARE(order.join(QString()), QStringLiteral("01234"));
        QVERIFY(worker != QThread::currentThread());
        QCOMPARE(worker->objectName(), QStringLiteral("app.pelorin.test"));

        QThread* deliveredOn = nullptr;
        int result = 0;
        queue.run<int>([] { return 42; }, this, [&](int value) {
            result = value;
            deliveredOn = QThread::currentThread();
        });
        QTRY_COMPARE(result, 42);
        QCOMPARE(deliveredOn, QThread::currentThread());

        // Nothing reaches a receiver that is gone.
        auto* gone = new QObject;
        bool delivered = false;
        queue.run<int>([] { return 1; }, gone, [&](int) { delivered = true; });
        delete gone;
        queue.waitForIdle();
        QCoreApplication::processEvents();
        QVERIFY(!delivered);

        queue.post([&order] { order << QStringLiteral("last"); });
    }
    // Destroying the queue finishes what was posted.
    QCOMPARE(order.last(), QStringLiteral("last"));
}

QTEST_GUILESS_MAIN(SerialQueueTest)
#include "SerialQueueTest.moc"
