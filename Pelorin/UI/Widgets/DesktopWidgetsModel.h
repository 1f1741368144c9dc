#pragma once

#include "Pelorin/UI/Kit/CardPlace.h"
#include "Pelorin/UI/Widgets/DesktopWidgetsCards.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class DesktopWidgets;

// What the desktop widgets view shows and does: the current mode's desktop widgets, in columns
// from the chosen top corner of the panel and moved by the user's drag, kept inside the panel. It
// is the place of the desktop cards: they read and act on the parts it is given.
class DesktopWidgetsModel final : public CardPlace {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    // The current mode's id: the cards stand in its desktop list.
    Q_PROPERTY(QString modeID READ modeID NOTIFY modeIDChanged)
    // The current mode's desktop cards and where they stand, with those still fading out.
    Q_PROPERTY(DesktopWidgetsCards* cards READ cards CONSTANT)
    // The stack stands in the top-left corner; otherwise in the top-right one.
    Q_PROPERTY(bool left READ left NOTIFY leftChanged)
    // The stored offset of the stack from its corner: x to the right, y downwards.
    Q_PROPERTY(QPointF offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)

public:
    // How far a press must move to drag the stack.
    static constexpr double dragThreshold = 6;
    Q_PROPERTY(double cardHeight READ cardHeightValue CONSTANT)
    Q_PROPERTY(double dragThreshold READ dragThresholdValue CONSTANT)

    explicit DesktopWidgetsModel(const DockParts& parts, QObject* parent = nullptr);
    ~DesktopWidgetsModel() override;

    const DockParts& parts() const override { return m_parts; }
    // The menu of a desktop card acts on its mode's desktop list.
    void resizeOnDesktop(DockWidget kind, WidgetSize size, const QString& modeID) override;
    void removeFromDesktop(DockWidget kind, const QString& modeID) override;
    // A card's details opened here: the panel is told to stand above the windows, and back.
    void liftDesktop() override;
    // Windows beside a desktop card keep to the work area of its display: they never cover a
    // dock's strip.
    QRectF popupArea(const QQuickItem& card) const override;
    void restDesktop() override;
    std::function<void(bool lifted)> onLift;

    QString modeID() const;
    DesktopWidgetsCards* cards() { return &m_cards; }
    bool left() const;
    QPointF offset() const;
    bool reduceMotion() const;

    // `offset` kept inside the panel: the stack moves only away from its corner, and no further
    // than the room the panel (`container`) leaves beside the padded stack (`stack`).
    Q_INVOKABLE QPointF clamped(QPointF offset, QSizeF container, QSizeF stack) const;
    // A drag of the stack ended after moving it by `translation`: the clamped new place is stored.
    Q_INVOKABLE void endDrag(QPointF translation, QSizeF container, QSizeF stack);

    double cardHeightValue() const { return DesktopWidgetsCards::cardHeight; }
    double dragThresholdValue() const { return dragThreshold; }

Q_SIGNALS:
    void modeIDChanged();
    void leftChanged();
    void offsetChanged();
    void reduceMotionChanged();

private:
    DesktopWidgets& store() const;
    // Hands the current mode's list to the cards.
    void showCards();

    DockParts m_parts;
    DesktopWidgetsCards m_cards;
};
