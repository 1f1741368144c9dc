/*
 * Turns a look, a mode colour, the system's scheme and a focus glow level into the colours and
 * numbers a dock background is drawn with. The sources come in through attach(), from setDock() or
 * the second constructor; their signals are either passed on as changed() or go through
 * updateGlow(), which keeps the glow's state. The colour getters store no results: they compute
 * from the sources at each call, largely with the static functions at the end, so a view has to
 * read them again after changed(). Without sources they fall back to defaults.
 */
#include "Pelorin/UI/Dock/DockBackgroundModel.h"

#include "Pelorin/Core/FocusGlow.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Platform/PanelWindowing.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/UI/Kit/ColorMix.h"
#include "Pelorin/UI/Dock/DockViewModel.h"

#include <algorithm>
#include <cmath>

namespace {

using Material = DockAppearance::Material;

// Replaces the colour's own alpha, it doesn't multiply it. NaN and infinity become 0 first, since
// std::clamp would let NaN through.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(std::clamp(std::isfinite(alpha) ? alpha : 0.0, 0.0, 1.0)));
    return color;
}

// Only keeps NaN and infinity out of the formulas; the range is limited afterwards, when
// withAlpha() clamps the result.
double finiteStrength(const DockAppearance& appearance)
{
    return std::isfinite(appearance.tintStrength) ? appearance.tintStrength : 0.0;
}

const QColor white = QColor::fromRgbF(1, 1, 1);

} // namespace

DockBackgroundModel::DockBackgroundModel(QObject* parent) : QObject(parent) {}

DockBackgroundModel::DockBackgroundModel(Preferences& preferences, ModeEngine& engine,
                                         FocusGlow& focusGlow, PanelWindowing& windowing,
                                         QObject* parent)
    : QObject(parent)
{
    attach(preferences, engine, focusGlow, windowing);
}

DockBackgroundModel::~DockBackgroundModel() = default;

void DockBackgroundModel::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    // The old sources go before the new ones come, so that signals of both are never heard
    // together. If the glow was on, views see it drop to 0 here and then take the new dock's level
    // in attach(). A null dock leaves the model without sources.
    detach();
    m_dock = dock;
    if (dock) {
        const DockParts& parts = dock->parts();
        attach(parts.preferences, parts.engine, parts.focusGlow, parts.platform.panelWindowing);
    }
    Q_EMIT dockChanged();
    Q_EMIT changed();
}

void DockBackgroundModel::attach(Preferences& preferences, ModeEngine& engine, FocusGlow& focusGlow,
                                 PanelWindowing& windowing)
{
    // Plain pointers that aren't owned: the parts must live for as long as they are attached here.
    m_preferences = &preferences;
    m_engine = &engine;
    m_focusGlow = &focusGlow;
    m_windowing = &windowing;
    const auto restyle = [this] { Q_EMIT changed(); };
    m_connections = {
        connect(&preferences, &Preferences::appearanceChanged, this, restyle),
        connect(&preferences, &Preferences::systemIsDarkChanged, this, restyle),
        connect(&preferences, &Preferences::focusGlowChanged, this,
                &DockBackgroundModel::updateGlow),
        connect(&engine, &ModeEngine::currentChanged, this, restyle),
        connect(&focusGlow, &FocusGlow::levelChanged, this, &DockBackgroundModel::updateGlow),
        connect(&windowing, &PanelWindowing::compositingChanged, this, restyle),
    };
    // The signals report later changes only, so the level in force is read once here.
    updateGlow();
}

void DockBackgroundModel::detach()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_preferences = nullptr;
    m_engine = nullptr;
    m_focusGlow = nullptr;
    m_windowing = nullptr;
    // With the sources gone the level counts as 0, so a glow that was on is turned off and
    // announced.
    updateGlow();
}

void DockBackgroundModel::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    Q_EMIT changed();
}

DockAppearance DockBackgroundModel::appearance() const
{
    if (m_appearance)
        return *m_appearance;
    return m_preferences ? m_preferences->appearance() : DockAppearance();
}

void DockBackgroundModel::setAppearance(const std::optional<DockAppearance>& appearance)
{
    if (appearance == m_appearance)
        return;
    m_appearance = appearance;
    Q_EMIT changed();
}

QVariant DockBackgroundModel::shownAppearance() const
{
    return m_appearance ? QVariant::fromValue(*m_appearance) : QVariant();
}

void DockBackgroundModel::setShownAppearance(const QVariant& appearance)
{
    // A variant that can't become a look, an invalid one included, clears the override, and the
    // preferences' look shows again.
    setAppearance(appearance.canConvert<DockAppearance>()
                      ? std::optional<DockAppearance>(appearance.value<DockAppearance>())
                      : std::nullopt);
}

bool DockBackgroundModel::isDark() const
{
    // Without preferences the system counts as light.
    return schemeIsDark(appearance(), m_preferences && m_preferences->systemIsDark());
}

bool DockBackgroundModel::schemeIsDark(const DockAppearance& appearance, bool systemIsDark)
{
    return appearance.isDarkOn(systemIsDark);
}

