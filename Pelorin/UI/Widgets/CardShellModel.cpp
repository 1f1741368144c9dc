/*
 * Turns a widget's kind, stored size and context into the card's measures and context menu, and
 * carries out what the menu offers. The setters store a value and emit one shared signal, after
 * which the measures are computed afresh on reading, since none is cached. A popup is filled from
 * rows(), whose actions hold a guarded pointer to the model and run in a later turn of the event
 * loop. An edit then goes either to the place's desktop list or, through a changed local Mode, to
 * the engine.
 */
#include "Pelorin/UI/Widgets/CardShellModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/UI/Dock/AppButtonMenuModel.h"
#include "Pelorin/UI/Widgets/CardMeasures.h"
#include "Pelorin/UI/Windowing/PopoverFocus.h"

#include <QCoreApplication>
#include <QCursor>
#include <QTimer>

#include <algorithm>

namespace {

using Row = CardShellModel::Row;

Row button(const QString& title, std::function<void()> action)
{
    Row row;
    row.title = title;
    row.action = std::move(action);
    return row;
}

// Each action is copied into its entry, because the rows passed in are a temporary that is gone
// once the menu is filled. With qApp as the timer's context the work still runs after the card has
// ended, which is why the actions in rows() test their target first.
QList<PopupMenuRow> menuRows(const QList<Row>& rows)
{
    return PopupMenuRow::from(rows, [](const Row& row, PopupMenuRow& entry) {
        // Later, from the event loop: the edit may end this card and its menu.
        if (row.kind == Row::Kind::button && row.action)
            entry.action = [work = row.action] { QTimer::singleShot(0, qApp, work); };
        entry.title = AppButtonMenuModel::entryText(row.title);
        entry.checked = row.checked;
    });
}

QString capitalized(const QString& name)
{
    return name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1);
}

} // namespace

CardShellModel::CardShellModel(QObject* parent) : QObject(parent) {}

// The menu is created without a parent, so nothing else would delete it along with the model.
// Deletion is deferred in case the menu is still handling an event.
CardShellModel::~CardShellModel()
{
    if (m_menu)
        m_menu->deleteLater();
}

void CardShellModel::setContext(WidgetContext* context)
{
    if (context == m_context)
        return;
    // Without this, a context that was replaced but lives on would keep emitting changes into this
    // card.
    if (m_context)
        disconnect(m_context, nullptr, this, nullptr);
    m_context = context;
    if (context) {
        for (auto signal : {&WidgetContext::cardHeightChanged, &WidgetContext::verticalChanged,
                            &WidgetContext::smallChanged, &WidgetContext::appearanceChanged})
            connect(context, signal, this, &CardShellModel::changed);
    }
    // Also emitted for a null context, as the measures then fall back to fixed values.
    Q_EMIT changed();
}

void CardShellModel::setKind(const QString& kind)
{
    // An unknown name leaves the present kind in place, whereas setSize() turns an unknown size
    // into medium.
    const std::optional<DockWidget> found = DockWidget::fromRawValue(kind);
    if (!found || *found == m_kind)
        return;
    m_kind = *found;
    Q_EMIT changed();
}

void CardShellModel::setSize(const QString& size)
{
    const WidgetSize found = WidgetSize::fromRawValue(size).value_or(WidgetSize::medium);
    if (found == m_size)
        return;
    m_size = found;
    Q_EMIT changed();
}

WidgetSize CardShellModel::layoutSize() const
{
    return m_context ? m_context->layoutSize(m_size) : m_size;
}

double CardShellModel::height() const
{
    return m_context ? m_context->cardHeight() : 96.0;
}

double CardShellModel::width() const
{
    return CardMeasures::width(layoutSize(), height());
}

double CardShellModel::padding() const
{
    return CardMeasures::padding(layoutSize(), height());
}

double CardShellModel::radius() const
{
    return CardMeasures::cornerRadius(m_context ? m_context->appearanceRadius() : 22.0, height());
}

