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
        QTest::newRow("shrinks below 40") << 20.0 << 8.5 << 0.125 << 4.25;
        QTest::newRow("base at 40") << 40.0 << 8.5 << 0.125 << 8.5;
        QTest::newRow("base at 68") << 68.0 << 8.5 << 0.125 << 8.5;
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
};

QTEST_APPLESS_MAIN(CardMeasuresTest)
#include "CardMeasuresTest.moc"
