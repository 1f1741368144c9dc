#include "Pelorin/Core/Widgets/Widgets.h"

#include "Pelorin/Platform/PlatformServices.h"

#include <QPointer>

Widgets::Widgets(PlatformServices& platform, QObject* parent)
    : QObject(parent),
      m_tools(platform.toolRunner),
      m_accounts(platform.keychain),
      m_timer(platform.defaults, platform.clock, platform.systemSounds),
      m_intentions(platform.clock),
      m_notes(platform.clock),
      m_countdown(platform.defaults),
      m_desktop(platform.defaults)
{
    const QPointer<Widgets> self(this);
    m_desktop.onChange = [self] {
        if (self)
            self->syncAgain();
    };
    m_accounts.onChange = [self](WidgetAccounts::Service service) {
        if (self)
            self->forceRefresh(service);
    };
}

Widgets::~Widgets()
{
    m_desktop.onChange = nullptr;
    m_accounts.onChange = nullptr;
}

QObject* Widgets::model(DockWidget kind)
{
    switch (kind.value()) {
    case DockWidget::timer:
        return &m_timer;
    case DockWidget::calendar:
        return &m_calendar;
    case DockWidget::wordCount:
        return &m_wordCount;
    case DockWidget::onAir:
        return &m_onAir;
    case DockWidget::intention:
        return &m_intentions;
    case DockWidget::note:
        return &m_notes;
    case DockWidget::countdown:
        return &m_countdown;
    default:
        return nullptr;
    }
}

const QList<DockWidget>& Widgets::switchedKinds()
{
    static const QList<DockWidget> kinds{
        DockWidget::calendar,  DockWidget::wordCount, DockWidget::system,  DockWidget::github,
        DockWidget::revenue,   DockWidget::weather,   DockWidget::toggles, DockWidget::shortcuts,
        DockWidget::reminders, DockWidget::batteries, DockWidget::onAir,   DockWidget::aiUsage,
        DockWidget::deploys,   DockWidget::linear,    DockWidget::sentry,  DockWidget::photo,
        DockWidget::ticker,    DockWidget::clipboard};
    return kinds;
}

bool Widgets::isFeedActive(DockWidget kind) const
{
    switch (kind.value()) {
    case DockWidget::calendar:
        return m_calendar.isActive();
    case DockWidget::wordCount:
        return m_wordCount.isActive();
    case DockWidget::onAir:
        return m_onAir.isActive();
    default:
        return m_placeholdersOn.contains(kind);
    }
}

void Widgets::setFeedActive(DockWidget kind, bool active)
{
    switch (kind.value()) {
    case DockWidget::calendar:
        m_calendar.setIsActive(active);
        break;
    case DockWidget::wordCount:
        m_wordCount.setIsActive(active);
        break;
    case DockWidget::onAir:
        m_onAir.setIsActive(active);
        break;
    default:
        if (active)
            m_placeholdersOn.insert(kind);
        else
            m_placeholdersOn.remove(kind);
        break;
    }
}

void Widgets::sync(const Mode& current, const QList<Mode>& all)
{
    m_last = Last{current, all};

    QSet<DockWidget> wanted;
    if (m_isGalleryOpen) {
        const QList<DockWidget>& kinds = DockWidget::allCases();
        wanted = QSet<DockWidget>(kinds.begin(), kinds.end());
    } else {
        for (const WidgetItem& item : current.widgets)
            wanted.insert(item.kind);
        for (const WidgetItem& item : m_desktop.items().value(current.id))
            wanted.insert(item.kind);
    }

    for (const DockWidget kind : switchedKinds()) {
        if (kind != DockWidget::clipboard)
            setFeedActive(kind, wanted.contains(kind));
    }

    // The clipboard history keeps what was copied in any mode that shows it, current or not.
    const auto holdsClipboard = [](const QList<WidgetItem>& items) {
        return std::any_of(items.cbegin(), items.cend(), [](const WidgetItem& item) {
            return item.kind == DockWidget::clipboard;
        });
    };
    const bool clipboard =
        m_isGalleryOpen || std::any_of(all.cbegin(), all.cend(), [&](const Mode& mode) {
            return holdsClipboard(mode.widgets) || holdsClipboard(m_desktop.items().value(mode.id));
        });
    setFeedActive(DockWidget::clipboard, clipboard);
}

void Widgets::setIsGalleryOpen(bool open)
{
    if (open == m_isGalleryOpen)
        return;
    m_isGalleryOpen = open;
    Q_EMIT isGalleryOpenChanged();
    syncAgain();
}

void Widgets::syncAgain()
{
    if (!m_last)
        return;
    // By value: the sync replaces what it is given.
    const Last last = *m_last;
    sync(last.current, last.modes);
}

void Widgets::forceRefresh(WidgetAccounts::Service service)
{
    // A saved or removed key reaches its feed at once, shown or not. The web feeds join the hub
    // with their own models; until then no feed reads a key.
    Q_UNUSED(service)
}
