/*
 * Shows the newest of the agent's pings and sends the card's actions back to their source. It
 * stores no parts of the dock: `source` fetches the pings through `dock()` at each use. `refresh`
 * copies the first ping and builds its second line, which stay as they are once another session
 * comes first for a keyed card. `isOwnPing` decides whether the card may still act.
 */
#include "Pelorin/UI/Dock/Cards/PingCardModel.h"

#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/DownloadsTileModel.h"

PingCardModel::PingCardModel(QObject* parent) : DockCardModel(parent) {}

QColor PingCardModel::claudeOrange()
{
    static const QColor color = QColor::fromRgbF(0.85f, 0.47f, 0.34f, 1.0f);
    return color;
}

QString PingCardModel::subtitle(const AgentPings::Ping& ping, qsizetype count, const QDateTime& now)
{
    QStringList parts{ping.title, DownloadsTileModel::relativeDate(ping.at, now)};
    // An empty part would leave a stray separator in the joined line. The count includes the shown
    // ping, so three pings end the line with "+2 more".
    parts.removeAll(QString());
    if (count > 1)
        parts.append(QStringLiteral("+%1 more").arg(count - 1));
    return parts.join(QStringLiteral(" · "));
}

QString PingCardModel::accessibleName(const QString& project, const QString& subtitle)
{
    return tr("Claude finished in %1. %2").arg(project, subtitle);
}

void PingCardModel::attach(DockViewModel* dock)
{
    if (dock)
        keep(connect(&dock->parts().agentPings, &AgentPings::pingsChanged, this,
                     &PingCardModel::refresh));
}

AgentPings* PingCardModel::source() const
{
    // `dock()` comes from a `QPointer`, so this also gives null once the dock has been destroyed.
    return dock() ? &dock()->parts().agentPings : nullptr;
}

QString PingCardModel::key() const
{
    const AgentPings* pings = source();
    return pings && !pings->pings().isEmpty() ? pings->pings().first().session : QString();
}

bool PingCardModel::isOwnPing() const
{
    const QString held = key();
    // `key` is empty without a dock and without pings, so a true result promises that `source()`
    // isn't null and its list has a first ping. `refresh`, `open` and `close` dereference on the
    // strength of that.
    return !held.isEmpty() && (cardKey().isEmpty() || held == cardKey());
}

bool PingCardModel::shown() const
{
    return isOwnPing();
}

void PingCardModel::refresh()
{
    // A card keeps its last ping while it leaves; the time is worked out now, not ticked.
    if (isOwnPing()) {
        const QList<AgentPings::Ping>& pings = source()->pings();
        m_shown = pings.first();
        m_subtitle = subtitle(*m_shown, pings.size(), dock()->parts().platform.clock.now());
    }
    Q_EMIT changed();
}

QString PingCardModel::project() const
{
    return m_shown ? m_shown->project : QString();
}

QString PingCardModel::accessibleName() const
{
    return accessibleName(project(), m_subtitle);
}

QString PingCardModel::iconSource() const
{
    if (!dock() || !dock()->parts().workspace.icon(AgentPings::desktopApp()))
        return QString();
    return AppIconProvider::url(AgentPings::desktopApp());
}

void PingCardModel::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    // The card's own flag follows the pointer even while it leaves; the source is told only if
    // this session is still the newest.
    m_hovered = hovered;
    Q_EMIT hoveredChanged();
    if (isOwnPing())
        source()->setIsHovered(hovered);
}

void PingCardModel::open()
{
    if (!isOwnPing() || !m_shown)
        return;
    // The ping the card shows, taken before the pings go.
    const AgentPings::Ping ping = *m_shown;
    source()->open(ping, dock()->parts().workspace);
}

void PingCardModel::close()
{
    if (isOwnPing())
        source()->dismiss();
}
