/*
 * Holds the chosen pane as raw text and converts it to a SettingsPane on reading; after
 * construction, pane changes go through setPane.
 */
#include "Pelorin/UI/Settings/SettingsSelection.h"

SettingsSelection::SettingsSelection(QObject* parent)
    : QObject(parent), m_pane(SettingsPane(SettingsPane::general).rawValue())
{
}

void SettingsSelection::setPane(const QString& rawValue)
{
    // Unknown text becomes empty before the comparison, so a second unknown name in a row notifies
    // nobody.
    const QString value = SettingsPane::fromRawValue(rawValue) ? rawValue : QString();
    if (value == m_pane)
        return;
    m_pane = value;
    Q_EMIT paneChanged();
}

void SettingsSelection::setWidgetsMode(const QString& modeID)
{
    if (modeID == m_widgetsMode)
        return;
    m_widgetsMode = modeID;
    Q_EMIT widgetsModeChanged();
}

std::optional<SettingsPane> SettingsSelection::selectedPane() const
{
    return SettingsPane::fromRawValue(m_pane);
}

void SettingsSelection::select(std::optional<SettingsPane> pane)
{
    setPane(pane ? pane->rawValue() : QString());
}

SettingsPane SettingsSelection::shownPane() const
{
    return selectedPane().value_or(SettingsPane::general);
}
