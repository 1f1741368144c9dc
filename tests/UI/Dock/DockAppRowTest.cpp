/*
 * Drives a row of dock buttons through one change of its app list and checks where every button
 * stands, at once and on the way. The list goes into the dock's app model, and the row answers
 * with one Entrance per button, each wrapping a square from the factory given here. A stepped
 * clock then moves the animations 4 ms at a time for 2 s, while the test watches the removed
 * buttons vanish and the others slide. It ends with the exact resting places and no button left
 * behind.
 */
#include "Pelorin/UI/Dock/DockAppRow.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/UI/Dock/DockAppList.h"
#include "Pelorin/UI/Dock/DockArrival.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/Entrance.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"
#include "Support/SteppedAnimationClock.h"

#include <QPointer>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

namespace {

// With the gap of 10, button i rests at i * 50, and a row of n buttons is n * 50 - 10 long, since
// no gap follows the last: 3 buttons take 140.
constexpr double side = 40;        // each button
constexpr double step = side + 10; // a button and the gap after it

// The key fills both text fields of the entry, so a button's name can be compared directly with
// the keys in the test's lists.
QList<DockAppList::Entry> entries(const QStringList& keys)
{
    QList<DockAppList::Entry> list;
    for (const QString& key : keys)
        list.append({key, key, false, {}, {}});
    return list;
}

// A button as the row makes it: a square named after its app.
QQuickItem* square(QQuickItem* parent, const QVariantMap& properties)
{
    // The object name is the link back from a button to its key; keyOf() reads it.
    auto* item = new QQuickItem(parent);
    item->setObjectName(properties.value(QStringLiteral("bundleID")).toString());
    item->setSize({side, side});
    return item;
}

// An entrance doesn't carry the key itself; its first child, the button made by square(), does. An
// entrance without children gives an empty key.
QString keyOf(const Entrance* entrance)
{
    const QList<QQuickItem*> children = entrance->childItems();
    return children.isEmpty() ? QString() : children.first()->objectName();
}

} // namespace

class DockAppRowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void followsTheList_data();
    void followsTheList();
};

void DockAppRowTest::followsTheList_data()
{
    QTest::addColumn<Preferences::DockPosition>("position");
    QTest::addColumn<bool>("reduce");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // Keys in this column are expected at their new place straight away; kept keys outside it are
    // first expected at their old place.
    QTest::addColumn<QStringList>("jumps"); // stand on their new places at once

    const auto bottom = Preferences::DockPosition::bottom;
    QTest::newRow("remove the middle")
        << bottom << false << QStringList{"a", "b", "c"} << QStringList{"a", "c"} << QStringList{};
    QTest::newRow("remove the middle, less motion")
        << bottom << true << QStringList{"a", "b", "c"} << QStringList{"a", "c"} << QStringList{};
    QTest::newRow("remove two") << bottom << false << QStringList{"a", "b", "c", "d"}
                                << QStringList{"a", "d"} << QStringList{};
    QTest::newRow("insert at the front") << bottom << false << QStringList{"a", "b"}
                                         << QStringList{"n", "a", "b"} << QStringList{"n"};
    // "c" goes from 100 to 0 at once, while "a" and "b" start from 0 and 50 and slide to 50 and
    // 100.
    QTest::newRow("move to the front") << bottom << false << QStringList{"a", "b", "c"}
                                       << QStringList{"c", "a", "b"} << QStringList{"c"};
    QTest::newRow("side dock, remove the first")
        << Preferences::DockPosition::left << false << QStringList{"a", "b", "c"}
        << QStringList{"b", "c"} << QStringList{};
}

