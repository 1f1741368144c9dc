/*
 * Checks the ripple's geometry and fade and the bar's spacing against fixed numbers, calling
 * DockSectionStyle directly without building a dock.
 */
#include "Pelorin/UI/Dock/DockSectionStyle.h"

#include <QTest>

class DockSectionStyleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ripple_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("band");
        // The band does not grow in proportion: twice the bar takes it from 140 to 180, not 280.
        QTest::newRow("short bar") << 300.0 << 140.0;
        QTest::newRow("long bar") << 600.0 << 180.0;
    }
    // The band starts just before the bar, ends just past it, and is invisible at rest.
    void ripple()
    {
        QFETCH(double, length);
        QFETCH(double, band);
        QCOMPARE(DockSectionStyle::rippleBand(length), band);
        // On the 300 bar the offset runs from -140 to 300, a travel of 440.
        QCOMPARE(DockSectionStyle::rippleOffset(length, 0), -band);
        QCOMPARE(DockSectionStyle::rippleOffset(length, 1), length);
        QCOMPARE(DockSectionStyle::rippleOpacity(0), 1.0);
        // Slower to fade at first: a linear fade would be at 0.5 here.
        QCOMPARE(DockSectionStyle::rippleOpacity(0.5), 0.75);
        QCOMPARE(DockSectionStyle::rippleOpacity(1), 0.0);
    }

    void islandsAndBar()
    {
        DockSectionStyle style;
        QCOMPARE(style.sectionSpacing(), 10);
        QCOMPARE(style.paddingAlong(), 0);
        // Set on the same object, so the values must follow the flag at each call.
        style.islands = true;
        QCOMPARE(style.sectionSpacing(), 8);
        QCOMPARE(style.paddingAlong(), 10);
        QCOMPARE(style.paddingAcross(), 8);
    }
};

QTEST_GUILESS_MAIN(DockSectionStyleTest)
#include "DockSectionStyleTest.moc"
