/*
 * Checks how a progress fraction becomes a ring's arc, a percentage text and a bar's filled
 * length, mainly at the edges: zero, negative, above one and not finite. The three conversions
 * treat these edges differently, so each has its own table.
 */
#include "Pelorin/UI/Widgets/Kit/Gauges.h"

#include <QTest>

#include <limits>

namespace {
// NaN compares false with everything, so a clamp built from comparisons can give either limit
// depending on operand order. The rows using it pin the chosen outcome.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
} // namespace

class GaugesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The result stays between 0.001 and 1, so an empty ring still draws something.
    void ringTrim_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("trim");
        QTest::newRow("none: a dot at the top") << 0.0 << 0.001;
        QTest::newRow("below") << -0.5 << 0.001;
        QTest::newRow("part") << 0.2 << 0.2;
        QTest::newRow("over: full") << 1.7 << 1.0;
        QTest::newRow("not a number: full") << notANumber << 1.0;
    }
    void ringTrim()
    {
        QFETCH(double, progress);
        QFETCH(double, trim);
        QCOMPARE(Gauges::ringTrim(progress), trim);
    }

    void percent_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0.0 << QStringLiteral("0%");
        QTest::newRow("truncated, not rounded") << 0.996 << QStringLiteral("99%");
        QTest::newRow("whole") << 1.0 << QStringLiteral("100%");
        // 0.29 × 100 and 0.57 × 100 fall a hair short of the whole number in binary.
        QTest::newRow("0.29") << 0.29 << QStringLiteral("29%");
        QTest::newRow("0.57") << 0.57 << QStringLiteral("57%");
        QTest::newRow("not held to 100") << 1.2 << QStringLiteral("120%");
        // -1.5 loses its fraction toward zero and becomes -1, where rounding down would give -2.
        QTest::newRow("toward zero below") << -0.015 << QStringLiteral("-1%");
        QTest::newRow("not a number") << notANumber << QStringLiteral("—");
        QTest::newRow("endless") << infinity << QStringLiteral("—");
        // Finite, but far beyond any integer type, so a check for finiteness alone would not be
        // enough.
        QTest::newRow("too large for a whole number") << 1e300 << QStringLiteral("—");
    }
    void percent()
    {
        QFETCH(double, progress);
        QFETCH(QString, text);
        QCOMPARE(Gauges::percent(progress), text);
    }

    // The bar is 100 wide, with a minimum of 4 and no upper limit. NaN falls to the minimum here,
    // while the ring turns it into full.
    void lineFill_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("fill");
        QTest::newRow("none: a 4-point capsule") << 0.0 << 4.0;
        QTest::newRow("tiny") << 0.01 << 4.0;
        QTest::newRow("half") << 0.5 << 50.0;
        QTest::newRow("whole bar") << 1.0 << 100.0;
        QTest::newRow("over the bar") << 1.2 << 120.0;
        QTest::newRow("not a number") << notANumber << 4.0;
    }
    void lineFill()
    {
        QFETCH(double, progress);
        QFETCH(double, fill);
        QCOMPARE(Gauges::lineFill(progress, 100), fill);
    }
};

QTEST_GUILESS_MAIN(GaugesTest)
#include "GaugesTest.moc"
