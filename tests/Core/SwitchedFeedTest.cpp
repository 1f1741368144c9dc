#include "Support/CountingFeed.h"

#include <QSignalSpy>
#include <QTest>

// The on-off switch every widget feed shares.
class SwitchedFeedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A run of assignments from off: observers hear only of changes, and each change starts or
    // stops the feed once.
    void onlyChangesCount_data()
    {
        QTest::addColumn<QList<bool>>("writes");
        QTest::addColumn<int>("told");
        QTest::addColumn<int>("starts");
        QTest::addColumn<int>("stops");
        QTest::newRow("off while off") << QList<bool>{false} << 0 << 0 << 0;
        QTest::newRow("on twice: one start") << QList<bool>{true, true} << 1 << 1 << 0;
        QTest::newRow("on, off, off") << QList<bool>{true, false, false} << 2 << 1 << 1;
        QTest::newRow("on, off, on") << QList<bool>{true, false, true} << 3 << 2 << 1;
    }
    void onlyChangesCount()
    {
        QFETCH(QList<bool>, writes);
        QFETCH(int, told);
        QFETCH(int, starts);
        QFETCH(int, stops);
        CountingFeed feed;
        QSignalSpy changes(&feed, &SwitchedFeed::isActiveChanged);
        for (const bool write : writes)
            feed.setIsActive(write);
        QCOMPARE(feed.isActive(), writes.last());
        QCOMPARE(changes.count(), told);
        QCOMPARE(feed.starts, starts);
        QCOMPARE(feed.stops, stops);
    }

    // The observers are told first and see the new value; the start follows.
    void observersHearBeforeTheStart()
    {
        CountingFeed feed;
        int startsWhenTold = -1;
        bool valueWhenTold = false;
        connect(&feed, &SwitchedFeed::isActiveChanged, this, [&] {
            startsWhenTold = feed.starts;
            valueWhenTold = feed.isActive();
        });
        feed.setIsActive(true);
        QCOMPARE(startsWhenTold, 0);
        QVERIFY(valueWhenTold);
        QCOMPARE(feed.starts, 1);
    }

    // An observer that switches the feed back while it is told: the feed ends off and was never
    // started, so no timer runs behind an inactive flag.
    void switchedBackWhileTold()
    {
        CountingFeed feed;
        connect(&feed, &SwitchedFeed::isActiveChanged, this, [&] {
            if (feed.isActive())
                feed.setIsActive(false);
        });
        feed.setIsActive(true);
        QVERIFY(!feed.isActive());
        QCOMPARE(feed.starts, 0);
    }

    void readableFromQml()
    {
        CountingFeed feed;
        feed.setIsActive(true);
        QCOMPARE(feed.property("isActive").toBool(), true);
        // Only the hub writes the switch.
        QVERIFY(!feed.setProperty("isActive", false));
        QVERIFY(feed.isActive());
    }
};

QTEST_GUILESS_MAIN(SwitchedFeedTest)
#include "SwitchedFeedTest.moc"
