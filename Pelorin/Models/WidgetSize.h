/*
 * Wraps a plain enumeration in a value type that can be stored, compared and hashed.
 */
#pragma once

#include <QList>
#include <QString>

#include <optional>

// The three sizes a placed widget can take, stored by name.
class WidgetSize {
public:
    enum Case { small, medium, large };

    // Not explicit, so a bare enumerator such as WidgetSize::medium converts wherever a WidgetSize
    // is expected.
    constexpr WidgetSize(Case value = medium) : m_case(value) {}
    constexpr Case value() const { return m_case; }

    QString rawValue() const;
    // Nothing unless the name matches exactly, case included.
    static std::optional<WidgetSize> fromRawValue(const QString& name);
    static const QList<WidgetSize>& allCases();

    friend constexpr bool operator==(WidgetSize, WidgetSize) = default;

private:
    Case m_case;
};

size_t qHash(WidgetSize size, size_t seed = 0) noexcept;
