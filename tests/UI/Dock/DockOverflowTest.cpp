#include "Pelorin/UI/Dock/DockOverflow.h"

#include <QTest>

#include <limits>

namespace {

// `apps` icons of `icon`, then `cards` cards of `card`, 6 apart, from the row's start.
QList<DockOverflow::Item> row(int apps, double icon, int cards, double card)
{
    QList<DockOverflow::Item> items;
    double at = 0;
    const auto add = [&](int count, double each, DockOverflow::Kind kind) {
        for (int i = 0; i < count; ++i) {
            items.append({at, at + each, kind});
            at += each + 6;
        }
    };
    add(apps, icon, DockOverflow::Kind::app);
    add(cards, card, DockOverflow::Kind::card);
    return items;
}

} // namespace

// What a scrolling row shows at its ends: the items past each, the signs, the pages.
class DockOverflowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endsTellWhatLiesPast_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<double>("shown");
        QTest::addColumn<double>("offset");
        QTest::addColumn<QString>("startName");
        QTest::addColumn<QString>("endName");
        QTest::addColumn<QString>("endText");
        QTest::addColumn<double>("pageBack");
        QTest::addColumn<double>("pageOn");

        // A bottom dock: 4 icons of 40 and 7 cards of 100, 920 long.
        QTest::newRow("bottom, fits")
            << false << 1000.0 << 0.0 << "Show earlier" << "Show more" << "" << 0.0 << 0.0;
        // The fourth card is cut: it counts as past the end, and a page starts the row with it.
        QTest::newRow("bottom, cut at the end")
            << false << 450.0 << 0.0 << "Show earlier" << "5 more cards" << "+5" << 0.0 << 360.0;
        QTest::newRow("bottom, scrolled to the middle")
            << false << 450.0 << 360.0 << "6 earlier items" << "2 more cards" << "+2" << 0.0
            << 470.0;
        QTest::newRow("bottom, scrolled to the end")
            << false << 450.0 << 470.0 << "7 earlier items" << "Show more" << "" << 188.0 << 470.0;
        // A side dock: 12 icons of 24 and 7 small cards of 52, 760 long.
        QTest::newRow("side, cut at the end")
            << true << 400.0 << 0.0 << "Show earlier" << "7 more cards" << "+7" << 0.0 << 324.0;
        QTest::newRow("side, one card left")
            << true << 400.0 << 330.0 << "11 earlier apps" << "1 more card" << "+1" << 48.0
            << 360.0;
        QTest::newRow("side, scrolled to the end")
            << true << 400.0 << 360.0 << "12 earlier apps" << "Show more" << "" << 48.0 << 360.0;
    }
    void endsTellWhatLiesPast()
    {
        QFETCH(bool, vertical);
        QFETCH(double, shown);
        QFETCH(double, offset);
        QFETCH(QString, startName);
        QFETCH(QString, endName);
        QFETCH(QString, endText);
        QFETCH(double, pageBack);
        QFETCH(double, pageOn);
        DockOverflow overflow;
        overflow.vertical = vertical;
        overflow.items = vertical ? row(12, 24, 7, 52) : row(4, 40, 7, 100);
        overflow.length = overflow.items.last().end;
        overflow.shown = shown;
        overflow.offset = offset;
        using End = DockOverflow::End;

        QCOMPARE(overflow.accessibleName(End::start), startName);
        QCOMPARE(overflow.accessibleName(End::end), endName);
        QCOMPARE(overflow.countText(End::end), endText);
        // A sign wherever the row goes on, and only there.
        QCOMPARE(overflow.showsSign(End::start), offset > 0 && overflow.overflows());
        QCOMPARE(overflow.showsSign(End::end),
                 overflow.overflows() && offset < overflow.length - shown);
        QCOMPARE(overflow.showsSign(End::end), !endText.isEmpty());
        QCOMPARE(overflow.page(End::start), pageBack);
        QCOMPARE(overflow.page(End::end), pageOn);
        QCOMPARE(overflow.symbol(End::end),
                 vertical ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
        QCOMPARE(overflow.symbol(End::start),
                 vertical ? QStringLiteral("chevron.up") : QStringLiteral("chevron.left"));
    }

    // The last item (the verdict chip, 260 long, 100 at its shortest) gives way by what the row
    // is over, before the row scrolls.
    void lastItemGivesWayFirst_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("shown");
        QTest::addColumn<double>("room");
        const double none = std::numeric_limits<double>::infinity();
        QTest::newRow("fits") << 600.0 << 600.0 << none;
        QTest::newRow("edge unknown") << 600.0 << none << none;
        QTest::newRow("over by 50.5") << 650.5 << 600.0 << 209.0;
        QTest::newRow("over by all it can give") << 760.0 << 600.0 << 100.0;
        // Cut further it says nothing: the row scrolls, and the item shows whole at its end.
        QTest::newRow("over by more") << 761.0 << 600.0 << none;
    }
    void lastItemGivesWayFirst()
    {
        QFETCH(double, length);
        QFETCH(double, shown);
        QFETCH(double, room);
        QCOMPARE(DockOverflow::roomForLast(length, shown, 260, 100), room);
    }
};

QTEST_GUILESS_MAIN(DockOverflowTest)
#include "DockOverflowTest.moc"
