/*
 * Holds what a tile's object needs from the dock and opens its context menu at the pointer, from
 * the rows menuRows() gives. The parts come from the constructor or are replaced by setDock(),
 * which calls partsChanged() before it emits dockChanged().
 */
#include "Pelorin/UI/Dock/StackTilePart.h"

#include "Pelorin/Core/Preferences.h"
#include "Pelorin/UI/Dock/AppButtonMenuModel.h"

#include <QCursor>

StackTilePart::StackTilePart(QObject* parent) : QObject(parent) {}

StackTilePart::StackTilePart(const DockParts& parts, QObject* parent)
    : QObject(parent), m_parts(parts)
{
}

StackTilePart::~StackTilePart()
{
    // The menu is made without a parent, so nothing else would delete it along with this object.
    if (m_menu)
        m_menu->deleteLater();
}

void StackTilePart::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    m_dock = dock;
    m_parts.reset();
    if (dock)
        m_parts.emplace(dock->parts());
    partsChanged();
    Q_EMIT dockChanged();
}

void StackTilePart::popupMenu()
{
    // A menu still open gives way first, even when there turn out to be no rows for a new one.
    if (m_menu) {
        m_menu->dismiss();
        m_menu->deleteLater();
    }
    const QList<MenuRow> rows = menuRows();
    if (rows.isEmpty())
        return;
    auto* menu = new PopupMenu;
    // Gone once it closes, whichever way; a chosen row's work has run by then.
    connect(menu, &PopupMenu::aboutToHide, menu, &QObject::deleteLater);
    m_menu = menu;
    QList<PopupMenuRow> shown;
    for (const MenuRow& row : rows) {
        PopupMenuRow entry;
        entry.title = AppButtonMenuModel::entryText(row.title);
        // A row without an action is shown but can't be chosen.
        entry.enabled = bool(row.action);
        if (row.action) {
            // The menu can outlive this object for a moment; the guard then makes a chosen row do
            // nothing.
            entry.action = [self = QPointer<StackTilePart>(this), run = row.action] {
                if (self)
                    run();
            };
        }
        shown.append(entry);
    }
    menu->setDark(m_parts && m_parts->preferences.themeIsDark());
    menu->setRows(shown);
    menu->popup(QCursor::pos());
}
