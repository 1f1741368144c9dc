#pragma once

#include "Pelorin/Models/RGBColor.h"
#include "Pelorin/Models/StoredNames.h"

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

    // Whether the look draws dark: its contrast, or the desktop's appearance when it leaves
    // that to the desktop.
    bool isDarkOn(bool desktopIsDark) const
    {
        switch (contrast) {
        case Contrast::light:
            return false;
        case Contrast::dark:
            return true;
        case Contrast::automatic:
            break;
        }
        return desktopIsDark;
    }

    // The stored names of the plain enumerations, and their cases in declaration order.
    template <typename E>
    static QString rawValue(E value)
    {
        return names<E>().name(value);
    }
    template <typename E>
    static const QList<E>& allCases()
    {
        return names<E>().cases();
    }
    // The case whose stored name equals `name` exactly (case-sensitive).
    template <typename E>
    static std::optional<E> fromRawValue(const QString& name)
    {
        return names<E>().value(name);
    }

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

private:
    template <typename E>
    static const StoredNames<E>& names();
};

struct DockAppearance::Preset {
    QString name; // also its identity
    DockAppearance appearance;

    bool operator==(const Preset&) const = default;
};

template <typename E>
const StoredNames<E>& DockAppearance::names()
{
    if constexpr (std::is_same_v<E, Material>) {
        static const StoredNames<E> table{{E::glass, "glass"},
                                          {E::frosted, "frosted"},
                                          {E::clearGlass, "clearGlass"},
                                          {E::solid, "solid"}};
        return table;
    } else if constexpr (std::is_same_v<E, WidgetStyle>) {
        static const StoredNames<E> table{{E::glass, "glass"},
                                          {E::dark, "dark"},
                                          {E::color, "color"},
                                          {E::tinted, "tinted"},
                                          {E::clear, "clear"}};
        return table;
    } else {
        static_assert(std::is_same_v<E, Contrast>, "not an enumeration of DockAppearance");
        static const StoredNames<E> table{
            {E::automatic, "automatic"}, {E::light, "light"}, {E::dark, "dark"}};
        return table;
    }
}
