/*
 * Checks the texts and row counts that the static functions of RemindersFace make from plain maps.
 * The current time is passed in and the dates are built around one fixed day, so no result depends
 * on the machine's clock. The default locale is shared by the whole process: it is set before the
 * first test, and a test that changes it has to put it back.
 */
#include "Pelorin/UI/Widgets/Everyday/RemindersFace.h"

#include <QTest>
#include <QVariantMap>

namespace {

const QDate today(2026, 3, 10);

// An omitted due date stays an invalid QVariant, which marks the reminder as undated.
QVariantMap item(const QString& title, const QVariant& due = QVariant(), bool hasTime = false)
{
    return {{"id", title}, {"title", title}, {"due", due}, {"hasTime", hasTime}, {"listColor", QVariant()}};
}

} // namespace

class RemindersFaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void dueText_data()
    {
        QTest::addColumn<QVariantMap>("item");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QString>("text");
        const QDateTime nine(today, QTime(9, 0));
        QTest::newRow("a timed one at its minute") << item("a", nine, true) << QTime(9, 0) << "9:00 AM";
        // A timed reminder is late once its minute is over: due at 9:00, it still shows its time
        // at 9:00 and is overdue at 9:01.
        QTest::newRow("a minute after") << item("a", nine, true) << QTime(9, 1) << "Overdue";
        // Without a time the whole day counts: the due value is midnight, yet 23:59 is not late.
        QTest::newRow("today, no time") << item("a", today.startOfDay()) << QTime(23, 59) << "";
        QTest::newRow("yesterday, no time")
            << item("a", today.addDays(-1).startOfDay()) << QTime(0, 0) << "Overdue";
        QTest::newRow("undated") << item("a") << QTime(12, 0) << "";
    }

    void dueText()
    {
        QFETCH(QVariantMap, item);
        QFETCH(QTime, now);
        QFETCH(QString, text);
        // Some locale data puts a narrow no-break space (U+202F) before AM and PM; as a plain
        // space it matches the expected text either way.
        QCOMPARE(RemindersFace::dueText(item, QDateTime(today, now)).replace(QChar(0x202f), u' '), text);
    }

    void noSecondsInAnyLocale()
    {
        // The C locale's short time format includes seconds, so "15:00" shows that they are
        // dropped.
        QLocale::setDefault(QLocale::c());
        const QVariantMap timed = item("a", QDateTime(today, QTime(15, 0)), true);
        QCOMPARE(RemindersFace::dueText(timed, QDateTime(today, QTime(9, 0))), QStringLiteral("15:00"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void texts()
    {
        QCOMPARE(RemindersFace::help({}), QStringLiteral("Reminders"));
        // Four reminders go in and three titles come out.
        QCOMPARE(RemindersFace::help({item("A"), item("B"), item("C"), item("D")}),
                 QStringLiteral("A · B · C"));
        QCOMPARE(RemindersFace::eyebrow(0), QStringLiteral("Reminders"));
        QCOMPARE(RemindersFace::eyebrow(12), QStringLiteral("To do · 12"));
        QCOMPARE(RemindersFace::setupAction("notAsked", "small"), QStringLiteral("Connect Reminders"));
        QVERIFY(RemindersFace::setupMessage("denied").contains("evolution-data-server"));
        QCOMPARE(RemindersFace::setupButton("denied"), QStringLiteral("Try Again"));
        QCOMPARE(RemindersFace::rowCount("medium"), 1);
        QCOMPARE(RemindersFace::rowCount("large"), 2);
    }
};

QTEST_GUILESS_MAIN(RemindersFaceTest)
#include "RemindersFaceTest.moc"
