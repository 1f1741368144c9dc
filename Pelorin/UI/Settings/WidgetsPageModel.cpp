#include "Pelorin/UI/Settings/WidgetsPageModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Widgets/DesktopWidgets.h"
#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/UI/Kit/CardPlace.h"
#include "Pelorin/UI/Settings/SettingsSelection.h"

#include <algorithm>
#include <cmath>

namespace {

const WidgetItem* firstOf(const QList<WidgetItem>& items, DockWidget kind)
{
    for (const WidgetItem& item : items) {
        if (item.kind == kind)
            return &item;
    }
    return nullptr;
}

} // namespace

WidgetsPageModel::WidgetsPageModel(QObject* parent) : QObject(parent) {}

WidgetsPageModel::~WidgetsPageModel()
{
    // A page taken down without leaving the screen first still lets the feeds rest.
    setShown(false);
}

void WidgetsPageModel::setController(QObject* controller)
{
    if (controller == m_controller)
        return;
    const bool wasShown = m_shown;
    setShown(false);
    for (QObject* watched : std::initializer_list<QObject*>{m_selection, m_engine, m_preferences})
        if (watched)
            watched->disconnect(this);
    if (DesktopWidgets* lists = desktop())
        lists->disconnect(this);

    m_controller = controller;
    m_place = controller
        ? qobject_cast<CardPlace*>(controller->property("galleryPlace").value<QObject*>())
        : nullptr;
    m_selection = controller ? qobject_cast<SettingsSelection*>(
                      controller->property("settingsSelection").value<QObject*>())
                             : nullptr;
    m_engine = m_place ? &m_place->parts().engine : nullptr;
    m_preferences = m_place ? &m_place->parts().preferences : nullptr;
    m_widgets = m_place ? &m_place->parts().widgets : nullptr;

    if (m_selection)
        connect(m_selection, &SettingsSelection::widgetsModeChanged, this,
                &WidgetsPageModel::changed);
    if (m_engine) {
        connect(m_engine, &ModeEngine::modesChanged, this, &WidgetsPageModel::changed);
        connect(m_engine, &ModeEngine::currentChanged, this, &WidgetsPageModel::changed);
    }
    if (DesktopWidgets* lists = desktop())
        connect(lists, &DesktopWidgets::itemsChanged, this, &WidgetsPageModel::changed);
    if (m_preferences) {
        connect(m_preferences, &Preferences::dockSizeChanged, this, &WidgetsPageModel::lookChanged);
        connect(m_preferences, &Preferences::editedAppearanceChanged, this,
                &WidgetsPageModel::lookChanged);
    }
    Q_EMIT controllerChanged();
    Q_EMIT changed();
    Q_EMIT lookChanged();
    setShown(wasShown);
}

CardPlace* WidgetsPageModel::place() const
{
    return m_place;
}

DesktopWidgets* WidgetsPageModel::desktop() const
{
    return m_widgets ? &m_widgets->desktop() : nullptr;
}

void WidgetsPageModel::setSearch(const QString& text)
{
    if (text == m_search)
        return;
    const bool sameSections = filtered(text) == filtered(m_search);
    m_search = text;
    Q_EMIT searchChanged();
    if (!sameSections)
        Q_EMIT sectionsChanged();
}

std::optional<Mode> WidgetsPageModel::mode() const
{
    if (!m_engine)
        return std::nullopt;
    if (m_selection && !m_selection->widgetsMode().isEmpty()) {
        if (std::optional<Mode> chosen = m_engine->modeWithID(m_selection->widgetsMode()))
            return chosen;
    }
    return m_engine->current();
}

QString WidgetsPageModel::modeID() const
{
    const std::optional<Mode> edited = mode();
    return edited ? edited->id : QString();
}

QString WidgetsPageModel::modeName() const
{
    const std::optional<Mode> edited = mode();
    return edited ? edited->name : QString();
}

QString WidgetsPageModel::modeSymbol() const
{
    const std::optional<Mode> edited = mode();
    return edited ? edited->symbol : QString();
}

