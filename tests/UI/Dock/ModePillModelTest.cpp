/*
 * Checks the list model behind the mode pill. Static functions for texts and meter sizes are
 * tested from tables; the other tests build a Rig, change modes through the engine or ask the
 * model to switch, and read the outcome from the model's roles and signals. Countdowns depend on
 * the rig's clock: advancing it lets scheduled work run, while shifting the wall time moves the
 * present without that.
 */
#include "Pelorin/UI/Dock/ModePillModel.h"

#include "Support/DockRig.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Delay and budget are in seconds, and 0 means none. The name is the id in capitals, which is why
// the items below read A, B and C.
Mode makeMode(const QString& id, double entryDelay = 0, double dailyBudget = 0)
{
    Mode mode;
    mode.id = id;
    mode.name = id.toUpper();
    mode.symbol = QStringLiteral("star");
    mode.tint = Tint::purple;
    mode.entryDelay = entryDelay;
    mode.dailyBudget = dailyBudget;
    return mode;
}

// A pill over three modes: "a" (current), "b" with a 10 s wait and "c" with a 10 s wait.
struct Rig : DockRig {
    // The modes go to the base, which is built before the members, so the model finds all three in
    // the engine when it is made.
    Rig() : DockRig({makeMode("a"), makeMode("b", 10), makeMode("c", 10)}) {}

    // Reads through data() with an index, the way a view does.
    QVariant value(int row, int role) const { return model.data(model.index(row), role); }
    QString state(int row) const { return value(row, ModePillModel::StateRole).toString(); }
    QString label(int row) const { return value(row, ModePillModel::LabelRole).toString(); }

    SteppedClock& clock = platform.clock;
    ModePillModel model{engine, budget, heldMessages, platform.clock, &preferences};
};

} // namespace

class ModePillModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Keeps the preferences in the rig away from the user's own paths.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void budgetTexts_data()
    {
        QTest::addColumn<double>("budget");
        QTest::addColumn<bool>("usedUp");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<QString>("text");
        // Without a budget the text is the bare name, with no minutes at all.
        QTest::newRow("no budget") << 0.0 << false << 0.0 << "Social";
        QTest::newRow("untouched: all of it left")
            << 600.0 << false << 600.0 << "Social: 10 of 10 min left today";
        // Minutes are rounded up: 1 / 60 gives 1, and 61 / 60 in the next row gives 2.
        QTest::newRow("one second left is a minute")
            << 600.0 << false << 1.0 << "Social: 1 of 10 min left today";
        QTest::newRow("part minute up")
            << 600.0 << false << 61.0 << "Social: 2 of 10 min left today";
        // Both numbers rounded the same way: never more left than the whole.
        QTest::newRow("a minute and a half, untouched")
            << 90.0 << false << 90.0 << "Social: 2 of 2 min left today";
        QTest::newRow("under a minute, untouched")
            << 30.0 << false << 30.0 << "Social: 1 of 1 min left today";
        // The flag picks this text, and the 10 comes from the whole budget of 600 s, not from what
        // remains.
        QTest::newRow("used up") << 600.0 << true << 0.0
                                 << "Social: today's 10 min are used up. Getting in takes the "
                                    "Strict wait until midnight";
    }
    void budgetTexts()
    {
        QFETCH(double, budget);
        QFETCH(bool, usedUp);
        QFETCH(double, remaining);
        QFETCH(QString, text);
        Mode mode = makeMode("social", 0, budget);
        mode.name = QStringLiteral("Social");
        QCOMPARE(ModePillModel::baseHelpText(mode, usedUp, remaining), text);
    }

    void heldAndSpokenTexts_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("countdown"); // empty: no switch waits
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("usedUp");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("plain") << false << "" << 0 << false << "B"
                               << "";
        // One message takes the singular, and the spoken parts are joined by commas.
        QTest::newRow("current, one held") << true << "" << 1 << false << "B · 1 message held"
                                           << "Current mode, 1 message held";
        // The spoken value puts the switch first, then the messages, then the spent budget. The
        // help text adds only the messages to the text it is given.
        QTest::newRow("waiting, held, spent")
            << false << "0:07" << 3 << true << "B · 3 messages held"
            << "Switching in 0:07, 3 messages held, Today's time is used up";
    }
    void heldAndSpokenTexts()
    {
        QFETCH(bool, current);
        QFETCH(QString, countdown);
        QFETCH(int, held);
        QFETCH(bool, usedUp);
        QFETCH(QString, help);
        QFETCH(QString, spoken);
        QCOMPARE(ModePillModel::helpText(QStringLiteral("B"), held), help);
        // An empty cell in the table stands for no waiting switch, which the model expects as an
        // empty optional and not as an empty string.
        const std::optional<QString> waiting =
            countdown.isEmpty() ? std::nullopt : std::optional(countdown);
        QCOMPARE(ModePillModel::accessibilityValue(current, waiting, held, usedUp), spoken);
    }

    void meter_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<bool>("usedUp");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<double>("fill");
        // The fraction is the share already used, and the fill is 14 x (1 - fraction), so an
        // untouched budget would fill all 14. The bar stays hidden until some time is used.
        QTest::newRow("untouched: no bar") << 0.0 << false << false << 14.0;
        QTest::newRow("first second: full") << 0.001 << false << true << 13.986;
        QTest::newRow("half") << 0.5 << false << true << 7.0;
        // 14 x 0.01 is only 0.14, so the width is held at its least value of 2.5 and stays
        // visible.
        QTest::newRow("near the end: a dot") << 0.99 << false << true << 2.5;
        // The width function still returns its least value here; hiding the bar is decided
        // separately.
        QTest::newRow("spent: the lock instead") << 1.0 << true << false << 2.5;
    }
    void meter()
    {
        QFETCH(double, fraction);
        QFETCH(bool, usedUp);
        QFETCH(bool, bar);
        QFETCH(double, fill);
        QCOMPARE(ModePillModel::meterShowsBar(fraction, usedUp), bar);
        // Compared with a tolerance, as products such as 14 x 0.999 are not exact in floating
        // point.
        QVERIFY(qAbs(ModePillModel::meterFillWidth(fraction) - fill) < 1e-9);
    }

    void itemsFollowTheEngine()
    {
        Rig rig;
        QCOMPARE(rig.model.rowCount(), 3);
        QCOMPARE(rig.model.currentIndex(), 0);
        QCOMPARE(rig.state(0), QStringLiteral("current"));
        QCOMPARE(rig.label(0), QStringLiteral("A"));
        // An item that is neither current nor waiting has an empty label; its name is still
        // available from its own role.
        QCOMPARE(rig.label(1), QString());
        QCOMPARE(rig.value(1, ModePillModel::AccessibilityHintRole).toString(),
                 QStringLiteral("Switches to B"));
        // The current item gives no hint, as there is nothing to switch to.
        QCOMPARE(rig.value(0, ModePillModel::AccessibilityHintRole).toString(), QString());
        QCOMPARE(rig.value(0, ModePillModel::AccessibilityValueRole).toString(),
                 QStringLiteral("Current mode"));
        QVERIFY(!rig.value(0, ModePillModel::HasBudgetRole).toBool());

        // An edit within the modes keeps the items; a new mode makes them anew.
        QSignalSpy reset(&rig.model, &QAbstractItemModel::modelReset);
        // A copy is edited and handed back to the engine. Its id and the number of modes stay the
        // same, so row 1 can be kept.
        Mode renamed = rig.engine.modes().at(1);
        renamed.name = QStringLiteral("Build");
        rig.engine.update(renamed);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(rig.value(1, ModePillModel::NameRole).toString(), QStringLiteral("Build"));
        rig.engine.addMode();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(rig.model.rowCount(), 4);
    }

    void waitingSwitchCountsDown()
    {
        Rig rig;
        QSignalSpy changed(&rig.model, &QAbstractItemModel::dataChanged);
        // B has a 10 s wait, so this only starts a countdown; A remains the current mode until the
        // wait is over.
        rig.model.switchTo(1);
        QCOMPARE(rig.state(1), QStringLiteral("pending"));
        QCOMPARE(rig.label(1), QStringLiteral("B 0:10"));
        const QString toolTip = rig.value(1, ModePillModel::ToolTipRole).toString();
        QCOMPARE(toolTip, QStringLiteral("B in 0:10. Press again to cut the wait"));
        QCOMPARE(rig.value(1, ModePillModel::AccessibilityHintRole).toString(),
                 QStringLiteral("Press again to cut the wait"));
        QCOMPARE(rig.state(2), QStringLiteral("plain"));

        // Each second refreshes the waiting item's label alone.
        changed.clear();
        rig.clock.advance(1);
        // The signal's arguments are the first index, the last index and the roles. One signal
        // naming only the label keeps a view from rebuilding the item every second.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{ModePillModel::LabelRole});
        QCOMPARE(rig.label(1), QStringLiteral("B 0:09"));

        // Again on the waiting item: 3 s off; on the current one: the wait is cancelled.
        rig.model.switchTo(1);
        // 9 s were left, and pressing again takes off 3.
        QCOMPARE(rig.label(1), QStringLiteral("B 0:06"));
        rig.model.switchTo(0);
        QCOMPARE(rig.state(1), QStringLiteral("plain"));
        QCOMPARE(rig.label(1), QString());
        changed.clear();
        // The cancelled wait had 6 s left, so without the cancelling these 5 s would have brought
        // a refresh each second.
        rig.clock.advance(5);
        QCOMPARE(changed.count(), 0);
    }

    void cutsIntoThePastSwitchAtOnce()
    {
        Rig rig;
        rig.model.switchTo(2);
        rig.clock.advance(8);
        // After 8 of 10 s only 2 are left, so cutting 3 puts the deadline 1 s in the past. The
        // switch has to happen within this call, as the clock is not advanced again.
        rig.model.switchTo(2);
        QCOMPARE(rig.model.currentIndex(), 2);
        QCOMPARE(rig.state(2), QStringLiteral("current"));
        QCOMPARE(rig.label(2), QStringLiteral("C"));
        QCOMPARE(rig.state(0), QStringLiteral("plain"));
    }

    void countdownNeverGoesBelowZero()
    {
        Rig rig;
        rig.model.switchTo(1);
        // The deadline passes before the engine's own wake-up runs.
        rig.clock.shiftWall(11);
        // 10 - 11 would be -1 s, which is shown as 0:00. Advancing the clock instead would let the
        // engine finish the switch, and there would be no countdown left to read.
        QCOMPARE(rig.label(1), QStringLiteral("B 0:00"));
    }

    void budgetedModeShowsItsMeter()
    {
        Rig rig;
        Mode budgeted = rig.engine.modes().at(2);
        // 600 s are 10 minutes. Nothing has been used yet, so the item has a budget but shows no
        // bar.
        budgeted.dailyBudget = 600;
        rig.engine.update(budgeted);
        QVERIFY(rig.value(2, ModePillModel::HasBudgetRole).toBool());
        QVERIFY(!rig.value(2, ModePillModel::MeterShowsBarRole).toBool());
        QCOMPARE(rig.value(2, ModePillModel::ToolTipRole).toString(),
                 QStringLiteral("C: 10 of 10 min left today"));
        // On a plain item the meter is in the mode's colour; on a tinted capsule it is white.
        QCOMPARE(rig.value(2, ModePillModel::MeterColorRole).value<QColor>(),
                 Tint(Tint::purple).color());
        // C also has a 10 s wait, so it is waiting and not yet current when its colour is read; a
        // waiting item already counts as tinted.
        rig.model.switchTo(2);
        QCOMPARE(rig.value(2, ModePillModel::MeterColorRole).value<QColor>(), QColor(Qt::white));
    }
};

QTEST_MAIN(ModePillModelTest)
#include "ModePillModelTest.moc"
