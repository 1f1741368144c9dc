#pragma once

#include "Pelorin/Models/WidgetItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The cards of the desktop widgets, one row per card, and where each stands. A card is one
// widget of one mode's desktop list: it keeps its row (and so its view, with an open popover or
// a running animation) for as long as that list holds its kind, whatever else changes. A card
// whose widget went, or whose mode is no longer the current one, stays as a leaving row where it
// stood until its view has faded it out (`forget`).
//
// The cards stand in columns from the chosen top corner of the panel (`container`): each column
// takes cards top to bottom until the next would pass the panel's bottom padding, and the next
// column stands beside it, away from the corner. So the cards stay within the panel, which is the
// part of the screen that docks and panels leave free. Main thread only.
class DesktopWidgetsCards : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the desktop widgets")
    // The size of the panel the cards stand in.
    Q_PROPERTY(QSizeF container READ container WRITE setContainer NOTIFY containerChanged)
    // The cards that stay, with the padding around them, in the panel's coordinates.
    Q_PROPERTY(QRectF stack READ stack NOTIFY stackChanged)

public:
    // Every desktop card is this high; the space between cards and around them.
    static constexpr double cardHeight = 96;
    static constexpr double spacing = 14;
    static constexpr double padding = 24;

    struct Card {
        QString modeID;
        WidgetItem item;
        bool leaving = false;
        // Where it stands in the panel (without the user's offset of the stack).
        QRectF place;

        QString key() const;
    };

    enum Role { KeyRole = Qt::UserRole + 1, KindRole, SizeRole, LeavingRole, PlaceRole };

    explicit DesktopWidgetsCards(QObject* parent = nullptr);
    ~DesktopWidgetsCards() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Card>& cards() const { return m_cards; }
    // Shows `items`, the desktop list of the mode `modeID`, top to bottom from the top-left corner
    // (`left`) or the top-right one.
    void show(const QString& modeID, const QList<WidgetItem>& items, bool left);
    // A leaving card has faded out: its row goes. A card that came back meanwhile stays.
    Q_INVOKABLE void forget(const QString& key);

    QSizeF container() const { return m_container; }
    void setContainer(QSizeF container);
    QRectF stack() const { return m_stack; }

    // Where cards of `sizes` stand, in order, flowing into columns from the top corner of a
    // `container` (top-left when `left`); `stack` receives the padded rectangle around them all.
    // A container without height takes every card into one column.
    static QList<QRectF> flow(const QList<QSizeF>& sizes, QSizeF container, bool left,
                              QRectF* stack = nullptr);

Q_SIGNALS:
    void containerChanged();
    void stackChanged();

private:
    static QSizeF sizeOf(const WidgetItem& item);
    int rowOf(const QString& key) const;
    void setLeaving(int row, bool leaving);
    void layOut();

    QList<Card> m_cards;
    // The keys of the cards that stay, top to bottom.
    QList<QString> m_order;
    bool m_left = false;
    QSizeF m_container;
    QRectF m_stack;
};
