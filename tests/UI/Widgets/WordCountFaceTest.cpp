/*
 * Checks the text and numbers WordCountFace derives from a word count or a reading, table by
 * table. Its functions are called without an instance, so the only state the tests share is the
 * default locale, set once before the first of them.
 */
#include "Pelorin/UI/Widgets/Core/WordCountFace.h"

#include <QLocale>
#include <QTest>

// The word-count card's figures: the short count, the reading time, the goal and its progress,
// and the details' rows.
class WordCountFaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fixes the locale, which would otherwise come from the system, so that grouped figures such
    // as "1,234" read the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void compact_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "0";
        QTest::newRow("999") << 999 << "999";
        QTest::newRow("1000") << 1000 << "1.0k";
        QTest::newRow("1234") << 1234 << "1.2k";
        // Below 10000 there is one decimal, and 9.999 rounds up to 10.0; from 10000 on there is
        // none.
        QTest::newRow("9999") << 9999 << "10.0k";
        QTest::newRow("10000") << 10000 << "10k";
        QTest::newRow("12345") << 12345 << "12k";
        // Whole thousands are cut off, not rounded, or this would read 1000k.
        QTest::newRow("999999") << 999999 << "999k";
    }
    void compact()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(WordCountFace::compact(count), text);
    }

    void readingTime_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "1 min";
        QTest::newRow("one") << 1 << "1 min";
        // The two rows around the half fit a pace of 238 words a minute: 357 / 238 is exactly 1.5
        // and 356 falls just short. Counts of 0 and 1 are raised to one minute.
        QTest::newRow("just under a half") << 356 << "1 min";
        QTest::newRow("a half rounds up") << 357 << "2 min";
        QTest::newRow("400") << 400 << "2 min";
    }
    void readingTime()
    {
        QFETCH(int, words);
        QFETCH(QString, text);
        QCOMPARE(WordCountFace::readingTime(words), text);
    }

    void goal_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("goal");
        QTest::addColumn<double>("progress");
        // The goal is the next multiple of 500 strictly above the count, so reaching 500 moves it
        // to 1000 and progress drops back to 0.5.
        QTest::newRow("none") << 0 << 500 << 0.0;
        QTest::newRow("499") << 499 << 500 << 0.998;
        QTest::newRow("exactly 500") << 500 << 1000 << 0.5;
        QTest::newRow("1234") << 1234 << 1500 << 1234 / 1500.0;
    }
    void goal()
    {
        QFETCH(int, words);
        QFETCH(int, goal);
        QFETCH(double, progress);
        QCOMPARE(WordCountFace::goal(words), goal);
        QCOMPARE(WordCountFace::progress(words), progress);
    }

    void rows_data()
    {
        QTest::addColumn<QVariantMap>("reading");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("no selection")
            << QVariantMap{{"appName", "Mousepad"}, {"words", 1234}, {"characters", 7000}}
            << QStringList{"Words", "1,234", "Characters", "7,000", "Reading time", "5 min"};
        // The "Selected" row appears only when the reading has selectedWords, and goes between the
        // words and the characters.
        QTest::newRow("selection second")
            << QVariantMap{{"appName", "app"}, {"words", 0}, {"characters", 0}, {"selectedWords", 2}}
            << QStringList{"Words", "0", "Selected", "2", "Characters", "0", "Reading time", "1 min"};
        // An empty reading gives no rows at all, unlike a reading of zero words.
        QTest::newRow("no reading") << QVariantMap{} << QStringList{};
    }
    void rows()
    {
        QFETCH(QVariantMap, reading);
        QFETCH(QStringList, cells);
        QStringList shown;
        // Flattens the rows into label, value, label, value, so one comparison covers their
        // number, order and text.
        for (const QVariant& row : WordCountFace::rows(reading))
            shown << row.toMap().value("label").toString() << row.toMap().value("value").toString();
        QCOMPARE(shown, cells);
    }
};

QTEST_GUILESS_MAIN(WordCountFaceTest)
#include "WordCountFaceTest.moc"
