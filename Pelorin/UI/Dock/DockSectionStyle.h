#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// How the dock's sections are drawn, one value for all sections of a dock: either one bar with
// dividers between sections, or one island per section. Also the numbers of the bar around them
// and of the ripple that sweeps along it on a mode switch.
struct DockSectionStyle {
    Q_GADGET
    QML_VALUE_TYPE(dockSectionStyle)
    Q_PROPERTY(bool islands MEMBER islands)
    Q_PROPERTY(bool vertical MEMBER vertical)
    Q_PROPERTY(QColor modeColor MEMBER modeColor)
    Q_PROPERTY(double dividerLength MEMBER dividerLength)
    Q_PROPERTY(double cornerRadius MEMBER cornerRadius)
    Q_PROPERTY(int sectionSpacing READ sectionSpacing)
    Q_PROPERTY(int paddingAlong READ paddingAlong)
    Q_PROPERTY(int paddingAcross READ paddingAcross)
    Q_PROPERTY(int itemSpacing READ itemSpacing)
    Q_PROPERTY(int barMarginAlong READ barMarginAlong)
    Q_PROPERTY(int barMarginAcross READ barMarginAcross)
    Q_PROPERTY(int switchOverscan READ switchOverscan)

public:
    // Between the items of a section, and between a divider and the first item.
    static int itemSpacing() { return 10; }
    // The bar's margin around its sections: 12 at both ends, 8 on both sides across the edge.
    static int barMarginAlong() { return 12; }
    static int barMarginAcross() { return 8; }
    // While a mode switch plays, the bar clips what lies further than this across the edge.
    static int switchOverscan() { return 64; }

    bool islands = false;
    bool vertical = false;
    QColor modeColor;
    double dividerLength = 0; // 0.75 × the icon size
    double cornerRadius = 22;

    // Between sections: 8 between islands, 10 in one bar.
    int sectionSpacing() const { return islands ? 8 : 10; }
    // An island's padding: 10 along the edge, 8 across it.
    int paddingAlong() const { return islands ? 10 : 0; }
    int paddingAcross() const { return islands ? 8 : 0; }

    // The ripple's band along a bar of `length`: 30 % of it, at least 140.
    Q_INVOKABLE static double rippleBand(double length);
    // Where the band starts at progress `p` (0 to 1): just before the bar at 0, just past it at 1.
    Q_INVOKABLE static double rippleOffset(double length, double p);
    // The band fades as it goes and is gone at rest (p of 1 or more).
    Q_INVOKABLE static double rippleOpacity(double p);

    bool operator==(const DockSectionStyle&) const = default;
};
