/*
 * Checks four rules of AppController that are static functions, so no controller or platform
 * double is built. Three are table-driven: Qt Test runs the _data slot first, then calls the slot
 * of the same name once per row, where QFETCH reads the columns by name and type. The drift rule
 * is checked directly against a fixed time.
 */
#include "Pelorin/AppController.h"

#include "Pelorin/Models/Mode.h"

#include <QTest>

// Test columns carry their values as meta-types, so both types are declared before the first
// addColumn or QFETCH that names them.
Q_DECLARE_METATYPE(Preferences::Strictness)
Q_DECLARE_METATYPE(std::optional<double>)

class AppControllerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entryDelayRule_data();
    void entryDelayRule();
    void settingsPageArgument_data();
    void settingsPageArgument();
    void breakThroughWords_data();
    void breakThroughWords();
    void aShortDriftCountsUnlessAStayJustCountedIt();
};

void AppControllerTest::entryDelayRule_data()
{
    QTest::addColumn<double>("entryDelay");
    QTest::addColumn<double>("dailyBudget");
    QTest::addColumn<std::optional<double>>("usedToday");
    QTest::addColumn<bool>("focusOn");
    QTest::addColumn<Preferences::Strictness>("strictness");
    QTest::addColumn<double>("expected");

    using S = Preferences::Strictness;
    // A row value must have exactly its column's type; a bare std::nullopt would be
    // std::nullopt_t, not std::optional<double>.
    const std::optional<double> none;
    QTest::newRow("no session, strict") << 10.0 << 0.0 << none << false << S::strict << 0.0;
    QTest::newRow("no session, budget left") << 10.0 << 600.0 << std::optional(599.0) << false << S::strict << 0.0;
    // The limit is inclusive: 599 of 600 in the row above is still within the budget, 600 of 600
    // is used up. That brings a delay of 30 even with no session and none set.
    QTest::newRow("budget used up, no delay") << 0.0 << 600.0 << std::optional(600.0) << false << S::gentle << 30.0;
    // 30 is a minimum, not a fixed value: the longer 45 is kept.
    QTest::newRow("budget used up, long delay") << 45.0 << 600.0 << std::optional(900.0) << true << S::gentle << 45.0;
    // A budget of 0 stands for no budget, so 900 used doesn't reach a limit.
    QTest::newRow("no budget counts nothing as used up") << 0.0 << 0.0 << std::optional(900.0) << false << S::strict << 0.0;
    QTest::newRow("session, gentle") << 10.0 << 0.0 << none << true << S::gentle << 0.0;
    QTest::newRow("session, balanced") << 10.0 << 0.0 << none << true << S::balanced << 10.0;
    // Strict raises a delay that is set to at least 30, so 10 becomes 30 and 45 stays, while 0 in
    // the next row stays 0.
    QTest::newRow("session, strict 10") << 10.0 << 0.0 << none << true << S::strict << 30.0;
    QTest::newRow("session, strict 0") << 0.0 << 0.0 << none << true << S::strict << 0.0;
    QTest::newRow("session, strict 45") << 45.0 << 0.0 << none << true << S::strict << 45.0;
}

void AppControllerTest::entryDelayRule()
{
    QFETCH(double, entryDelay);
    QFETCH(double, dailyBudget);
    QFETCH(std::optional<double>, usedToday);
    QFETCH(bool, focusOn);
    QFETCH(Preferences::Strictness, strictness);
    QFETCH(double, expected);

    Mode mode;
    mode.id = QStringLiteral("social");
    mode.entryDelay = entryDelay;
    mode.dailyBudget = dailyBudget;
    QCOMPARE(AppController::entryDelayRule(mode, usedToday, focusOn, strictness), expected);
}

void AppControllerTest::settingsPageArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected"); // empty: none

    QTest::newRow("dock") << QStringList{"pelorin", "--settings-page", "dock"} << "dock";
    QTest::newRow("the first of two") << QStringList{"pelorin", "--settings-page", "about", "--settings-page", "dock"} << "about";
    // The flag as the last argument has no value to read; this must give no pane.
    QTest::newRow("last argument") << QStringList{"pelorin", "--settings-page"} << "";
    // Pane names are matched with their case, so "Dock" isn't "dock".
    QTest::newRow("no such pane") << QStringList{"pelorin", "--settings-page", "Dock"} << "";
    QTest::newRow("a pane name alone") << QStringList{"pelorin", "dock"} << "";
    QTest::newRow("no arguments") << QStringList{"pelorin"} << "";
}

void AppControllerTest::settingsPageArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);

    const std::optional<SettingsPane> pane = AppController::settingsPageArgument(arguments);
    // A null QString compares equal to an empty one, so a missing pane matches the "" of the
    // table.
    QCOMPARE(pane ? pane->rawValue() : QString(), expected);
}

void AppControllerTest::breakThroughWords_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("default") << "urgent, asap" << QStringList{"urgent", "asap"};
    QTest::newRow("empty") << "" << QStringList{};
    // The commas cut this into " ", "\t", " x ", "" and "": only x is left once the blanks around
    // each piece are taken off.
    QTest::newRow("blank pieces dropped") << " ,\t, x ,," << QStringList{"x"};
    // The space before b goes but the line break after a stays, so QString::trimmed(), which
    // removes both, would fail this row.
    QTest::newRow("line breaks kept") << "a\n, b" << QStringList{"a\n", "b"};
}

void AppControllerTest::breakThroughWords()
{
    QFETCH(QString, setting);
    QFETCH(QStringList, expected);
    QCOMPARE(AppController::breakThroughWords(setting), expected);
}

void AppControllerTest::aShortDriftCountsUnlessAStayJustCountedIt()
{
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 0));
    QVERIFY(AppController::countsStoppedDrift(std::nullopt, now));
    // A stay counted 10 s ago covers the drift and one 40 s ago no longer does; the limit between
    // them isn't pinned here.
    QVERIFY(!AppController::countsStoppedDrift(now.addSecs(-10), now));
    QVERIFY(AppController::countsStoppedDrift(now.addSecs(-40), now));
}

QTEST_GUILESS_MAIN(AppControllerTest)
#include "AppControllerTest.moc"
