#include "Pelorin/UI/SuggestionCardModel.h"

#include "Pelorin/Core/ModeSuggestions.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/UI/AppIconProvider.h"
#include "Pelorin/UI/ColorMix.h"

SuggestionCardModel::SuggestionCardModel(ModeSuggestions& suggestions, Workspace& workspace,
                                         QObject* parent)
    : QObject(parent), m_suggestions(suggestions), m_workspace(workspace)
{
    onSwitch = [&suggestions] { suggestions.accept(); };
    onDismiss = [&suggestions] { suggestions.dismiss(); };
    connect(&suggestions, &ModeSuggestions::suggestionChanged, this, &SuggestionCardModel::changed);
    connect(&suggestions, &ModeSuggestions::isHoveredChanged, this,
            &SuggestionCardModel::hoveredChanged);
}

SuggestionCardModel::~SuggestionCardModel() = default;

bool SuggestionCardModel::isShown() const
{
    return m_suggestions.suggestion().has_value();
}

QString SuggestionCardModel::cardID() const
{
    const auto& suggestion = m_suggestions.suggestion();
    return suggestion ? suggestion->id.toString(QUuid::WithoutBraces) : QString();
}

QString SuggestionCardModel::because() const
{
    const auto& suggestion = m_suggestions.suggestion();
    return suggestion ? suggestion->because : QString();
}

QString SuggestionCardModel::question() const
{
    const auto& suggestion = m_suggestions.suggestion();
    return suggestion ? tr("Switch to %1?").arg(suggestion->mode.name) : QString();
}

QString SuggestionCardModel::modeSymbol() const
{
    const auto& suggestion = m_suggestions.suggestion();
    return suggestion ? suggestion->mode.symbol : QString();
}

QColor SuggestionCardModel::tint() const
{
    const auto& suggestion = m_suggestions.suggestion();
    return suggestion ? suggestion->mode.tint.color() : Tint().color();
}

QColor SuggestionCardModel::switchTop() const
{
    return ColorMix::mix(tint(), Qt::white, 0.12);
}

QString SuggestionCardModel::iconSource() const
{
    const auto& suggestion = m_suggestions.suggestion();
    if (!suggestion || !suggestion->bundleID || !m_workspace.icon(*suggestion->bundleID))
        return QString();
    return AppIconProvider::url(*suggestion->bundleID);
}

bool SuggestionCardModel::hovered() const
{
    return m_suggestions.isHovered();
}

void SuggestionCardModel::setHovered(bool hovered)
{
    m_suggestions.setIsHovered(hovered);
}

void SuggestionCardModel::switchPressed()
{
    if (onSwitch)
        onSwitch();
}

void SuggestionCardModel::notNowPressed()
{
    if (onDismiss)
        onDismiss();
}
