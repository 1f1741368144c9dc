/*
 * Keeps the list model of desktop cards in step with a mode's widget list and works out where each
 * card stands. show() marks the cards that went as leaving, adds or revives the others and records
 * their order; layOut() then places them through flow(), as it does again when the container
 * changes. A leaving row stays in the model, outside the order, until forget() removes it. Views
 * learn of changes through the model's row and data signals, sent only for what really changed.
 */
#include "Pelorin/UI/Widgets/DesktopWidgetsCards.h"

#include "Pelorin/UI/Widgets/CardMeasures.h"

#include <algorithm>
#include <limits>

QString DesktopWidgetsCards::Card::key() const
{
    // The size is not part of the key, so a resized card is still the same card and keeps its row.
    return modeID + QLatin1Char('/') + item.kind.rawValue();
}

DesktopWidgetsCards::DesktopWidgetsCards(QObject* parent) : QAbstractListModel(parent) {}

DesktopWidgetsCards::~DesktopWidgetsCards() = default;

int DesktopWidgetsCards::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a card, and cards have no children.
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant DesktopWidgetsCards::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_cards.size())
        return {};
    const Card& card = m_cards.at(index.row());
    switch (role) {
    case KeyRole:
        return card.key();
    case KindRole:
        return card.item.kind.rawValue();
    case SizeRole:
        return card.item.size.rawValue();
    case LeavingRole:
        return card.leaving;
    case PlaceRole:
        return card.place;
    default:
        return {};
    }
}

QHash<int, QByteArray> DesktopWidgetsCards::roleNames() const
{
    return {{KeyRole, "key"},
            {KindRole, "kind"},
            {SizeRole, "size"},
            {LeavingRole, "leaving"},
            {PlaceRole, "place"}};
}

int DesktopWidgetsCards::rowOf(const QString& key) const
{
    for (int row = 0; row < m_cards.size(); ++row) {
        if (m_cards.at(row).key() == key)
            return row;
    }
    // show() adds a row only when this finds none, so a key stands in at most one row.
    return -1;
}

QSizeF DesktopWidgetsCards::sizeOf(const WidgetItem& item)
{
    return {CardMeasures::width(item.size, cardHeight), cardHeight};
}

void DesktopWidgetsCards::setLeaving(int row, bool leaving)
{
    if (m_cards.at(row).leaving == leaving)
        return;
    m_cards[row].leaving = leaving;
    Q_EMIT dataChanged(index(row), index(row), {LeavingRole});
}

void DesktopWidgetsCards::show(const QString& modeID, const QList<WidgetItem>& items, bool left)
{
    // Cards of another mode, and cards whose widget went, start leaving where they stand.
    for (int row = 0; row < m_cards.size(); ++row) {
        const Card& card = m_cards.at(row);
        const bool kept = card.modeID == modeID
            && std::any_of(items.cbegin(), items.cend(),
                           [&](const WidgetItem& item) { return item.kind == card.item.kind; });
        if (!kept)
            setLeaving(row, true);
    }
    // A kind listed twice is shown once, at its first position and size; a second one would have
    // the same key and so claim the same row.
    QList<Card> shown;
    QList<QSizeF> sizes;
    for (const WidgetItem& item : items) {
        const Card card{modeID, item, false, {}};
        if (std::none_of(shown.cbegin(), shown.cend(),
                         [&](const Card& other) { return other.item.kind == item.kind; })) {
            shown.append(card);
            sizes.append(sizeOf(item));
        }
    }
    // A new card arrives where it stands: its view starts there.
    const QList<QRectF> places = flow(sizes, m_container, left);
    // Only this order follows the list. Rows stay in the order they were added, so reordering
    // widgets changes places and moves no row.
    m_order.clear();
    for (int i = 0; i < shown.size(); ++i) {
        const WidgetItem& item = shown.at(i).item;
        const QString key = shown.at(i).key();
        m_order.append(key);
        const int row = rowOf(key);
        if (row < 0) {
            const int end = int(m_cards.size());
            beginInsertRows({}, end, end);
            m_cards.append(shown.at(i));
            // The place is set before the insertion ends, because a view may read the new row as
            // soon as it is announced.
            m_cards.last().place = places.at(i);
            endInsertRows();
            continue;
        }
        // Kept, or back before it had faded out: the same card, at its new size.
        setLeaving(row, false);
        if (m_cards.at(row).item.size != item.size) {
            m_cards[row].item.size = item.size;
            Q_EMIT dataChanged(index(row), index(row), {SizeRole});
        }
    }
    // layOut() reads the corner from the member, so it has to be stored first.
    m_left = left;
    layOut();
}

