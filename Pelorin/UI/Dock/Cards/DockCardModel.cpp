/*
 * Moves a card to another dock or item. Old connections go before `attach` adds new ones, and the
 * card is re-read before the change is announced.
 */
#include "Pelorin/UI/Dock/Cards/DockCardModel.h"

#include "Pelorin/UI/Dock/DockViewModel.h"

void DockCardModel::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_dock = dock;
    attach(dock);
    refresh();
    Q_EMIT dockChanged();
}

void DockCardModel::setCardKey(const QString& key)
{
    if (key == m_cardKey)
        return;
    m_cardKey = key;
    refresh();
    Q_EMIT cardKeyChanged();
}
