#pragma once

#include "Pelorin/Models/DockAppearance.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "Pelorin/UI/Dock/DockViewModel.h"
class FocusGlow;
class ModeEngine;
class PanelWindowing;
class Preferences;

// The colours and numbers of a dock background: the appearance in force and the current mode's
// colour turned into a rounded glass or solid backing, with the focus glow's halo and rim around
// it. Glass is drawn as translucent layers in the appearance's order (the glass, its tint, the
// fill), with a soft highlight where the desktop's glass would catch the light. Without a
// compositor, transparent pixels would paint black, so every layer is then flattened onto a
// neutral backdrop into opaque colours of the same look. Main thread only.
class DockBackgroundModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged)
    // The corner radius asked for; below 0, the appearance's own.
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)
    // The colour drawn as the mode's (a dock card's own colour); unset: the current mode's.
    Q_PROPERTY(QVariant tint READ tint WRITE setTint NOTIFY changed)
    // The look drawn in place of the preferences' one (a preview of a look); unset: the look in
    // force.
    Q_PROPERTY(
        QVariant shownAppearance READ shownAppearance WRITE setShownAppearance NOTIFY changed)

    Q_PROPERTY(double radius READ radius NOTIFY changed)
    Q_PROPERTY(bool solid READ solid NOTIFY changed)
    Q_PROPERTY(bool compositing READ compositing NOTIFY changed)
    // Glass, from the back: the glass itself, its tint, the fill; and the glass's light.
    Q_PROPERTY(QColor glassColor READ glassColor NOTIFY changed)
    Q_PROPERTY(QColor glassTint READ glassTint NOTIFY changed)
    Q_PROPERTY(QColor fillColor READ fillColor NOTIFY changed)
    Q_PROPERTY(QColor highlightColor READ highlightColor NOTIFY changed)
    Q_PROPERTY(QColor edgeColor READ edgeColor NOTIFY changed)
    // Solid: a gradient from top to bottom, its hairline and its shadow.
    Q_PROPERTY(QColor solidTop READ solidTop NOTIFY changed)
    Q_PROPERTY(QColor solidBottom READ solidBottom NOTIFY changed)
    Q_PROPERTY(QColor hairlineColor READ hairlineColor NOTIFY changed)
    Q_PROPERTY(QColor shadowColor READ shadowColor NOTIFY changed)

    // The focus glow: its level (0 while the setting is off), how long a change of it fades, the
    // halo's strokes drawn at the latest level above 0 (so a fading halo keeps its picture) and
    // the opacities at the level now.
    Q_PROPERTY(double glow READ glow NOTIFY glowChanged)
    Q_PROPERTY(int glowFadeMilliseconds READ glowFadeMilliseconds NOTIFY glowFadeChanged)
    Q_PROPERTY(bool showsHalo READ showsHalo NOTIFY changed)
    Q_PROPERTY(QColor glowColor READ glowColor NOTIFY changed)
    Q_PROPERTY(QColor brightLineColor READ brightLineColor NOTIFY changed)
    Q_PROPERTY(QColor rimColor READ rimColor NOTIFY changed)
    Q_PROPERTY(double outerGlowWidth READ outerGlowWidth NOTIFY haloChanged)
    Q_PROPERTY(double outerGlowBlur READ outerGlowBlur NOTIFY haloChanged)
    Q_PROPERTY(double brightLineWidth READ brightLineWidth NOTIFY haloChanged)
    Q_PROPERTY(double brightLineBlur READ brightLineBlur NOTIFY haloChanged)
    Q_PROPERTY(double outerGlowOpacity READ outerGlowOpacity NOTIFY glowChanged)
    Q_PROPERTY(double brightLineOpacity READ brightLineOpacity NOTIFY glowChanged)
    Q_PROPERTY(double rimOpacity READ rimOpacity NOTIFY glowChanged)
    // Sizes that never change.
    Q_PROPERTY(double haloReach READ haloReachValue CONSTANT)
    Q_PROPERTY(double rimWidth READ rimWidthValue CONSTANT)
    Q_PROPERTY(double hairlineWidth READ hairlineWidthValue CONSTANT)
    Q_PROPERTY(double shadowBlur READ shadowBlurValue CONSTANT)
    Q_PROPERTY(double shadowOffset READ shadowOffsetValue CONSTANT)

