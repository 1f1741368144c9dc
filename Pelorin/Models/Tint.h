#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The eight mode colours, stored by name.
class Tint {
public:
    enum Case { amber, coral, pink, purple, blue, teal, green, graphite };

    constexpr Tint(Case value = graphite) : m_case(value) {}
    constexpr Case value() const { return m_case; }

    QString rawValue() const;
    // The case whose stored name equals `name` exactly (case-sensitive).
    static std::optional<Tint> fromRawValue(const QString& name);
    // In declaration order.
    static const QList<Tint>& allCases();

    // The display colour (sRGB, opaque).
    QColor color() const;
    // "#rrggbb", lower-case, components truncated (not rounded); "#808080" when the colour
    // can't be expressed in sRGB.
    QString hex() const;

    friend constexpr bool operator==(Tint, Tint) = default;

private:
    Case m_case;
};

size_t qHash(Tint tint, size_t seed = 0) noexcept;
