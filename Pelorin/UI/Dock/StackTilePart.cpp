#include "Pelorin/UI/Dock/StackTilePart.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMenu>

namespace {

// Entries wider than this are shortened in the middle, so a long title keeps the menu narrow.
constexpr int widestEntry = 420; // pixels

// Shown literally: "&" is no mnemonic, and control characters would break the line.
QString entryText(const QFontMetrics& metrics, const QString& title)
{
    QString text = title;
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return metrics.elidedText(text, Qt::ElideMiddle, widestEntry)
        .replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

StackTilePart::StackTilePart(QObject* parent) : QObject(parent) {}

StackTilePart::StackTilePart(const DockParts& parts, QObject* parent)
    : QObject(parent), m_parts(parts)
{
}

StackTilePart::~StackTilePart()
{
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
    if (m_menu) {
        m_menu->hide();
        m_menu->deleteLater();
    }
    const QList<MenuRow> rows = menuRows();
    if (rows.isEmpty())
        return;
    auto* menu = new QMenu;
    // Gone once it closes, whichever way; a chosen entry's signal has been delivered by then.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    m_menu = menu;
    const QFontMetrics metrics(menu->font());
    for (const MenuRow& row : rows) {
        QAction* action = menu->addAction(entryText(metrics, row.title));
        if (!row.action) {
            action->setEnabled(false);
            continue;
        }
        connect(action, &QAction::triggered, this, [run = row.action] { run(); });
    }
    menu->popup(QCursor::pos());
}
