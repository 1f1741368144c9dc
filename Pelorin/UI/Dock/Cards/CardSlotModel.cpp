/*
 * Keeps one row per card and turns each new list of present cards into the smallest steps a view
 * can follow: a row inserted, marked as leaving, or taken back. A card is known by its kind and
 * key together, so a new key of the same kind is another card, and both can have a row for a
 * while. setCards() never removes a row; remove() does so once the departure is over.
 */
#include "Pelorin/UI/Dock/Cards/CardSlotModel.h"

#include <algorithm>

int CardSlotModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant CardSlotModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_cards.size())
        return {};
    const Card& card = m_cards.at(index.row());
    switch (role) {
    case KindRole:
        return card.kind;
    case KeyRole:
        return card.key;
    case ViewRole:
        return card.view;
    case LeavingRole:
        return card.leaving;
    default:
        return {};
    }
}

QHash<int, QByteArray> CardSlotModel::roleNames() const
{
    return {{KindRole, "kind"}, {KeyRole, "key"}, {ViewRole, "view"}, {LeavingRole, "leaving"}};
}

void CardSlotModel::setCards(const QList<Card>& cards)
{
    const auto same = [](const Card& a, const Card& b) {
        return a.kind == b.kind && a.key == b.key;
    };
    // Finds leaving rows too, so a card that returns in time gets its old row back instead of a
    // second one.
    const auto find = [&](const Card& card) {
        for (int row = 0; row < m_cards.size(); ++row) {
            if (same(m_cards.at(row), card))
                return row;
        }
        return -1;
    };
    // Cards that went, or whose identity changed, start leaving where they stand.
    for (int row = 0; row < m_cards.size(); ++row) {
        Card& card = m_cards[row];
        const bool kept = std::any_of(cards.begin(), cards.end(),
                                      [&](const Card& other) { return same(card, other); });
        if (!kept && !card.leaving) {
            card.leaving = true;
            Q_EMIT dataChanged(index(row), index(row), {LeavingRole});
        }
    }
    // The new ones arrive after the card before them in the slot's order.
    int after = -1;
    for (const Card& card : cards) {
        int row = find(card);
        if (row < 0) {
            // With rows recap and ping, the list recap, held, ping puts held in row 1 and then
            // finds ping in row 2. When a lone ping changes its key, the new one goes in at row 0
            // and the leaving one moves to row 1.
            row = after + 1;
            beginInsertRows({}, row, row);
            m_cards.insert(row, Card{card.kind, card.key, card.view, false});
            endInsertRows();
        } else if (m_cards.at(row).leaving) {
            // Back before it had left.
            m_cards[row].leaving = false;
            Q_EMIT dataChanged(index(row), index(row), {LeavingRole});
        }
        after = row;
    }
}

void CardSlotModel::remove(const QString& kind, const QString& key)
{
    for (int row = 0; row < m_cards.size(); ++row) {
        const Card& card = m_cards.at(row);
        // A row that is no longer leaving is passed over, so a late call cannot take away a card
        // that came back.
        if (card.kind == kind && card.key == key && card.leaving) {
            beginRemoveRows({}, row, row);
            m_cards.removeAt(row);
            endRemoveRows();
            return;
        }
    }
}

void CardSlotModel::update(const QVariantList& cards)
{
    QList<Card> list;
    for (const QVariant& entry : cards) {
        const QVariantMap map = entry.toMap();
        list.append({map.value(QStringLiteral("kind")).toString(),
                     map.value(QStringLiteral("key")).toString(),
                     map.value(QStringLiteral("view")).toString()});
    }
    setCards(list);
}

bool CardSlotModel::cardsFirst(const QString& position)
{
    // Any other position, the empty one included, counts as cards first.
    return position != QLatin1String("left");
}

bool CardSlotModel::inColumn(const QString& position)
{
    return position == QLatin1String("left") || position == QLatin1String("right");
}