QList<Row> CardShellModel::rows() const
{
    // rows() is const but its actions edit the model, hence the cast. The guarded pointer turns
    // null when the model is deleted, so a late action does nothing.
    const QPointer<CardShellModel> target(const_cast<CardShellModel*>(this));

    QList<Row> rows;
    rows.append(button(QStringLiteral("Show Details"), [target] {
        if (target)
            target->openDetails();
    }));

    Row sizes;
    sizes.kind = Row::Kind::submenu;
    sizes.title = QStringLiteral("Size");
    for (const WidgetSize& size : WidgetSize::allCases()) {
        Row choice = button(capitalized(size.rawValue()), [target, size] {
            if (target)
                target->resize(size);
        });
        // The tick follows the stored size, not layoutSize(), so a card laid out small on a
        // vertical dock still shows the size that was chosen for it.
        choice.checked = size == m_size;
        sizes.children.append(choice);
    }
    rows.append(sizes);

    Row divider;
    divider.kind = Row::Kind::separator;
    rows.append(divider);

    const bool onDesktop = m_context && m_context->onDesktop();
    const QString title = onDesktop
        ? QStringLiteral("Remove from Desktop")
        : QStringLiteral("Remove from ") + (m_context ? m_context->modeName() : QString());
    rows.append(button(title, [target] {
        if (target)
            target->remove();
    }));
    rows.append(button(QStringLiteral("Widget Gallery…"), [target] {
        if (target && target->m_context)
            target->m_context->openGallery();
    }));
    return rows;
}

void CardShellModel::resize(const QString& size)
{
    if (const std::optional<WidgetSize> found = WidgetSize::fromRawValue(size))
        resize(*found);
}

void CardShellModel::resize(WidgetSize size)
{
    if (!m_context || !m_context->place())
        return;
    CardPlace& place = *m_context->place();
    if (m_context->onDesktop()) {
        place.resizeOnDesktop(m_kind, size, m_context->modeID());
        return;
    }
    std::optional<Mode> mode = m_context->mode();
    if (!mode)
        return;
    // Entries are matched by kind alone: the first one of this kind is resized, while remove()
    // takes out every one.
    const auto item = std::find_if(mode->widgets.begin(), mode->widgets.end(),
                                   [this](const WidgetItem& item) { return item.kind == m_kind; });
    if (item == mode->widgets.end())
        return;
    item->size = size;
    // The change was made to a local Mode and takes effect only through this call.
    place.parts().engine.update(*mode);
}

void CardShellModel::remove()
{
    if (!m_context || !m_context->place())
        return;
    CardPlace& place = *m_context->place();
    if (m_context->onDesktop()) {
        place.removeFromDesktop(m_kind, m_context->modeID());
        return;
    }
    std::optional<Mode> mode = m_context->mode();
    if (!mode)
        return;
    mode->widgets.removeIf([this](const WidgetItem& item) { return item.kind == m_kind; });
    place.parts().engine.update(*mode);
}

void CardShellModel::openDetails()
{
    // The lift comes before the signal, so the desktop widgets are already raised when a directly
    // connected handler opens the popover.
    if (m_context && m_context->onDesktop() && m_context->place()) {
        CardPlace& place = *m_context->place();
        const PlatformServices& platform = place.parts().platform;
        PopoverFocus::shared(platform.runningApps, platform.clock).liftDesktop(place);
    }
    Q_EMIT detailsRequested();
}

void CardShellModel::popupMenu()
{
    popupMenu(QCursor::pos());
}

void CardShellModel::popupMenu(const QPoint& at)
{
    if (m_context && m_context->isPreview())
        return;
    // Hiding the old menu may already have asked for its deletion through aboutToHide; a second
    // deleteLater() does no harm.
    if (m_menu) {
        m_menu->dismiss();
        m_menu->deleteLater();
    }
    auto* menu = new PopupMenu;
    // A menu that closes frees itself, and m_menu then becomes null on its own.
    connect(menu, &PopupMenu::aboutToHide, menu, &QObject::deleteLater);
    m_menu = menu;
    menu->setTitle(title());
    menu->setDark(m_context && m_context->systemDark());
    // The rows are a snapshot: a later change of size or context shows only when the menu is
    // opened again.
    menu->setRows(menuRows(rows()));
    menu->popup(at);
}
