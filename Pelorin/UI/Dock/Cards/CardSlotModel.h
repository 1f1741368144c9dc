#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The cards the dock's card slot shows, in the slot's order, one row per card: its kind, its
// identity and the view that draws it. The slot hands over the cards present after every change
// of a source; a card whose identity is new arrives as a new row, a card with the same identity
// keeps its row, and a card no longer present stays as a leaving row until its view has played
// its departure (`remove`). Also where the cards stand beside the dock bar for each dock edge.
// Main thread only.
class CardSlotModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

public:
    struct Card {
        QString kind;
        QString key; // the identity of what the card shows
        QString view;
        bool leaving = false; // gone from its source; it takes no room
        bool operator==(const Card&) const = default;
    };

    enum Role { KindRole = Qt::UserRole + 1, KeyRole, ViewRole, LeavingRole };

    // The gap between the cards and the dock bar, and between two cards.
    static constexpr double barSpacing = 12;
    static constexpr double cardSpacing = 10;
    // How far a card arrives from and leaves toward the dock's edge, and its scale then.
    static constexpr double arrivalOffset = 24;
    static constexpr double departureOffset = 12;
    static constexpr double arrivalScale = 0.6;
    static constexpr double departureScale = 0.85;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Card>& cards() const { return m_cards; }
    // The cards present now, in order.
    void setCards(const QList<Card>& cards);
    // The same from the view: maps with "kind", "key" and "view".
    Q_INVOKABLE void update(const QVariantList& cards);
    // A leaving card has left: its row goes.
    Q_INVOKABLE void remove(const QString& kind, const QString& key);

    // Whether the cards stand before the dock bar in the slot's stack (above a bottom dock, to
    // the left of a right dock) rather than after it (to the right of a left dock).
    Q_INVOKABLE static bool cardsFirst(const QString& position);
    // Whether the cards form a column (a side dock) rather than a row (a bottom dock).
    Q_INVOKABLE static bool inColumn(const QString& position);

private:
    QList<Card> m_cards;
};
