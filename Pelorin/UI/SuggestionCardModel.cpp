#include "Pelorin/UI/SuggestionCardModel.h"

#include "Pelorin/Core/Workspace.h"
#include "Pelorin/UI/AppIconProvider.h"
#include "Pelorin/UI/ColorMix.h"
#include "Pelorin/UI/DockViewModel.h"

SuggestionCardModel::SuggestionCardModel(QObject* parent) : QObject(parent) {}

SuggestionCardModel::SuggestionCardModel(ModeSuggestions& suggestions, Workspace& workspace,
                                         QObject* parent)
    : QObject(parent)
{
    attach(&suggestions, &workspace);
}

SuggestionCardModel::~SuggestionCardModel() = default;

void SuggestionCardModel::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    m_dock = dock;
    if (dock)
        attach(&dock->parts().suggestions, &dock->parts().workspace);
    else
        attach(nullptr, nullptr);
    Q_EMIT dockChanged();
}

void SuggestionCardModel::attach(ModeSuggestions* suggestions, Workspace* workspace)
{
    if (m_suggestions)
        m_suggestions->disconnect(this);
    m_suggestions = suggestions;
    m_workspace = workspace;
    onSwitch = nullptr;
    onDismiss = nullptr;
    if (suggestions) {
        const QPointer<ModeSuggestions> source(suggestions);
        onSwitch = [source] {
            if (source)
                source->accept();
        };
        onDismiss = [source] {
            if (source)
                source->dismiss();
        };
        connect(suggestions, &ModeSuggestions::suggestionChanged, this,
                &SuggestionCardModel::refresh);
        connect(suggestions, &ModeSuggestions::isHoveredChanged, this,
                &SuggestionCardModel::hoveredChanged);
    }
    refresh();
}

void SuggestionCardModel::setCardKey(const QString& key)
{
    if (key == m_cardKey)
        return;
    m_cardKey = key;
    refresh();
}

bool SuggestionCardModel::isOwnSuggestion() const
{
    if (!m_suggestions || !m_suggestions->suggestion())
        return false;
    return m_cardKey.isEmpty()
           || m_suggestions->suggestion()->id.toString(QUuid::WithoutBraces) == m_cardKey;
}

void SuggestionCardModel::refresh()
{
    // A card keeps the last suggestion of its own while it leaves.
    if (isOwnSuggestion())
        m_shown = m_suggestions->suggestion();
    else if (m_cardKey.isEmpty())
        m_shown.reset();
    Q_EMIT changed();
}

bool SuggestionCardModel::isShown() const
{
    return isOwnSuggestion();
}

QString SuggestionCardModel::cardID() const
{
    // The identity of the suggestion held; empty while none is.
    if (!m_suggestions || !m_suggestions->suggestion())
        return QString();
    return m_suggestions->suggestion()->id.toString(QUuid::WithoutBraces);
}

QString SuggestionCardModel::because() const
{
    const std::optional<ModeSuggestions::Suggestion>& suggestion = m_shown;
    return suggestion ? suggestion->because : QString();
}

QString SuggestionCardModel::question() const
{
    const std::optional<ModeSuggestions::Suggestion>& suggestion = m_shown;
    return suggestion ? tr("Switch to %1?").arg(suggestion->mode.name) : QString();
}

QString SuggestionCardModel::modeSymbol() const
{
    const std::optional<ModeSuggestions::Suggestion>& suggestion = m_shown;
    return suggestion ? suggestion->mode.symbol : QString();
}

QColor SuggestionCardModel::tint() const
{
    const std::optional<ModeSuggestions::Suggestion>& suggestion = m_shown;
    return suggestion ? suggestion->mode.tint.color() : Tint().color();
}

QColor SuggestionCardModel::switchTop() const
{
    return ColorMix::mix(tint(), Qt::white, 0.12);
}

QString SuggestionCardModel::iconSource() const
{
    const std::optional<ModeSuggestions::Suggestion>& suggestion = m_shown;
    if (!suggestion || !suggestion->bundleID || !m_workspace || !m_workspace->icon(*suggestion->bundleID))
        return QString();
    return AppIconProvider::url(*suggestion->bundleID);
}

bool SuggestionCardModel::hovered() const
{
    return isOwnSuggestion() && m_suggestions->isHovered();
}

void SuggestionCardModel::setHovered(bool hovered)
{
    if (isOwnSuggestion())
        m_suggestions->setIsHovered(hovered);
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