void DockBackgroundModel::setTint(const QVariant& tint)
{
    // An invalid colour stands for "unset", so a value that doesn't convert to a colour also
    // clears the tint.
    const QColor color = tint.isValid() ? tint.value<QColor>() : QColor();
    if (color == m_tint)
        return;
    m_tint = color;
    Q_EMIT changed();
}

// Takes the first there is: the tint set here, the current mode's, a default Tint.
QColor DockBackgroundModel::modeColor() const
{
    if (m_tint.isValid())
        return m_tint;
    return m_engine ? m_engine->current().tint.color() : Tint().color();
}

bool DockBackgroundModel::compositing() const
{
    // Nothing to ask: a view drawn off any panel blends like one with a compositor.
    return !m_windowing || m_windowing->isCompositing();
}

// Going from 0 to 0.5 changes the fade from 800 to 3000 ms, moves the halo level to 0.5 and then
// announces the glow. Going back to 0 restores 800 ms but leaves the halo level at 0.5, so the
// outer stroke keeps width 14 and blur 15 while its opacity goes to 0.
void DockBackgroundModel::updateGlow()
{
    const double level = m_preferences && m_focusGlow && m_preferences->focusGlow()
        ? std::clamp(m_focusGlow->level(), 0.0, 1.0)
        : 0.0;
    if (level == m_glow)
        return;
    // Derived from m_glow, so it has to be read before that is replaced. A step from 0.3 to 0.5
    // leaves it at 3000 and emits no glowFadeChanged.
    const int fadeBefore = glowFadeMilliseconds();
    m_glow = level;
    // The fade's length first, so that a view animating the glow takes the new one.
    if (glowFadeMilliseconds() != fadeBefore)
        Q_EMIT glowFadeChanged();
    // A fading halo keeps the picture it had; a new level above 0 draws a new one.
    if (level > 0 && level != m_haloLevel) {
        m_haloLevel = level;
        Q_EMIT haloChanged();
    }
    Q_EMIT glowChanged();
}

double DockBackgroundModel::glow() const
{
    return m_glow;
}

QColor DockBackgroundModel::plainGlass() const
{
    // The desktop's glass stands in as a veil of the scheme's colour: frosted glass nearly
    // hides what lies behind, clear glass lets most of it through.
    const bool dark = isDark();
    const bool frosted = appearance().material == Material::frosted;
    const QColor veil = dark ? QColor::fromRgbF(0.11f, 0.11f, 0.13f) : white;
    return withAlpha(veil, frosted ? 0.72 : 0.4);
}

// Opaque, which makes anything that over() lays on it opaque as well.
QColor DockBackgroundModel::backdrop() const
{
    return isDark() ? QColor::fromRgbF(0.14f, 0.14f, 0.16f) : QColor::fromRgbF(0.86f, 0.86f, 0.88f);
}

// Stacks from the bottom up in the order the separate layers have with a compositor. The static
// glassTint() and fill() are called because the getters of the tint and the fill return
// transparent without one. The highlight isn't included.
QColor DockBackgroundModel::flatGlass() const
{
    const DockAppearance look = appearance();
    const auto tint = tintColor(look, modeColor());
    QColor color = over(plainGlass(), backdrop());
    color = over(glassTint(look, tint), color);
    return over(fill(look, tint, isDark()), color);
}

QColor DockBackgroundModel::glassColor() const
{
    if (solid())
        return Qt::transparent;
    // Without a compositor this one colour carries the glass, its tint and the fill. glassTint()
    // and fillColor() are then transparent, or both would be applied twice.
    return compositing() ? plainGlass() : flatGlass();
}

QColor DockBackgroundModel::glassTint() const
{
    if (solid() || !compositing())
        return Qt::transparent;
    return glassTint(appearance(), tintColor(appearance(), modeColor()));
}

QColor DockBackgroundModel::fillColor() const
{
    if (solid() || !compositing())
        return Qt::transparent;
    return fill(appearance(), tintColor(appearance(), modeColor()), isDark());
}

QColor DockBackgroundModel::highlightColor() const
{
    if (solid())
        return Qt::transparent;
    // Doesn't depend on the compositor: without one the backing below is opaque, and translucent
    // white over it leaves no see-through pixel.
    return withAlpha(white, isDark() ? 0.14 : 0.32);
}

QColor DockBackgroundModel::edgeColor() const
{
    if (solid())
        return Qt::transparent;
    return withAlpha(white, isDark() ? 0.16 : 0.5);
}

QColor DockBackgroundModel::solidTop() const
{
    if (!solid())
        return Qt::transparent;
    const QColor top =
        solidFill(appearance(), tintColor(appearance(), modeColor()), isDark()).first;
    // A tinted solid fill can be translucent: strength 0.5 gives an opacity of 0.35 + 0.325 =
    // 0.675. With nothing to blend it, it is laid on the backdrop first.
    return compositing() ? top : over(top, backdrop());
}

QColor DockBackgroundModel::solidBottom() const
{
    if (!solid())
        return Qt::transparent;
    const QColor bottom =
        solidFill(appearance(), tintColor(appearance(), modeColor()), isDark()).second;
    return compositing() ? bottom : over(bottom, backdrop());
}

