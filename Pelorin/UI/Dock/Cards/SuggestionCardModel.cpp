/*
 * Presents a suggested mode as a question with two buttons. Both attach and the constructor with a
 * suggester go through use, which wires the buttons and signals; refresh then copies the held
 * suggestion into m_shown, from which the texts, colours and icon come. Hovering is not stored
 * here but read from and written to the suggester, and only while the held suggestion is this
 * card's.
 */
#include "Pelorin/UI/Dock/Cards/SuggestionCardModel.h"

#include "Pelorin/Core/Workspace.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Kit/ColorMix.h"
#include "Pelorin/UI/Dock/DockViewModel.h"

SuggestionCardModel::SuggestionCardModel(QObject* parent) : DockCardModel(parent) {}

SuggestionCardModel::SuggestionCardModel(ModeSuggestions& suggestions, Workspace& workspace,
                                         QObject* parent)
    : DockCardModel(parent)
{
    use(&suggestions, &workspace);
    // use only subscribes to later changes, so a suggestion already held has to be read here.
    refresh();
}

SuggestionCardModel::~SuggestionCardModel() = default;

void SuggestionCardModel::attach(DockViewModel* dock)
{
    if (dock)
        use(&dock->parts().suggestions, &dock->parts().workspace);
    else
        use(nullptr, nullptr);
}

void SuggestionCardModel::use(ModeSuggestions* suggestions, Workspace* workspace)
{
    m_suggestions = suggestions;
    m_workspace = workspace;
    // Both actions are replaced on each call, so an owner's own onSwitch or onDismiss has to be
    // set after it. The ones made here hold a guarded pointer, so a press after the suggester is
    // destroyed does nothing.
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
        keep(connect(suggestions, &ModeSuggestions::suggestionChanged, this,
                     &SuggestionCardModel::refresh));
        keep(connect(suggestions, &ModeSuggestions::isHoveredChanged, this,
                     &SuggestionCardModel::hoveredChanged));
    }
}

// refresh, hovered and setHovered dereference m_suggestions without a check of their own, relying
// on false here when there is no suggester.
bool SuggestionCardModel::isOwnSuggestion() const
{
    if (!m_suggestions || !m_suggestions->suggestion())
        return false;
    return cardKey().isEmpty()
        || m_suggestions->suggestion()->id.toString(QUuid::WithoutBraces) == cardKey();
}

void SuggestionCardModel::refresh()
{
    // A card keeps the last suggestion of its own while it leaves.
    if (isOwnSuggestion())
        m_shown = m_suggestions->suggestion();
    else if (cardKey().isEmpty())
        m_shown.reset();
    Q_EMIT changed();
}

bool SuggestionCardModel::isShown() const
{
    return isOwnSuggestion();
}

// Read from the suggester and not from m_shown, so on a leaving card it can already name the next
// suggestion.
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
    // The order matters: the suggestion, its app and the workspace may each be missing, and the
    // icon lookup at the end uses all three.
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
    // The action is empty when the model has no suggester, and calling an empty std::function
    // throws.
    if (onSwitch)
        onSwitch();
}

void SuggestionCardModel::notNowPressed()
{
    if (onDismiss)
        onDismiss();
}