// A new button stands on its place at once and a moved one jumps there; a removed one keeps its
// place while it sinks away after its turn, then is gone; the others spring from where they were
// and come to rest exactly on their new places.
void DockAppRowTest::followsTheList()
{
    QFETCH(Preferences::DockPosition, position);
    QFETCH(bool, reduce);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, jumps);

    // Declared first, so the clock outlives the row and its animations.
    SteppedAnimationClock clock;
    DockRig rig;
    rig.platform.screens.setReduceMotion(reduce);
    DockEdge edge(position);
    DockViewModel dock(rig.parts(), edge);
    const bool vertical = dock.vertical();
    dock.apps()->setEntries(entries(before));
    DockAppRow row(dock, square);

    // Lets the same checks serve both directions: a dock on the side is measured by y and height,
    // one at the bottom by x and width.
    const auto along = [vertical](const QQuickItem* item) {
        return vertical ? item->y() : item->x();
    };
    const auto rowLength = [&] { return vertical ? row.implicitHeight() : row.implicitWidth(); };
    // Guarded pointers, because the row deletes the removed entrances during the test; a deleted
    // one then reads as null.
    QHash<QString, QPointer<Entrance>> made;
    for (Entrance* entrance : row.entrances())
        made.insert(keyOf(entrance), entrance);
    QCOMPARE(made.size(), before.size());
    for (int index = 0; index < before.size(); ++index)
        QCOMPARE(along(made.value(before.at(index))), index * step);
    QCOMPARE(rowLength(), before.size() * step - 10);

    dock.apps()->setEntries(entries(after));
    QStringList order;
    // A removed button must be gone from entrances() right after the change, even though it can
    // still be seen; until it is deleted it is found in leaving().
    for (Entrance* entrance : row.entrances())
        order.append(keyOf(entrance));
    QCOMPARE(order, after);
    // Where the row rests takes the change in at once.
    QCOMPARE(rowLength(), after.size() * step - 10);
    for (int index = 0; index < after.size(); ++index) {
        const QString& key = after.at(index);
        const Entrance* entrance = row.entrances().at(index);
        // Removing "b" from a, b, c leaves "c" at its old 100 at first, although its new place is
        // 50. An inserted or moved key is expected at its new place.
        const double expected = before.contains(key) && !jumps.contains(key)
            ? before.indexOf(key) * step
            : index * step;
        QCOMPARE(along(entrance), expected);
    }
    // The removed ones stay where they stood, leaving after their turn.
    QList<QPointer<Entrance>> leaving;
    QList<int> ends;
    for (const QString& key : before) {
        if (after.contains(key))
            continue;
        Entrance* entrance = made.value(key);
        QVERIFY(row.leaving().contains(entrance));
        QCOMPARE(along(entrance), before.indexOf(key) * step);
        QCOMPARE(entrance->departure(), 0.0);
        leaving.append(entrance);
        // The turn counts from the place in the old list. Less motion drops the wait and uses the
        // length of the fade instead of that of the departure.
        const double delay =
            reduce ? 0 : DockArrival::departureDelay(DockArrival::Item::app, before.indexOf(key));
        ends.append(
            qRound(1000 * delay)
            + qRound(1000 * (reduce ? DockArrival::fadeOutSeconds : DockArrival::departSeconds)));
    }

    constexpr int tick = 4; // ms
    bool movedOff = false;
    for (int elapsed = tick; elapsed <= 2000; elapsed += tick) {
        clock.step(tick);
        // The test runs no event loop, so objects released with deleteLater() would live on; this
        // sends their pending deletions after each step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The ticks around an end are left open, as an end need not be a multiple of 4. For an end
        // at 205 ms, the button must live at 200 and be gone at 212; 204 and 208 are not judged.
        for (int index = 0; index < leaving.size(); ++index) {
            // Gone a tick after its end at the latest, never a tick before it.
            if (elapsed <= ends.at(index) - tick) {
                QVERIFY2(leaving.at(index) && leaving.at(index)->departure() < 1,
                         qPrintable(QString::number(elapsed)));
            } else if (elapsed >= ends.at(index) + tick) {
                QVERIFY2(!leaving.at(index), qPrintable(QString::number(elapsed)));
            }
        }
        for (int index = 0; index < after.size(); ++index) {
            // A button counts as moving only when it is on neither its old nor its new place; one
            // that jumped stands on its new place throughout.
            const double now = along(row.entrances().at(index));
            if (now != index * step && now != before.indexOf(after.at(index)) * step)
                movedOff = true;
        }
    }
    // The displaced ones sprang: seen between their places on the way.
    const bool displaced = std::any_of(after.cbegin(), after.cend(), [&](const QString& key) {
        return before.contains(key) && !jumps.contains(key)
            && before.indexOf(key) != after.indexOf(key);
    });
    QCOMPARE(movedOff, displaced);
    for (int index = 0; index < after.size(); ++index)
        QCOMPARE(along(row.entrances().at(index)), index * step);
    QVERIFY(row.leaving().isEmpty());
    for (const QPointer<Entrance>& gone : leaving)
        QVERIFY(!gone);
}

QTEST_MAIN(DockAppRowTest)
#include "DockAppRowTest.moc"
