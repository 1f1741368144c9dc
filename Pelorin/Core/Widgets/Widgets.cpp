#include "Pelorin/Core/Widgets/Widgets.h"

#include <QSet>

Widgets::Widgets(Defaults& defaults, Clock& clock, QObject* parent)
    : QObject(parent), m_desktop(defaults)
{
    Q_UNUSED(clock)
}

Widgets::~Widgets() = default;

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
    default:
        return nullptr;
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

    m_calendar.setIsActive(wanted.contains(DockWidget::calendar));
    m_wordCount.setIsActive(wanted.contains(DockWidget::wordCount));
    m_onAir.setIsActive(wanted.contains(DockWidget::onAir));
}

void Widgets::setIsGalleryOpen(bool open)
{
    if (open == m_isGalleryOpen)
        return;
    m_isGalleryOpen = open;
    Q_EMIT isGalleryOpenChanged();
    if (m_last) {
        // By value: the sync replaces what it is given.
        const Last last = *m_last;
        sync(last.current, last.modes);
    }
}