QColor DockBackgroundModel::hairlineColor() const
{
    return solid() ? withAlpha(white, 0.12) : QColor(Qt::transparent);
}

QColor DockBackgroundModel::shadowColor() const
{
    return solid() && compositing() ? QColor::fromRgbF(0, 0, 0, 0.22f) : QColor(Qt::transparent);
}

QColor DockBackgroundModel::brightLineColor() const
{
    return ColorMix::mix(modeColor(), white, 0.35);
}

QColor DockBackgroundModel::rimColor() const
{
    return ColorMix::mix(modeColor(), white, 0.3);
}

double DockBackgroundModel::radius(const DockAppearance& appearance, double cornerRadius)
{
    // 0 is a radius asked for and gives square corners; the member starts at -1, which selects the
    // look's own.
    return cornerRadius >= 0 ? cornerRadius : appearance.cornerRadius;
}

std::optional<QColor> DockBackgroundModel::tintColor(const DockAppearance& appearance,
                                                     const QColor& modeColor)
{
    switch (appearance.tint.kind()) {
    case DockAppearance::TintChoice::Case::none:
        return std::nullopt;
    case DockAppearance::TintChoice::Case::mode:
        return withAlpha(modeColor, 1);
    case DockAppearance::TintChoice::Case::color:
        // Relies on rgb() holding a value whenever the kind is color.
        return appearance.tint.rgb()->color();
    }
    return std::nullopt;
}

QColor DockBackgroundModel::fill(const DockAppearance& appearance,
                                 const std::optional<QColor>& tint, bool dark)
{
    if (tint) {
        const double strength = finiteStrength(appearance);
        // Squaring keeps the fill faint at low strengths: 0.5 gives 0.25 × 0.85 = 0.2125, where
        // glassTint() uses the full 0.5; strength 1 gives 0.85.
        return withAlpha(*tint, strength * strength * 0.85);
    }
    if (appearance.material == Material::glass)
        return withAlpha(white, dark ? 0.03 : 0.1);
    return Qt::transparent;
}

QColor DockBackgroundModel::glassTint(const DockAppearance& appearance,
                                      const std::optional<QColor>& tint)
{
    return tint ? withAlpha(*tint, finiteStrength(appearance)) : QColor(Qt::transparent);
}

std::pair<QColor, QColor> DockBackgroundModel::solidFill(const DockAppearance& appearance,
                                                         const std::optional<QColor>& tint,
                                                         bool dark)
{
    if (!tint) {
        // The window background colour of the scheme.
        const QColor window = dark ? QColor(0x32, 0x32, 0x32) : QColor(0xec, 0xec, 0xec);
        return {window, window};
    }
    // Even at strength 0 a tint keeps an opacity of 0.35, so a tinted solid dock never vanishes;
    // at 1 it is opaque.
    const double opacity = 0.35 + 0.65 * finiteStrength(appearance);
    return {withAlpha(ColorMix::mix(*tint, white, 0.06), opacity), withAlpha(*tint, opacity)};
}

DockBackgroundModel::GlowStroke DockBackgroundModel::outerGlow(double level)
{
    // Level 1 gives width 20, blur 22 and opacity 1. The opacity jumps from 0 to just over 0.55 as
    // soon as the level leaves 0, so that even a weak glow shows; width and blur don't fall to 0
    // at level 0.
    return {8 + 12 * level, 8 + 14 * level, level > 0 ? 0.55 + 0.45 * level : 0};
}

DockBackgroundModel::GlowStroke DockBackgroundModel::brightLine(double level)
{
    // The same shape on a thinner stroke: width 5, blur 6 and opacity 1 at level 1.
    return {2 + 3 * level, 3 + 3 * level, level > 0 ? 0.4 + 0.6 * level : 0};
}

double DockBackgroundModel::rimOpacity(double level)
{
    return level > 0 ? 0.3 + 0.6 * level : 0;
}

double DockBackgroundModel::fadeSeconds(double newLevel)
{
    // Chosen by the level being headed for, not by the direction: a drop from 1 to 0.4 still takes
    // 3 s, only a change to 0 takes 0.8 s.
    return newLevel > 0 ? 3.0 : 0.8;
}

QColor DockBackgroundModel::over(const QColor& top, const QColor& bottom)
{
    const double ta = top.alphaF();
    const double ba = bottom.alphaF();
    const double a = ta + ba * (1 - ta);
    // Both colours are fully transparent, and channel() would divide by zero.
    if (a <= 0)
        return Qt::transparent;
    // The channels aren't premultiplied, so each is weighted by its alpha and divided by the
    // total. White at 0.4 over an opaque 0.86 gives 0.4 + 0.86 × 0.6 = 0.916 at alpha 1.
    const auto channel = [&](double t, double b) { return (t * ta + b * ba * (1 - ta)) / a; };
    return QColor::fromRgbF(float(channel(top.redF(), bottom.redF())),
                            float(channel(top.greenF(), bottom.greenF())),
                            float(channel(top.blueF(), bottom.blueF())), float(a));
}