QColor WidgetsPageModel::modeColor() const
{
    const std::optional<Mode> edited = mode();
    return edited ? edited->tint.color() : Tint().color();
}

QVariantList WidgetsPageModel::modes() const
{
    QVariantList list;
    if (!m_engine)
        return list;
    for (const Mode& each : m_engine->modes())
        list.append(QVariantMap{{QStringLiteral("id"), each.id},
                                {QStringLiteral("name"), each.name},
                                {QStringLiteral("symbol"), each.symbol}});
    return list;
}

int WidgetsPageModel::modeIndex() const
{
    if (!m_engine)
        return -1;
    const QString id = modeID();
    const QList<Mode>& all = m_engine->modes();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).id == id)
            return int(i);
    }
    return -1;
}

bool WidgetsPageModel::passes(DockWidget kind, const QString& search)
{
    return search.isEmpty() || kind.title().contains(search, Qt::CaseInsensitive)
        || kind.detail().contains(search, Qt::CaseInsensitive);
}

QList<QPair<DockWidget::Category, QList<DockWidget>>>
WidgetsPageModel::filtered(const QString& search)
{
    // A kind whose name holds the search comes before those that hold it only in their
    // description, in each section and among the sections.
    const bool ranked = !search.trimmed().isEmpty();
    const auto byName = [&search](DockWidget kind) {
        return kind.title().contains(search, Qt::CaseInsensitive);
    };
    QList<QPair<DockWidget::Category, QList<DockWidget>>> result;
    for (DockWidget::Category category : DockWidget::allCategories()) {
        QList<DockWidget> kinds;
        for (DockWidget kind : DockWidget::kinds(category)) {
            if (passes(kind, search))
                kinds.append(kind);
        }
        if (ranked)
            std::stable_partition(kinds.begin(), kinds.end(), byName);
        if (!kinds.isEmpty())
            result.append({category, kinds});
    }
    if (ranked)
        std::stable_partition(result.begin(), result.end(), [&byName](const auto& section) {
            return byName(section.second.first());
        });
    return result;
}

QVariantList WidgetsPageModel::sections() const
{
    QVariantList list;
    for (const auto& [category, kinds] : filtered(m_search)) {
        QVariantList items;
        for (DockWidget kind : kinds)
            items.append(QVariantMap{{QStringLiteral("kind"), kind.rawValue()},
                                     {QStringLiteral("title"), kind.title()},
                                     {QStringLiteral("symbol"), kind.symbol()},
                                     {QStringLiteral("detail"), kind.detail()},
                                     {QStringLiteral("accent"), kind.accent()}});
        list.append(QVariantMap{{QStringLiteral("title"), DockWidget::rawValue(category)},
                                {QStringLiteral("kinds"), items}});
    }
    return list;
}

WidgetSize WidgetsPageModel::sizeOf(DockWidget kind) const
{
    if (const std::optional<Mode> edited = mode()) {
        if (const WidgetItem* docked = firstOf(edited->widgets, kind))
            return docked->size;
        if (const DesktopWidgets* lists = desktop()) {
            if (const WidgetItem* pinned = firstOf(lists->items().value(edited->id), kind))
                return pinned->size;
        }
    }
    return m_sizes.value(kind, WidgetSize::medium);
}

bool WidgetsPageModel::isDocked(DockWidget kind) const
{
    const std::optional<Mode> edited = mode();
    return edited && firstOf(edited->widgets, kind);
}

bool WidgetsPageModel::isOnDesktop(DockWidget kind) const
{
    const std::optional<Mode> edited = mode();
    const DesktopWidgets* lists = desktop();
    return edited && lists && lists->contains(kind, edited->id);
}

QVariantMap WidgetsPageModel::states() const
{
    QVariantMap map;
    for (DockWidget kind : DockWidget::allCases())
        map.insert(kind.rawValue(),
                   QVariantMap{{QStringLiteral("size"), sizeOf(kind).rawValue()},
                               {QStringLiteral("docked"), isDocked(kind)},
                               {QStringLiteral("onDesktop"), isOnDesktop(kind)}});
    return map;
}