public:
    // One blurred stroke of the halo.
    struct GlowStroke {
        double width = 0;
        double blur = 0;
        double opacity = 0;
        bool operator==(const GlowStroke&) const = default;
    };

    // How far beyond the shape the halo may show.
    static constexpr double haloReach = 60;
    static constexpr double rimWidth = 1.25;
    static constexpr double hairlineWidth = 0.5;
    static constexpr double shadowBlur = 14;
    static constexpr double shadowOffset = 6;

    explicit DockBackgroundModel(QObject* parent = nullptr);
    // Reads the parts directly (tests, and views without a dock).
    DockBackgroundModel(Preferences& preferences, ModeEngine& engine, FocusGlow& focusGlow,
                        PanelWindowing& windowing, QObject* parent = nullptr);
    ~DockBackgroundModel() override;

    DockViewModel* dock() const { return m_dock; }
    void setDock(DockViewModel* dock);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    QVariant tint() const { return m_tint.isValid() ? QVariant(m_tint) : QVariant(); }
    void setTint(const QVariant& tint);

    // The look drawn: the one given, else the preferences' look in force.
    DockAppearance appearance() const;
    void setAppearance(const std::optional<DockAppearance>& appearance);
    QVariant shownAppearance() const;
    void setShownAppearance(const QVariant& appearance);
    // Whether the content's colour scheme is dark: by the look's contrast, else the system's.
    bool isDark() const;
    QColor modeColor() const;

    double radius() const { return radius(appearance(), m_cornerRadius); }
    bool solid() const { return appearance().material == DockAppearance::Material::solid; }
    bool compositing() const;
    QColor glassColor() const;
    QColor glassTint() const;
    QColor fillColor() const;
    QColor highlightColor() const;
    QColor edgeColor() const;
    QColor solidTop() const;
    QColor solidBottom() const;
    QColor hairlineColor() const;
    QColor shadowColor() const;

    double glow() const;
    int glowFadeMilliseconds() const { return int(fadeSeconds(glow()) * 1000); }
    bool showsHalo() const { return compositing(); }
    QColor glowColor() const { return modeColor(); }
    QColor brightLineColor() const;
    QColor rimColor() const;
    // The glass layers composed onto the backdrop: the bar's colour as the eye sees it.
    QColor flatGlass() const;
    double outerGlowWidth() const { return outerGlow(m_haloLevel).width; }
    double outerGlowBlur() const { return outerGlow(m_haloLevel).blur; }
    double brightLineWidth() const { return brightLine(m_haloLevel).width; }
    double brightLineBlur() const { return brightLine(m_haloLevel).blur; }
    double outerGlowOpacity() const { return outerGlow(glow()).opacity; }
    double brightLineOpacity() const { return brightLine(glow()).opacity; }
    double rimOpacity() const { return rimOpacity(glow()); }
    double haloReachValue() const { return haloReach; }
    double rimWidthValue() const { return rimWidth; }
    double hairlineWidthValue() const { return hairlineWidth; }
    double shadowBlurValue() const { return shadowBlur; }
    double shadowOffsetValue() const { return shadowOffset; }

    // The rules, as pure functions.
    // The content's scheme by the look's contrast: automatic follows the system.
    static bool schemeIsDark(const DockAppearance& appearance, bool systemIsDark);
    // The radius passed in when there is one (0 or more), else the look's.
    static double radius(const DockAppearance& appearance, double cornerRadius);
    // The tint colour: none, the mode's colour, or the custom colour (opaque).
    static std::optional<QColor> tintColor(const DockAppearance& appearance,
                                           const QColor& modeColor);
    // The fill behind glass content: the tint at strength² × 0.85; untinted plain glass a white
    // veil (0.03 dark, 0.1 light); untinted frosted and clear glass nothing.
    static QColor fill(const DockAppearance& appearance, const std::optional<QColor>& tint,
                       bool dark);
    // The glass's own tint: the tint at the look's strength; nothing without a tint.
    static QColor glassTint(const DockAppearance& appearance, const std::optional<QColor>& tint);
    // The solid gradient, top then bottom: the tint mixed 6 % toward white, then the tint, both at
    // 0.35 + 0.65 × strength; without a tint the window background colour, opaque.
    static std::pair<QColor, QColor> solidFill(const DockAppearance& appearance,
                                               const std::optional<QColor>& tint, bool dark);
    static GlowStroke outerGlow(double level);
    static GlowStroke brightLine(double level);
    static double rimOpacity(double level);
    // A glow builds over 3 s and fades over 0.8 s.
    static double fadeSeconds(double newLevel);
    // `top` drawn over `bottom`, source-over.
    static QColor over(const QColor& top, const QColor& bottom);

Q_SIGNALS:
    void dockChanged();
    void changed();
    void glowChanged();
    void glowFadeChanged();
    void haloChanged();

private:
    void attach(Preferences& preferences, ModeEngine& engine, FocusGlow& focusGlow,
                PanelWindowing& windowing);
    void detach();
    void updateGlow();
    // The glass's stand-in colour, still translucent.
    QColor plainGlass() const;
    // The colour under everything when no compositor blends the panel with the desktop.
    QColor backdrop() const;

    QPointer<DockViewModel> m_dock;
    Preferences* m_preferences = nullptr;
    ModeEngine* m_engine = nullptr;
    FocusGlow* m_focusGlow = nullptr;
    PanelWindowing* m_windowing = nullptr;
    QList<QMetaObject::Connection> m_connections;
    std::optional<DockAppearance> m_appearance;
    double m_cornerRadius = -1;
    QColor m_tint;
    double m_glow = 0;
    double m_haloLevel = 0;
};
