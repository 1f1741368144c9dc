#pragma once

#include "Pelorin/Platform/Clock.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// The one pending offer to take back an edit made from the dock. An offer goes by itself 6 s after
// it was made, but never while the pointer rests on its card; leaving the card gives it a fresh
// 6 s. Main thread only.
class DockUndo final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<Offer> offer READ offer WRITE setOffer NOTIFY offerChanged)
    Q_PROPERTY(bool isHovered READ isHovered WRITE setIsHovered NOTIFY isHoveredChanged)

public:
    struct Offer {
        QUuid id;     // its identity: offers are equal when their ids are
        QString text; // shown as it is
        QColor color;
        bool operator==(const Offer& other) const { return id == other.id; }
    };

    static constexpr double hideDelay = 6.0;

    explicit DockUndo(Clock& clock, QObject* parent = nullptr);
    ~DockUndo() override;

    const std::optional<Offer>& offer() const { return m_offer; }
    // Observers are told only when the offer's identity changes.
    void setOffer(const std::optional<Offer>& offer);

    bool isHovered() const { return m_isHovered; }
    // Entering the card holds the offer; leaving it starts a fresh wait.
    void setIsHovered(bool hovered);

    // Reverts the edit of the current offer.
    std::function<void()> undo;

    // Shows a new offer for `text`, replacing any earlier one and its undo action, and starts
    // the wait.
    void show(const QString& text, const QColor& color, std::function<void()> undo);
    // Restarts the wait, when an offer is shown.
    void scheduleHide();
    // Takes the offer away at once.
    void dismiss();

Q_SIGNALS:
    void offerChanged();
    void isHoveredChanged();

private:
    Clock& m_clock;
    std::optional<Offer> m_offer;
    bool m_isHovered = false;
    Clock::Handle m_hideTask;
};
