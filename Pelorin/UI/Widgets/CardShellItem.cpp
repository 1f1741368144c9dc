#include "Pelorin/UI/Widgets/CardShellItem.h"

#include "Pelorin/UI/Widgets/CardAccessible.h"

#include <QKeyEvent>

CardShellItem::CardShellItem(QQuickItem* parent) : QQuickItem(parent)
{
    CardAccessible::install();
}

void CardShellItem::setHelp(const QString& help)
{
    if (help == m_help)
        return;
    m_help = help;
    Q_EMIT helpChanged();
}

void CardShellItem::setSummary(const QString& summary)
{
    if (summary == m_summary)
        return;
    m_summary = summary;
    Q_EMIT summaryChanged();
}

void CardShellItem::setShellModel(CardShellModel* model)
{
    if (model == m_model)
        return;
    m_model = model;
    Q_EMIT shellModelChanged();
}

bool CardShellItem::isActionable() const
{
    if (!m_model)
        return false;
    const WidgetContext* context = m_model->context();
    return !context || !context->isPreview();
}

void CardShellItem::press()
{
    if (isActionable())
        Q_EMIT activated();
}

void CardShellItem::showDetails()
{
    if (isActionable())
        m_model->openDetails();
}

void CardShellItem::showMenu()
{
    if (!isActionable())
        return;
    // From the keyboard or an assistive tool the pointer may be anywhere: the menu opens at the
    // card's middle.
    m_model->popupMenu(mapToGlobal(QPointF(width() / 2, height() / 2)).toPoint());
}

bool CardShellItem::opensMenu(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    return (event.key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
        || (event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

void CardShellItem::keyPressEvent(QKeyEvent* event)
{
    if (opensMenu(*event) && isActionable()) {
        event->accept();
        showMenu();
        return;
    }
    QQuickItem::keyPressEvent(event);
}
