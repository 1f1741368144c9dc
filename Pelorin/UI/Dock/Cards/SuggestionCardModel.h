#pragma once

#include "Pelorin/UI/Dock/Cards/DockCardModel.h"

#include "Pelorin/Core/ModeSuggestions.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class DockViewModel;
class Workspace;

// What the suggestion card shows of the suggestion made now, coloured after the suggested mode
// (never the current one), and where its two buttons and the pointer's hover go. In the dock's
// card slot it reads the dock's suggester; a card made for one suggestion (`cardKey`) keeps
// showing it while it leaves, after the suggestion went or was replaced, and reports hovering
// only while its suggestion is the one held. Main thread only.
class SuggestionCardModel : public DockCardModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    // The card's identity: a new suggestion is a new card.
    Q_PROPERTY(QString cardID READ cardID NOTIFY changed)
    Q_PROPERTY(QString because READ because NOTIFY changed)
    Q_PROPERTY(QString question READ question NOTIFY changed)
    Q_PROPERTY(QString modeSymbol READ modeSymbol NOTIFY changed)
    Q_PROPERTY(QColor tint READ tint NOTIFY changed)
    // The top of the "Switch" button's gradient; its bottom is the tint.
    Q_PROPERTY(QColor switchTop READ switchTop NOTIFY changed)
    // The app's icon; empty for a suggestion without an app or an app whose icon isn't found.
    Q_PROPERTY(QString iconSource READ iconSource NOTIFY changed)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)

public:
    // For the card slot: the suggester and the icons come from the dock it is given.
    explicit SuggestionCardModel(QObject* parent = nullptr);
    // The buttons go to `suggestions`' accept and dismiss; icons come from `workspace`.
    SuggestionCardModel(ModeSuggestions& suggestions, Workspace& workspace,
                        QObject* parent = nullptr);
    ~SuggestionCardModel() override;

    bool isShown() const;
    bool wanted() const override { return isShown(); }
    QString wantedKey() const override { return cardID(); }
    QString cardID() const;
    QString because() const;
    QString question() const;
    QString modeSymbol() const;
    QColor tint() const;
    QColor switchTop() const;
    QString iconSource() const;
    bool hovered() const;
    void setHovered(bool hovered);

    // The card's actions.
    std::function<void()> onSwitch;
    std::function<void()> onDismiss;

    // "Switch" and "Not now".
    Q_INVOKABLE void switchPressed();
    Q_INVOKABLE void notNowPressed();

Q_SIGNALS:
    void hoveredChanged();

private:
    // Whether the suggestion held is the one this card shows.
    bool isOwnSuggestion() const;
    void attach(DockViewModel* dock) override;
    // Reads these parts (none: nothing).
    void use(ModeSuggestions* suggestions, Workspace* workspace);
    void refresh() override;

    QPointer<ModeSuggestions> m_suggestions;
    Workspace* m_workspace = nullptr;
    // What the card shows: its suggestion, kept while the card leaves.
    std::optional<ModeSuggestions::Suggestion> m_shown;
};
