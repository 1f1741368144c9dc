#pragma once

#include <QObject>
#include <QVariantAnimation>

class QQuickItem;

// An item's opacity that follows a level: each new level is eased to from where the opacity
// stands, in and out, over the time given, and the item shows only while its opacity is above 0.
// The animation runs only while the opacity moves. Main thread only.
class OpacityFade final : public QObject {
    Q_OBJECT
public:
    explicit OpacityFade(QQuickItem& item);

    double target() const { return m_target; }
    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }
    // Eases toward `opacity` over `milliseconds` (at once when that is 0 or less); a level
    // asked for again changes nothing.
    void fadeTo(double opacity, int milliseconds);
    // Stands at `opacity` at once.
    void jumpTo(double opacity);

private:
    void show(double opacity);

    QQuickItem& m_item;
    QVariantAnimation m_animation;
    double m_target = 0;
};
