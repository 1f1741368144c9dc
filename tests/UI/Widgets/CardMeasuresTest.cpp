#include "Pelorin/UI/Widgets/CardMeasures.h"
#include "Pelorin/UI/Kit/CardType.h"

#include <QTest>

// The tile of a card: width and padding per size and height, the corner radius, the layout size
// on a vertical dock, and the text sizes that follow the card height.
class CardMeasuresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tile_data()
    {
        QTest::addColumn<double>("side");
        QTest::addColumn<QString>("size");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("padding");
        QTest::newRow("96 small") << 96.0 << "small" << 96.0 << 12.0;
        QTest::newRow("96 medium") << 96.0 << "medium" << 240.0 << 14.0;
        QTest::newRow("96 large") << 96.0 << "large" << 374.4 << 14.0;
        // The floors win on short cards.
        QTest::newRow("56 small") << 56.0 << "small" << 56.0 << 7.0;
        QTest::newRow("56 medium") << 56.0 << "medium" << 150.0 << 8.0;
        QTest::newRow("56 large") << 56.0 << "large" << 245.0 << 8.0;
        // 0.15 × 30 = 4.5 rounds away from zero.
        QTest::newRow("30 medium half") << 30.0 << "medium" << 150.0 << 5.0;
        QTest::newRow("70 large") << 70.0 << "large" << 273.0 << 11.0;
    }
    void tile()
    {
        QFETCH(double, side);
        QFETCH(QString, size);
        QFETCH(double, width);
        QFETCH(double, padding);
        const WidgetSize widgetSize = *WidgetSize::fromRawValue(size);
        QCOMPARE(CardMeasures::width(widgetSize, side), width);
        QCOMPARE(CardMeasures::padding(widgetSize, side), padding);
    }

    void cornerRadius_data()
    {
        QTest::addColumn<double>("appearance");
        QTest::addColumn<double>("side");
        QTest::addColumn<double>("radius");
        QTest::newRow("floor") << 12.0 << 96.0 << 9.0;
        QTest::newRow("cap of a short card") << 30.0 << 56.0 << 16.8;
        QTest::newRow("appearance less 7") << 30.0 << 96.0 << 23.0;
        QTest::newRow("cap below the floor") << 12.0 << 20.0 << 6.0;
    }
    void cornerRadius()
    {
        QFETCH(double, appearance);
        QFETCH(double, side);
        QFETCH(double, radius);
        QVERIFY(qFuzzyCompare(CardMeasures::cornerRadius(appearance, side), radius));
    }

    void verticalLaysOutSmall()
    {
        for (const WidgetSize& size : WidgetSize::allCases()) {
            QCOMPARE(CardMeasures::layoutSize(size, true), WidgetSize::small);
            QCOMPARE(CardMeasures::layoutSize(size, false), size);
        }
    }

    void typeSize_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("size");
        QTest::newRow("shrinks below 40") << 36.0 << 11.5 << 0.18 << 10.35;
        // Never under the smallest text a card draws.
        QTest::newRow("floor at 20") << 20.0 << 8.5 << 0.125 << 9.0;
        QTest::newRow("floor at 34") << 34.0 << 8.5 << 0.125 << 9.0;
        QTest::newRow("base at 40") << 40.0 << 9.5 << 0.14 << 9.5;
        QTest::newRow("base at 60") << 60.0 << 9.5 << 0.14 << 9.5;
        QTest::newRow("floor over the eyebrow at 68") << 68.0 << 8.5 << 0.125 << 9.0;
        QTest::newRow("eyebrow at 80") << 80.0 << 8.5 << 0.125 << 10.0;
        QTest::newRow("grows at 100") << 100.0 << 8.5 << 0.125 << 12.5;
        QTest::newRow("main line at 96") << 96.0 << 11.5 << 0.18 << 17.28;
    }
    void typeSize()
    {
        QFETCH(double, height);
        QFETCH(double, base);
        QFETCH(double, fraction);
        QFETCH(double, size);
        QVERIFY(qFuzzyCompare(CardType{height}.size(base, fraction), size));
    }

    // What fits a face: the lines of text stacked inside the padding, each at least a line of
    // the smallest text.
    void fits_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<double>("side");
        QTest::addColumn<QList<double>>("sizes");
        QTest::addColumn<double>("extra");
        QTest::addColumn<bool>("fits");
        // The eyebrow and the title as a card 34 high sizes them.
        const QList<double> eyebrowAndTitle{9, 9.775};
        const QList<double> threeLines{8.5, 11.5, 9.5};
        // A dock at its full size: eyebrow, title and the line under it.
        QTest::newRow("68 medium, three lines") << "medium" << 68.0 << threeLines << 0.0 << true;
        QTest::newRow("56 medium, three lines") << "medium" << 56.0 << threeLines << 0.0 << true;
        // The compact dock (cards 34 high, 24 inside): two lines of the smallest text at most.
        QTest::newRow("34 medium, three lines") << "medium" << 34.0 << threeLines << 0.0 << false;
        QTest::newRow("34 medium, eyebrow and title")
            << "medium" << 34.0 << eyebrowAndTitle << 0.0 << true;
        QTest::newRow("34 medium, and a bar")
            << "medium" << 34.0 << eyebrowAndTitle << 7.0 << false;
        QTest::newRow("25 medium, one line")
            << "medium" << 25.0 << QList<double>{11.5} << 0.0 << true;
        QTest::newRow("25 medium, two lines")
            << "medium" << 25.0 << QList<double>{8.5, 11.5} << 0.0 << false;
        // Small cards pad less: a figure over its caption fits 34, not 29.
        QTest::newRow("34 small, figure and caption")
            << "small" << 34.0 << QList<double>{9.86, 8.5} << 0.0 << true;
        QTest::newRow("29 small, figure and caption")
            << "small" << 29.0 << QList<double>{8.41, 8.5} << 0.0 << false;
        // Sizes under the floor count at the floor.
        QTest::newRow("22 small, a tiny line")
            << "small" << 22.0 << QList<double>{2.0} << 0.0 << true;
        QTest::newRow("22 small, two tiny lines")
            << "small" << 22.0 << QList<double>{2.0, 2.0} << 0.0 << false;
    }
    void fits()
    {
        QFETCH(QString, size);
        QFETCH(double, side);
        QFETCH(QList<double>, sizes);
        QFETCH(double, extra);
        QFETCH(bool, fits);
        QCOMPARE(CardMeasures::fits(*WidgetSize::fromRawValue(size), side, sizes, extra), fits);
    }
};

QTEST_APPLESS_MAIN(CardMeasuresTest)
#include "CardMeasuresTest.moc"