int WidgetsPageModel::previewCardHeight(Preferences::DockSize size, bool tallWidgets)
{
    // The dock's icon size for each dock size; a card is a little taller than an icon, and a
    // tall card half as tall again.
    double icon = 44;
    switch (size) {
    case Preferences::DockSize::small:
        icon = 36;
        break;
    case Preferences::DockSize::medium:
        icon = 44;
        break;
    case Preferences::DockSize::large:
        icon = 56;
        break;
    }
    return int(tallWidgets ? std::round(1.55 * icon) : icon + 7);
}

int WidgetsPageModel::previewCardHeight() const
{
    if (!m_preferences)
        return previewCardHeight(Preferences::DockSize::medium, true);
    return previewCardHeight(m_preferences->dockSize(),
                             m_preferences->editedAppearance().tallWidgets);
}

bool WidgetsPageModel::previewDark() const
{
    return m_preferences
        && m_preferences->editedAppearance().contrast == DockAppearance::Contrast::dark;
}

QStringList WidgetsPageModel::sizeTitles()
{
    return {tr("Small"), tr("Medium"), tr("Large")};
}

void WidgetsPageModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (m_widgets)
        m_widgets->setIsGalleryOpen(shown);
    Q_EMIT shownChanged();
}

QString WidgetsPageModel::dockHelp(const QString& modeName, bool present)
{
    return present ? tr("Remove from %1's dock").arg(modeName)
                   : tr("Add to %1's dock").arg(modeName);
}

QString WidgetsPageModel::desktopHelp(const QString& modeName, bool present)
{
    return present ? tr("Remove from %1's desktop").arg(modeName)
                   : tr("Show on the desktop in %1").arg(modeName);
}

void WidgetsPageModel::chooseMode(const QString& modeID)
{
    if (m_selection)
        m_selection->setWidgetsMode(modeID);
}

void WidgetsPageModel::write(const Mode& edited)
{
    // Nothing is saved when the edit leaves the stored mode as it is.
    const std::optional<Mode> stored = mode();
    if (m_engine && stored && stored->id == edited.id && *stored != edited)
        m_engine->update(edited);
}

void WidgetsPageModel::toggleDock(const QString& kind)
{
    const std::optional<DockWidget> widget = DockWidget::fromRawValue(kind);
    std::optional<Mode> edited = mode();
    if (!widget || !edited)
        return;
    if (firstOf(edited->widgets, *widget)) {
        edited->widgets.removeIf([&](const WidgetItem& item) { return item.kind == *widget; });
    } else {
        edited->widgets.append(WidgetItem{*widget, sizeOf(*widget)});
    }
    write(*edited);
}

void WidgetsPageModel::toggleDesktop(const QString& kind)
{
    const std::optional<DockWidget> widget = DockWidget::fromRawValue(kind);
    const std::optional<Mode> edited = mode();
    DesktopWidgets* lists = desktop();
    if (!widget || !edited || !lists)
        return;
    if (lists->contains(*widget, edited->id))
        lists->remove(*widget, edited->id);
    else
        lists->add(WidgetItem{*widget, sizeOf(*widget)}, edited->id);
}

void WidgetsPageModel::setSize(const QString& kind, const QString& size)
{
    const std::optional<DockWidget> widget = DockWidget::fromRawValue(kind);
    const std::optional<WidgetSize> picked = WidgetSize::fromRawValue(size);
    if (!widget || !picked)
        return;
    const bool keptBefore =
        m_sizes.value(*widget, WidgetSize::medium) == *picked && m_sizes.contains(*widget);
    m_sizes.insert(*widget, *picked);

    std::optional<Mode> edited = mode();
    if (edited) {
        for (WidgetItem& item : edited->widgets) {
            if (item.kind == *widget) {
                item.size = *picked;
                break;
            }
        }
        write(*edited);
        if (DesktopWidgets* lists = desktop())
            lists->resize(*widget, *picked, edited->id);
    }
    // A kind placed nowhere shows the size kept here.
    if (!keptBefore)
        Q_EMIT changed();
}
