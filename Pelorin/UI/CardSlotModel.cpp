#include "Pelorin/UI/CardSlotModel.h"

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
    default:
        return {};
    }
}

QHash<int, QByteArray> CardSlotModel::roleNames() const
{
    return {{KindRole, "kind"}, {KeyRole, "key"}, {ViewRole, "view"}};
}

void CardSlotModel::setCards(const QList<Card>& cards)
{
    const auto same = [](const Card& a, const Card& b) {
        return a.kind == b.kind && a.key == b.key;
    };
    // Cards that went, or whose identity changed, leave first.
    for (int row = int(m_cards.size()) - 1; row >= 0; --row) {
        const bool kept = std::any_of(cards.begin(), cards.end(), [&](const Card& card) {
            return same(card, m_cards.at(row));
        });
        if (!kept) {
            beginRemoveRows({}, row, row);
            m_cards.removeAt(row);
            endRemoveRows();
        }
    }
    // Then the new ones arrive in their places; the order is the slot's, so the kept ones are
    // already in it.
    for (int row = 0; row < cards.size(); ++row) {
        if (row < m_cards.size() && same(m_cards.at(row), cards.at(row)))
            continue;
        beginInsertRows({}, row, row);
        m_cards.insert(row, cards.at(row));
        endInsertRows();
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
    return position != QLatin1String("left");
}

bool CardSlotModel::inColumn(const QString& position)
{
    return position == QLatin1String("left") || position == QLatin1String("right");
}
