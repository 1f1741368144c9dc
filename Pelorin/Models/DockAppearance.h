#pragma once

#include "Pelorin/Models/RGBColor.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <type_traits>

// How the dock looks: material, tint and its strength, corner radius, islands, widget card style,
// contrast and widget height. A plain value, copied, compared field by field and kept as JSON.
struct DockAppearance {
    enum class Material { glass, frosted, clearGlass, solid };
    enum class WidgetStyle { glass, dark, color, tinted, clear };
    enum class Contrast { automatic, light, dark };

    // Which colour tints the dock: none, the current mode's colour, or a custom colour.
    class TintChoice {
    public:
        enum class Case { none, mode, color };

        constexpr TintChoice() = default;
        static constexpr TintChoice none() { return TintChoice(); }
        static constexpr TintChoice mode() { return TintChoice(Case::mode, {}); }
        static constexpr TintChoice color(RGBColor rgb) { return TintChoice(Case::color, rgb); }

        constexpr Case kind() const { return m_case; }
        // The custom colour; only for `color`.
        constexpr std::optional<RGBColor> rgb() const
        {
            return m_case == Case::color ? std::optional<RGBColor>(m_rgb) : std::nullopt;
        }

        friend constexpr bool operator==(const TintChoice& a, const TintChoice& b)
        {
            return a.m_case == b.m_case && (a.m_case != Case::color || a.m_rgb == b.m_rgb);
        }

    private:
        constexpr TintChoice(Case kind, RGBColor rgb) : m_case(kind), m_rgb(rgb) {}

        Case m_case = Case::none;
        RGBColor m_rgb;
    };

    struct Preset;

    // A named colour offered by the tint picker.
    struct Swatch {
        QString name;
        RGBColor color;

        bool operator==(const Swatch&) const = default;
    };

    Material material = Material::glass;
    TintChoice tint;
    double tintStrength = 0.35; // 0…1
    double cornerRadius = 22;   // points
    bool islands = false;
    WidgetStyle widgetStyle = WidgetStyle::glass;
    Contrast contrast = Contrast::automatic;
    bool tallWidgets = true;

    bool operator==(const DockAppearance&) const = default;

    // The stored names of the plain enumerations, and their cases in declaration order.
    static QString rawValue(Material value);
    static QString rawValue(WidgetStyle value);
    static QString rawValue(Contrast value);
    template <typename E>
    static const QList<E>& allCases();
    // The case whose stored name equals `name` exactly (case-sensitive).
    template <typename E>
    static std::optional<E> fromRawValue(const QString& name);

    // One JSON object with all eight keys (compact). Empty when a number is not finite, which
    // JSON can't hold.
    QByteArray toJson() const;
    // Missing or null keys take their defaults; a wrong type, a name that is no case, or a
    // malformed tint fails the whole record, with the reason in `error`.
    static std::optional<DockAppearance> fromJson(const QByteArray& json, QString* error = nullptr);

    // The twelve ready-made looks, in the order the settings window shows them.
    static const QList<Preset>& presets();
    // The named tint colours, in picker order.
    static const QList<Swatch>& swatches();
};

struct DockAppearance::Preset {
    QString name; // also its identity
    DockAppearance appearance;

    bool operator==(const Preset&) const = default;
};

template <typename E>
const QList<E>& DockAppearance::allCases()
{
    if constexpr (std::is_same_v<E, Material>) {
        static const QList<E> cases{E::glass, E::frosted, E::clearGlass, E::solid};
        return cases;
    } else if constexpr (std::is_same_v<E, WidgetStyle>) {
        static const QList<E> cases{E::glass, E::dark, E::color, E::tinted, E::clear};
        return cases;
    } else {
        static_assert(std::is_same_v<E, Contrast>, "not an enumeration of DockAppearance");
        static const QList<E> cases{E::automatic, E::light, E::dark};
        return cases;
    }
}

template <typename E>
std::optional<E> DockAppearance::fromRawValue(const QString& name)
{
    for (const E value : allCases<E>()) {
        if (rawValue(value) == name)
            return value;
    }
    return std::nullopt;
}
