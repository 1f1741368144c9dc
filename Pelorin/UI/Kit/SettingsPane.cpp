/*
 * Answers what a settings pane is called, drawn with and grouped under, from a constant table
 * indexed by the pane's enum value. The accessors fetch their row through `info` and convert one
 * column of it; the way back from a raw value walks `allCases()` and compares. The table, the case
 * list and the groups are function statics, built on first use and shared from then on.
 */
#include "Pelorin/UI/Kit/SettingsPane.h"

#include <QHashFunctions>

namespace {

struct PaneInfo {
    const char* rawValue;
    const char* title;
    const char* symbol;
    QColor tint;
};

// The standard grey of the toolkit's palette in both appearances.
QColor systemGrey() { return QColor::fromRgbF(0.557f, 0.557f, 0.576f); }

const PaneInfo& info(SettingsPane::Case value)
{
    // The rows have to stand in the order of `Case`, since the value is the index: `widgets` is 3
    // and takes the fourth row. A case added mid-enum needs its row at the same place.
    static const PaneInfo table[] = {
        {"general", "General", "gearshape.fill", systemGrey()},
        {"dock", "Dock", "dock.rectangle", QColor::fromRgbF(0.24f, 0.52f, 0.98f)},
        {"appearance", "Appearance", "paintpalette.fill", QColor::fromRgbF(1.0f, 0.36f, 0.62f)},
        {"widgets", "Widgets", "square.grid.2x2.fill", QColor::fromRgbF(1.0f, 0.58f, 0.16f)},
        {"modes", "Modes", "circle.grid.cross.fill", QColor::fromRgbF(0.6f, 0.42f, 0.95f)},
        {"accounts", "Timer & Accounts", "key.fill", QColor::fromRgbF(0.98f, 0.72f, 0.1f)},
        {"permissions", "Permissions", "hand.raised.fill", QColor::fromRgbF(0.2f, 0.75f, 0.38f)},
        {"about", "About", "info.circle.fill", systemGrey()},
    };
    return table[value];
}

} // namespace

QString SettingsPane::rawValue() const { return QString::fromLatin1(info(m_case).rawValue); }

std::optional<SettingsPane> SettingsPane::fromRawValue(const QString& name)
{
    for (SettingsPane pane : allCases()) {
        if (pane.rawValue() == name)
            return pane;
    }
    return std::nullopt;
}

const QList<SettingsPane>& SettingsPane::allCases()
{
    // `fromRawValue` finds only the panes listed here, so a new case must be added to this list
    // too.
    static const QList<SettingsPane> cases = {general, dock, appearance, widgets,
                                              modes, accounts, permissions, about};
    return cases;
}

QString SettingsPane::title() const { return QString::fromUtf8(info(m_case).title); }

QString SettingsPane::symbol() const { return QString::fromLatin1(info(m_case).symbol); }

QColor SettingsPane::tint() const { return info(m_case).tint; }

const QList<SettingsPane::Group>& SettingsPane::groups()
{
    // The first group has no name, which is distinct from an empty one.
    static const QList<Group> list = {
        {std::nullopt, {general}},
        {QStringLiteral("Dock"), {dock, appearance, widgets}},
        {QStringLiteral("Work"), {modes, accounts}},
        {QStringLiteral("More"), {permissions, about}},
    };
    return list;
}

size_t qHash(SettingsPane pane, size_t seed) noexcept
{
    return ::qHash(static_cast<int>(pane.value()), seed);
}

QString settingsPaneRawValue(SettingsPane pane) { return pane.rawValue(); }

std::optional<SettingsPane> settingsPaneFromRawValue(const QString& name)
{
    return SettingsPane::fromRawValue(name);
}