void DesktopWidgetsCards::forget(const QString& key)
{
    const int row = rowOf(key);
    // A fade can end after show() has revived the card; it is no longer leaving then, and the call
    // does nothing.
    if (row < 0 || !m_cards.at(row).leaving)
        return;
    beginRemoveRows({}, row, row);
    m_cards.removeAt(row);
    endRemoveRows();
}

void DesktopWidgetsCards::setContainer(QSizeF container)
{
    if (container == m_container)
        return;
    m_container = container;
    Q_EMIT containerChanged();
    layOut();
}

void DesktopWidgetsCards::layOut()
{
    QList<QSizeF> sizes;
    QList<int> rows;
    for (const QString& key : std::as_const(m_order)) {
        // A row is found for each key here: the order holds only cards that stay, and forget()
        // removes only leaving ones.
        const int row = rowOf(key);
        rows.append(row);
        sizes.append(sizeOf(m_cards.at(row).item));
    }
    QRectF stack;
    const QList<QRectF> places = flow(sizes, m_container, m_left, &stack);
    // Leaving cards keep the place they had.
    for (int i = 0; i < rows.size(); ++i) {
        const int row = rows.at(i);
        if (m_cards.at(row).place == places.at(i))
            continue;
        m_cards[row].place = places.at(i);
        Q_EMIT dataChanged(index(row), index(row), {PlaceRole});
    }
    if (stack != m_stack) {
        m_stack = stack;
        Q_EMIT stackChanged();
    }
}

QList<QRectF> DesktopWidgetsCards::flow(const QList<QSizeF>& sizes, QSizeF container, bool left,
                                        QRectF* stack)
{
    // Without a height yet, no card can pass the bottom, so no column breaks.
    const double bottom = container.height() > 0 ? container.height() - padding
                                                 : std::numeric_limits<double>::infinity();
    QList<QRectF> places;
    // From the corner: how far the current column stands in, how wide it is, where its next card
    // goes; and how far down the longest column reaches.
    double across = 0;
    double columnWidth = 0;
    double y = padding;
    double lowest = padding;
    for (const QSizeF& size : sizes) {
        // The first card of a column is placed even if it is too tall; a new column would not help
        // it. In a container 300 high the bottom is 276: cards 96 high start at 24 and 134, and a
        // third at 244 would end at 340, so it opens a new column at 24.
        if (y > padding && y + size.height() > bottom) {
            across += columnWidth + spacing;
            columnWidth = 0;
            y = padding;
        }
        // From the right the sum is mirrored and takes off the card's own width, so cards of
        // different widths line up on their right edges.
        const double x =
            left ? padding + across : container.width() - padding - across - size.width();
        places.append(QRectF(QPointF(x, y), size));
        columnWidth = std::max(columnWidth, size.width());
        lowest = std::max(lowest, y + size.height());
        y += size.height() + spacing;
    }
    // Without cards the stack is an empty rectangle, not one made of padding alone.
    if (stack && sizes.isEmpty()) {
        *stack = QRectF();
    } else if (stack) {
        // Two cards 200 wide and 96 high in one column reach down to 230, so with padding the
        // stack is 248 by 254.
        const QSizeF padded(2 * padding + across + columnWidth, lowest + padding);
        *stack = QRectF(QPointF(left ? 0 : container.width() - padded.width(), 0), padded);
    }
    return places;
}
