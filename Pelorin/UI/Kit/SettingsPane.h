#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The pages of the settings window, stored and named by their raw values (the case names).
class SettingsPane {
public:
    enum Case { general, dock, appearance, widgets, modes, accounts, permissions, about };

    constexpr SettingsPane(Case value = general) : m_case(value) {}
    constexpr Case value() const { return m_case; }

    // The case name ("general", "dock", …).
    QString rawValue() const;
    // The pane whose raw value equals `name` exactly (case-sensitive); none for any other text.
    static std::optional<SettingsPane> fromRawValue(const QString& name);
    // In declaration order.
    static const QList<SettingsPane>& allCases();

    // The sidebar row's and the page's heading.
    QString title() const;
    // The system symbol of the sidebar badge.
    QString symbol() const;
    // The colour of the sidebar badge (opaque sRGB).
    QColor tint() const;

    // The sidebar's groups, in order; every pane stands in exactly one, in allCases() order.
    struct Group {
        std::optional<QString> name;
        QList<SettingsPane> panes;
        bool operator==(const Group&) const = default;
    };
    static const QList<Group>& groups();

    friend constexpr bool operator==(SettingsPane, SettingsPane) = default;

private:
    Case m_case;
};

size_t qHash(SettingsPane pane, size_t seed = 0) noexcept;

// Free spellings of the raw value mapping.
QString settingsPaneRawValue(SettingsPane pane);
std::optional<SettingsPane> settingsPaneFromRawValue(const QString& name);
