/*
 * Checks the dock badge's measurements against worked numbers. The height follows the icon size
 * but has a floor, and the font size, side padding, offset and width are all derived from that
 * height.
 */
#include "Pelorin/UI/Dock/BadgeGeometry.h"

#include <QTest>

class BadgeGeometryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sizes_data()
    {
        QTest::addColumn<double>("iconSize");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<double>("padding");
        QTest::newRow("30: the minimum") << 30.0 << 14.0 << 8.68 << 3.92;
        // 36% of the icon size would be 7.2 here and 10.8 for a size of 30, so both rows expect
        // the floor of 14.
        QTest::newRow("20: still 14 high") << 20.0 << 14.0 << 8.68 << 3.92;
        QTest::newRow("48") << 48.0 << 17.28 << 10.7136 << 4.8384;
        QTest::newRow("64") << 64.0 << 23.04 << 14.2848 << 6.4512;
    }
    void sizes()
    {
        QFETCH(double, iconSize);
        QFETCH(double, height);
        QFETCH(double, fontSize);
        QFETCH(double, padding);
        QCOMPARE(BadgeGeometry::height(iconSize), height);
        QCOMPARE(BadgeGeometry::fontSize(iconSize), fontSize);
        QCOMPARE(BadgeGeometry::sidePadding(iconSize), padding);
        QCOMPARE(BadgeGeometry::offset(iconSize), QPointF(0.3 * height, -0.2 * height));
    }

    // One digit: a circle h across; a long text: a wider capsule, never cut.
    void width_data()
    {
        QTest::addColumn<double>("textWidth");
        QTest::addColumn<double>("width");
        QTest::newRow("one digit") << 6.0 << 17.28;
        QTest::newRow("nothing") << 0.0 << 17.28;
        // 60 + 9.6768 = 69.6768 is wider than the height of 17.28. One digit gives only 15.6768,
        // so there the height wins.
        QTest::newRow("ten characters") << 60.0 << 60.0 + 2 * 4.8384;
    }
    void width()
    {
        QFETCH(double, textWidth);
        QFETCH(double, width);
        QCOMPARE(BadgeGeometry::width(48, textWidth), width);
    }
};

QTEST_GUILESS_MAIN(BadgeGeometryTest)
#include "BadgeGeometryTest.moc"
