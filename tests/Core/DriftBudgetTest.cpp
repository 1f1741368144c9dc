#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/SteppedClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

Mode budgeted(double dailyBudget)
{
    Mode mode;
    mode.id = QStringLiteral("social");
    mode.dailyBudget = dailyBudget;
    return mode;
}

} // namespace

class DriftBudgetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersFromTheTimeUsed_data();
    void answersFromTheTimeUsed();
    void restoresOnlyTodaysWellFormedTallies_data();
    void restoresOnlyTodaysWellFormedTallies();
};

void DriftBudgetTest::answersFromTheTimeUsed_data()
{
    QTest::addColumn<double>("budget");
    QTest::addColumn<std::optional<double>>("used"); // none: nothing counted
    QTest::addColumn<bool>("usedUp");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<double>("remaining");

    using Used = std::optional<double>;
    QTest::newRow("nothing counted") << 600.0 << Used() << false << 0.0 << 600.0;
    QTest::newRow("5 s left") << 600.0 << Used(595) << false << 595.0 / 600 << 5.0;
    QTest::newRow("just used up") << 600.0 << Used(600) << true << 1.0 << 0.0;
    QTest::newRow("past the budget") << 600.0 << Used(900) << true << 1.0 << 0.0;
    QTest::newRow("no budget") << 0.0 << Used(50) << false << 0.0 << 0.0;
    QTest::newRow("a negative budget") << -10.0 << Used(5) << false << 0.0 << 0.0;
}

void DriftBudgetTest::answersFromTheTimeUsed()
{
    QFETCH(double, budget);
    QFETCH(std::optional<double>, used);
    QFETCH(bool, usedUp);
    QFETCH(double, fraction);
    QFETCH(double, remaining);

    SteppedClock clock;
    Defaults defaults{QString()};
    defaults.setString(QStringLiteral("driftBudgetDay"), DriftBudget::today(clock.now()));
    QJsonObject stored{{QStringLiteral("other"), 10000.0}};
    if (used)
        stored.insert(QStringLiteral("social"), *used);
    defaults.setValue(QStringLiteral("driftBudgetUsed"), stored);

    DriftBudget drift(defaults, clock);
    const Mode mode = budgeted(budget);
    QCOMPARE(drift.isUsedUp(mode), usedUp);
    QCOMPARE(drift.fraction(mode), fraction);
    QCOMPARE(drift.remaining(mode), remaining);
}

void DriftBudgetTest::restoresOnlyTodaysWellFormedTallies_data()
{
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<QByteArray>("used");
    QTest::addColumn<bool>("restored");

    QTest::newRow("today") << 0 << QByteArray(R"({"social": 30, "work": 12.5})") << true;
    QTest::newRow("yesterday") << 1 << QByteArray(R"({"social": 30})") << false;
    QTest::newRow("one value no number")
        << 0 << QByteArray(R"({"social": 30, "work": "12"})") << false;
    QTest::newRow("not a dictionary") << 0 << QByteArray(R"([30])") << false;
}

void DriftBudgetTest::restoresOnlyTodaysWellFormedTallies()
{
    QFETCH(int, daysAgo);
    QFETCH(QByteArray, used);
    QFETCH(bool, restored);

    SteppedClock clock;
    Defaults defaults{QString()};
    defaults.setString(QStringLiteral("driftBudgetDay"),
                       DriftBudget::today(clock.now().addDays(-daysAgo)));
    const QJsonDocument document = QJsonDocument::fromJson(used);
    defaults.setValue(QStringLiteral("driftBudgetUsed"),
                      document.isObject() ? QJsonValue(document.object())
                                          : QJsonValue(document.array()));

    DriftBudget drift(defaults, clock);
    const QHash<QString, double> expected = {{QStringLiteral("social"), 30},
                                             {QStringLiteral("work"), 12.5}};
    QCOMPARE(drift.used(), (restored ? expected : QHash<QString, double>()));
}

QTEST_GUILESS_MAIN(DriftBudgetTest)
#include "DriftBudgetTest.moc"
