#include "Pelorin/UI/DockViewModel.h"

#include "Pelorin/Core/CountdownText.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/UI/AppIconProvider.h"
#include "Pelorin/UI/DockEdge.h"
#include "Pelorin/UI/DockHover.h"

namespace {

// The current item sits on its tint, a waiting one on the tint at 55 %; the others on nothing.
QColor itemBackground(const Mode& mode, bool isCurrent, bool isPending)
{
    QColor color = mode.tint.color();
    if (isPending)
        color.setAlphaF(0.55f);
    else if (!isCurrent)
        color = Qt::transparent;
    return color;
}

QColor itemForeground(bool onTint)
{
    return onTint ? QColor(Qt::white) : QColor::fromRgbF(0, 0, 0, 0.75f);
}

} // namespace

DockViewModel::DockViewModel(const DockParts& parts, DockEdge& edge, QObject* parent)
    : QObject(parent),
      m_parts(parts),
      m_engine(parts.engine),
      m_workspace(parts.workspace),
      m_preferences(parts.preferences),
      m_edge(edge),
      m_clock(parts.platform.clock),
      m_hover(new DockHover(this))
{
    connect(&m_engine, &ModeEngine::modesChanged, this, [this] {
        rebuildModes();
        rebuildApps();
    });
    connect(&m_engine, &ModeEngine::currentChanged, this, [this] {
        rebuildModes();
        rebuildApps();
    });
    connect(&m_engine, &ModeEngine::pendingChanged, this, [this] {
        rebuildModes();
        followPending();
    });
    connect(&m_workspace, &Workspace::runningChanged, this, &DockViewModel::rebuildApps);
    connect(&m_workspace, &Workspace::installedAppsChanged, this, &DockViewModel::rebuildApps);
    connect(&m_preferences, &Preferences::dockSizeChanged, this, &DockViewModel::iconSizeChanged);
    connect(&m_edge, &DockEdge::positionChanged, this, [this] {
        Q_EMIT edgeChanged();
        Q_EMIT appsChanged(); // the empty text depends on the edge
    });
    rebuildModes();
    rebuildApps();
    followPending();
}

DockViewModel::~DockViewModel() = default;

QString DockViewModel::position() const
{
    switch (m_edge.position()) {
    case Preferences::DockPosition::left:
        return QStringLiteral("left");
    case Preferences::DockPosition::right:
        return QStringLiteral("right");
    case Preferences::DockPosition::bottom:
        break;
    }
    return QStringLiteral("bottom");
}

void DockViewModel::rebuildModes()
{
    const Mode& current = m_engine.current();
    const auto& pending = m_engine.pending();
    QVariantList list;
    for (const Mode& mode : m_engine.modes()) {
        const bool isCurrent = mode.id == current.id;
        const bool isPending = !isCurrent && pending && pending->mode.id == mode.id;
        list.append(QVariantMap{
            {QStringLiteral("id"), mode.id},
            {QStringLiteral("name"), mode.name},
            {QStringLiteral("symbol"), mode.symbol},
            {QStringLiteral("color"), mode.tint.color()},
            {QStringLiteral("isCurrent"), isCurrent},
            {QStringLiteral("isPending"), isPending},
            {QStringLiteral("label"), isCurrent ? mode.name : QString()},
            {QStringLiteral("background"), itemBackground(mode, isCurrent, isPending)},
            {QStringLiteral("foreground"), itemForeground(isCurrent || isPending)},
        });
    }
    m_modes = list;
    Q_EMIT modesChanged();
}

void DockViewModel::rebuildApps()
{
    const QSet<QString>& running = m_workspace.running();
    QVariantList list;
    for (const QString& bundleID : installedApps()) {
        list.append(QVariantMap{
            {QStringLiteral("bundleID"), bundleID},
            {QStringLiteral("icon"), AppIconProvider::url(bundleID)},
            {QStringLiteral("running"), running.contains(bundleID)},
        });
    }
    m_apps = list;
    Q_EMIT appsChanged();
}

void DockViewModel::followPending()
{
    // Only a waiting switch ticks; the tick refreshes nothing but the countdown text.
    if (m_engine.pending()) {
        if (!m_tick)
            m_tick = m_clock.every(1.0, [this] { refreshPendingLabel(); });
    } else {
        m_tick.reset();
    }
    refreshPendingLabel();
}

void DockViewModel::refreshPendingLabel()
{
    QString label;
    if (const auto& pending = m_engine.pending()) {
        label = pending->mode.name + QLatin1Char(' ')
                + countdownText(pending->deadline, m_clock.now());
    }
    if (label == m_pendingLabel)
        return;
    m_pendingLabel = label;
    Q_EMIT pendingLabelChanged();
}

QStringList DockViewModel::installedApps() const
{
    QStringList ids;
    for (const QString& bundleID : m_engine.current().apps) {
        if (m_workspace.url(bundleID))
            ids.append(bundleID);
    }
    return ids;
}

QString DockViewModel::emptyText() const
{
    if (!m_apps.isEmpty())
        return {};
    if (vertical())
        return tr("No apps");
    const Mode& current = m_engine.current();
    if (!current.apps.isEmpty())
        return tr("No %1 apps installed").arg(current.name);
    return tr("No apps in %1 yet").arg(current.name);
}

bool DockViewModel::vertical() const
{
    return m_edge.position() != Preferences::DockPosition::bottom;
}

int DockViewModel::iconSize() const
{
    switch (m_preferences.dockSize()) {
    case Preferences::DockSize::small:
        return 36;
    case Preferences::DockSize::medium:
        return 44;
    case Preferences::DockSize::large:
        return 56;
    }
    return 44;
}

QColor DockViewModel::modeColor() const { return m_engine.current().tint.color(); }

QColor DockViewModel::barColor() const
{
    // A light glass, faintly tinted by the mode; nearly opaque so it reads without a compositor.
    const QColor tint = modeColor();
    const double share = 0.14;
    const double base = 0.95;
    return QColor::fromRgbF(float(base + (tint.redF() - base) * share),
                            float(base + (tint.greenF() - base) * share),
                            float(base + (tint.blueF() - base) * share), 0.94f);
}

int DockViewModel::marginTop() const
{
    return m_edge.position() == Preferences::DockPosition::bottom ? outerMargin + awayMargin
                                                                   : outerMargin;
}

int DockViewModel::marginBottom() const { return outerMargin; }

int DockViewModel::marginLeft() const
{
    return m_edge.position() == Preferences::DockPosition::right ? outerMargin + awayMargin
                                                                  : outerMargin;
}

int DockViewModel::marginRight() const
{
    return m_edge.position() == Preferences::DockPosition::left ? outerMargin + awayMargin
                                                                 : outerMargin;
}

void DockViewModel::switchTo(const QString& modeID)
{
    if (const auto mode = m_engine.modeWithID(modeID))
        m_engine.requestSwitch(*mode);
}

void DockViewModel::open(const QString& bundleID)
{
    if (m_parts.openApp)
        m_parts.openApp(bundleID);
}
