#pragma once

#include <QColor>
#include <QQuickItem>
#include <QVariant>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

// A band of the mode's colour that sweeps once along the bar each time `trigger` changes,
// inside the bar's rounded shape, fading as it goes. At rest it draws nothing, holds no picture
// and never takes the pointer. While it sweeps, each frame draws only the stretch of the bar the
// band covers.
class ModeRipple : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int trigger READ trigger WRITE setTrigger NOTIFY triggerChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool vertical READ vertical WRITE setVertical NOTIFY verticalChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // The bar's style (a dockSectionStyle), whose ripple functions place the band.
    Q_PROPERTY(QVariant style READ style WRITE setStyle NOTIFY styleChanged)
    // 0 just before the bar, 1 just past it, where it rests.
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(double length READ length NOTIFY bandChanged)
    Q_PROPERTY(double band READ band NOTIFY bandChanged)
    Q_PROPERTY(double offset READ offset NOTIFY bandChanged)

public:
    // One sweep's length.
    static constexpr int sweepMilliseconds = 700;

    explicit ModeRipple(QQuickItem* parent = nullptr);

    int trigger() const { return m_trigger; }
    void setTrigger(int trigger);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool vertical() const { return m_vertical; }
    void setVertical(bool vertical);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    QVariant style() const { return m_style; }
    void setStyle(const QVariant& style);
    double progress() const { return m_progress; }
    void setProgress(double progress);

    double length() const { return m_vertical ? height() : width(); }
    double band() const;
    double offset() const;
    bool isSweeping() const { return m_sweep.state() == QAbstractAnimation::Running; }

    // The band as drawn over a bar of `size`: the part of the bar from `from` to `to` along it
    // (in the bar's coordinates), at `scale` device pixels per pixel.
    QImage picture(QSizeF size, double from, double to, double scale) const;

Q_SIGNALS:
    void triggerChanged();
    void colorChanged();
    void verticalChanged();
    void radiusChanged();
    void styleChanged();
    void progressChanged();
    void bandChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    bool draws() const { return m_progress < 1 && width() > 0 && height() > 0 && isVisible(); }
    void redraw();

    int m_trigger = 0;
    QColor m_color = Qt::transparent;
    bool m_vertical = false;
    double m_radius = 0;
    QVariant m_style;
    double m_progress = 1;
    QVariantAnimation m_sweep;
    bool m_holdsPicture = false;
};
