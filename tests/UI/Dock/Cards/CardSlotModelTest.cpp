/*
 * Checks the list model behind the dock's card slot and the model of the undo card. The first part
 * feeds the list model successive sets of cards and compares its rows, including those that are
 * still leaving. The second part drives undo offers through a dock rig and compares a card model
 * that follows the current offer with ones bound to a single offer by key.
 */
#include "Pelorin/UI/Dock/Cards/CardSlotModel.h"
#include "Pelorin/UI/Dock/Cards/UndoCardModel.h"

#include "Pelorin/Core/DockUndo.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

using Card = CardSlotModel::Card;

Card card(const QString& kind, const QString& key)
{
    return {kind, key, kind + QStringLiteral(".qml")};
}

// Writes each row as "kind:key", with " leaving" added where it applies, so one comparison checks
// order, identity and departure together.
QStringList rows(const CardSlotModel& model)
{
    QStringList list;
    for (const Card& entry : model.cards())
        list.append(entry.kind + QLatin1Char(':') + entry.key
                    + (entry.leaving ? QStringLiteral(" leaving") : QString()));
    return list;
}

} // namespace

class CardSlotModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Points QStandardPaths at its test locations, so a run doesn't touch the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void side_data()
    {
        QTest::addColumn<QString>("position");
        // True when the cards come before the bar, counted from the top or from the left. With the
        // bar at the left edge the bar comes first.
        QTest::addColumn<bool>("cardsFirst");
        QTest::addColumn<bool>("inColumn");
        QTest::newRow("bottom: a row above the bar") << "bottom" << true << false;
        QTest::newRow("left: a column right of the bar") << "left" << false << true;
        QTest::newRow("right: a column left of the bar") << "right" << true << true;
    }
    void side()
    {
        QFETCH(QString, position);
        QFETCH(bool, cardsFirst);
        QFETCH(bool, inColumn);
        QCOMPARE(CardSlotModel::cardsFirst(position), cardsFirst);
        QCOMPARE(CardSlotModel::inColumn(position), inColumn);
    }

    // Cards keep their rows while their identity stays; a card gone, or of a new identity,
    // leaves where it stands until its view has played its departure; the order is the one given.
    void rowsFollowTheCardsPresent()
    {
        CardSlotModel model;
        QSignalSpy inserted(&model, &CardSlotModel::rowsInserted);
        QSignalSpy changed(&model, &CardSlotModel::dataChanged);
        model.setCards({card("recap", "1"), card("held", "7"), card("undo", "a")});
        QCOMPARE(rows(model), (QStringList{"recap:1", "held:7", "undo:a"}));
        // Three signals for three cards: each row is inserted by itself, not as one range.
        QCOMPARE(inserted.count(), 3);

        // The same cards again must cause no signal, or views would react to a change that isn't
        // one.
        model.setCards({card("recap", "1"), card("held", "7"), card("undo", "a")});
        QCOMPARE(inserted.count(), 3);
        QCOMPARE(changed.count(), 0);

        // The kind stays but the key goes from 7 to 8, which makes it another card: a new row
        // comes in, and the old one stays behind it, marked as leaving.
        model.setCards({card("recap", "1"), card("held", "8"), card("undo", "a")});
        QCOMPARE(rows(model), (QStringList{"recap:1", "held:8", "held:7 leaving", "undo:a"}));
        model.remove(QStringLiteral("held"), QStringLiteral("7"));
        QCOMPARE(rows(model), (QStringList{"recap:1", "held:8", "undo:a"}));

        // The leaving rows keep their place between the new first card and "undo:a", which never
        // moved relative to them.
        model.setCards({card("suggestion", "s"), card("undo", "a")});
        QCOMPARE(rows(model),
                 (QStringList{"suggestion:s", "recap:1 leaving", "held:8 leaving", "undo:a"}));
        // One that comes back before it has left stays.
        model.setCards({card("suggestion", "s"), card("held", "8"), card("undo", "a")});
        QCOMPARE(rows(model), (QStringList{"suggestion:s", "recap:1 leaving", "held:8", "undo:a"}));
        model.remove(QStringLiteral("held"), QStringLiteral("8")); // not leaving: stays
        QCOMPARE(model.rowCount(), 4);

        // update() takes the cards as maps with kind, key and view. The one card given goes to row
        // 0, ahead of the rows that are no longer wanted.
        model.update({QVariantMap{{"kind", "undo"}, {"key", "b"}, {"view", "UndoCard.qml"}}});
        QCOMPARE(model.data(model.index(0), CardSlotModel::ViewRole).toString(),
                 QStringLiteral("UndoCard.qml"));
        QCOMPARE(model.data(model.index(0), CardSlotModel::LeavingRole).toBool(), false);
    }

    // A card made for one offer keeps its text after the offer went or was replaced, and only
    // its own offer hears its hover; "Undo" runs the undo action, then the offer goes.
    void undoCardShowsItsOwnOffer()
    {
        DockRig rig;
        DockEdge edge{Preferences::DockPosition::bottom};
        DockViewModel dock(rig.parts(), edge);
        // Has no card key, so it follows whichever offer is current.
        UndoCardModel watcher;
        watcher.setDock(&dock);
        QVERIFY(!watcher.shown());

        int undone = 0;
        rig.undo.show(QStringLiteral("Removed Files from Writing"), Qt::blue, [&] {
            QVERIFY(rig.undo.offer()); // still held while the action runs
            ++undone;
        });
        QVERIFY(watcher.shown());
        UndoCardModel card;
        card.setDock(&dock);
        // The key binds this card to the first offer; from here on it differs from the watcher
        // once the offer is replaced.
        card.setCardKey(watcher.key());
        QCOMPARE(card.text(), QStringLiteral("Removed Files from Writing"));
        QCOMPARE(card.color(), QColor(Qt::blue));
        card.setHovered(true);
        QVERIFY(rig.undo.isHovered());
        // Let go before the offer is replaced, so that the later hover check shows what this card
        // does and not a leftover state.
        card.setHovered(false);

        rig.undo.show(QStringLiteral("Added Mail to Writing"), Qt::red, [] {});
        QVERIFY(watcher.shown() && watcher.key() != card.cardKey());
        QVERIFY(!card.shown());
        QCOMPARE(card.text(), QStringLiteral("Removed Files from Writing"));
        QCOMPARE(watcher.text(), QStringLiteral("Added Mail to Writing"));
        card.setHovered(true);
        QVERIFY(!rig.undo.isHovered());
        card.undo(); // not its offer any more
        QVERIFY(rig.undo.offer());

        UndoCardModel current;
        current.setDock(&dock);
        current.setCardKey(watcher.key());
        // Replaces the empty action given to show() with one that counts, so the next undo() can
        // be seen to run it.
        rig.undo.undo = [&] { ++undone; };
        current.undo();
        // One in total. The first offer's action counts here too, so this also proves that
        // card.undo() above ran nothing.
        QCOMPARE(undone, 1);
        QCOMPARE(rig.undo.offer(), std::nullopt);
        QVERIFY(!watcher.shown());
        QCOMPARE(current.text(), QStringLiteral("Added Mail to Writing"));

        // Without an undo action the offer only goes.
        rig.undo.show(QStringLiteral("Moved Files to Design"), Qt::blue, nullptr);
        // A card can be bound again: with the new key it acts on the new offer, while with the old
        // key undo() would leave that offer alone.
        current.setCardKey(watcher.key());
        current.undo();
        QCOMPARE(rig.undo.offer(), std::nullopt);
    }
};

QTEST_MAIN(CardSlotModelTest)
#include "CardSlotModelTest.moc"
