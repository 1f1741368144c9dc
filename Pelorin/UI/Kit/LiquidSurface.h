#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QPainter;
class Sight;

// The picture of a liquid filled to a level (`LiquidShape`): two waves of `color`, the back one
// faint, the front one lightening toward its top, drifting at different speeds while `live` and
// still otherwise, cut to `cornerRadius` for a liquid that fills a whole card.
//
// Drawn as two pictures: the band the surface waves in, and the still liquid below it. A frame
// of the waves paints the band alone, so the window repaints and sends that strip and nothing of
// the card around it. The waves move only while live, someone can see them (`Sight`) and motion
// is not reduced; their frames come as often as
// they move the surface by half a pixel, at most 24 a second.
class LiquidSurface : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The filled fraction of the height (as drawn: the caller springs it).
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double amplitude READ amplitude WRITE setAmplitude NOTIFY amplitudeChanged)
    Q_PROPERTY(
        double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)
    // Still waves however live (the user asked for less motion).
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // Seconds since 1 January 2001, UTC, of the waves drawn while they move; 0 while they don't.
    Q_PROPERTY(double t READ t NOTIFY tChanged)
    // The waves are moving now.
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)

public:
    static constexpr int fastestFrameMs = 42;

    explicit LiquidSurface(QQuickItem* parent = nullptr);
    ~LiquidSurface() override;

    double level() const { return m_level; }
    void setLevel(double level);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    double amplitude() const { return m_amplitude; }
    void setAmplitude(double amplitude);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    bool live() const { return m_live; }
    void setLive(bool live);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);
    double t() const { return m_t; }
    bool moving() const { return m_frames.isActive(); }

    // The time between frames for waves of `waveHeight` points: the time the faster wave takes to
    // move the surface by half a pixel, never under `fastestFrameMs`.
    static int frameInterval(double waveHeight);
    // The strip of `size` the surface waves in at `level` with waves `waveHeight` high, whole
    // pixels, a pixel beyond the crests and troughs.
    static QRectF band(const QSizeF& size, double level, double waveHeight);
    // Paints the liquid of `size` into `painter`, as far as it reaches into `clip` (item
    // coordinates; the painter is translated so that `clip` starts at its origin).
    static void paint(QPainter& painter, const QSizeF& size, const QRectF& clip, double level,
                      double t, const QColor& color, double amplitude, double cornerRadius);

Q_SIGNALS:
    void levelChanged();
    void colorChanged();
    void amplitudeChanged();
    void cornerRadiusChanged();
    void liveChanged();
    void reduceMotionChanged();
    void tChanged();
    void movingChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void timerEvent(QTimerEvent* event) override;

private:
    double waveHeight() const;
    void updateMotion();
    // Everything is drawn again; `body` too when the still part changed.
    void redraw(bool body);

    double m_level = 0;
    QColor m_color = QColor(QStringLiteral("steelblue"));
    double m_amplitude = 3;
    double m_cornerRadius = 0;
    bool m_live = false;
    bool m_reduceMotion = false;
    double m_t = 0;
    QBasicTimer m_frames;
    int m_interval = 0;
    Sight* m_sight;
    // What the nodes hold is out of date.
    bool m_bandStale = true;
    bool m_bodyStale = true;
    // The band and body rectangles the nodes were made for.
    QRectF m_madeBand;
    QRectF m_madeBody;
};
