/*
 * Keeps no state: it turns the C++ pane groups into maps for QML and resolves a selection string
 * to a pane that exists.
 */
#include "Pelorin/UI/Settings/SettingsPaneList.h"

#include "Pelorin/UI/Kit/SettingsPane.h"

namespace {

// Both shown and title go through here, so they agree on the pane: an unknown string gives
// general's raw value from one and general's title from the other.
SettingsPane shownPane(const QString& rawValue)
{
    return SettingsPane::fromRawValue(rawValue).value_or(SettingsPane::general);
}

} // namespace

SettingsPaneList::SettingsPaneList(QObject* parent) : QObject(parent) {}

QVariantList SettingsPaneList::groups()
{
    QVariantList list;
    for (const SettingsPane::Group& group : SettingsPane::groups()) {
        QVariantList panes;
        for (SettingsPane pane : group.panes) {
            panes.append(QVariantMap{
                {QStringLiteral("rawValue"), pane.rawValue()},
                {QStringLiteral("title"), pane.title()},
                {QStringLiteral("symbol"), pane.symbol()},
                {QStringLiteral("tint"), pane.tint()},
            });
        }
        // A group without a name gets an empty string, so QML always finds a string under this
        // key.
        list.append(QVariantMap{
            {QStringLiteral("name"), group.name.value_or(QString())},
            {QStringLiteral("panes"), panes},
        });
    }
    return list;
}

QString SettingsPaneList::shown(const QString& rawValue) { return shownPane(rawValue).rawValue(); }

QString SettingsPaneList::title(const QString& rawValue) { return shownPane(rawValue).title(); }
