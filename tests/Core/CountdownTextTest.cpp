/*
 * Checks that the time left to a deadline is shown as minutes and two-digit seconds, with part
 * seconds rounded up and a passed deadline shown as zero.
 */
#include "Pelorin/Core/CountdownText.h"

#include <QTest>

class CountdownTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void countdownText_data()
    {
        QTest::addColumn<qint64>("msecs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("9.2 s") << qint64(9200) << "0:10";
        QTest::newRow("2.1 s rounds up") << qint64(2100) << "0:03";
        QTest::newRow("1 ms") << qint64(1) << "0:01";
        QTest::newRow("0 s") << qint64(0) << "0:00";
        QTest::newRow("past deadline") << qint64(-5000) << "0:00";
        // Rounding up comes before the split into minutes: 59.01 becomes 60 seconds, so 1:00 and
        // not 0:60.
        QTest::newRow("59.01 s") << qint64(59010) << "1:00";
        QTest::newRow("60 s") << qint64(60000) << "1:00";
        QTest::newRow("600 s") << qint64(600000) << "10:00";
        QTest::newRow("725 s") << qint64(725000) << "12:05";
        // Minutes run past 59 without turning into hours.
        QTest::newRow("125 min") << qint64(125 * 60000) << "125:00";
    }

    void countdownText()
    {
        QFETCH(qint64, msecs);
        QFETCH(QString, expected);
        const QDateTime now(QDate(2026, 12, 12), QTime(14, 22, 33, 250));
        // The leading colons reach the function under test; the bare name would find this method.
        QCOMPARE(::countdownText(now.addMSecs(msecs), now), expected);
    }
};

QTEST_APPLESS_MAIN(CountdownTextTest)
#include "CountdownTextTest.moc"
