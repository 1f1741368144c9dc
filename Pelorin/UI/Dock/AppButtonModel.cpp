/*
 * Turns a dock's shared state and one button's inputs into what the button shows, and pointer
 * events into app actions. `attach()` binds the model to the dock's parts; the signals it connects
 * there lead to `refreshApp()`, `refreshRunning()` and `refreshScale()`, which cache their results
 * and announce them. `hover()` and `hoverPreviews()` plan the label and the popover with two
 * cancellable waits and a plan counter, while `click()` gathers a situation and carries out the
 * plan `AppButtonActions` makes of it. Until `attach()` has run there are no parts, so the methods
 * that need them do nothing or give neutral values.
 */
#include "Pelorin/UI/Dock/AppButtonModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/WindowPreviews.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/AppDirectory.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/Platform/RunningApps.h"
#include "Pelorin/Platform/ScreenSource.h"
#include "Pelorin/UI/Windowing/DockEdge.h"
#include "Pelorin/UI/Dock/DockHover.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/IconScroll.h"
#include "Pelorin/UI/Dock/ShownPreviews.h"

#include <QVariantMap>

#include <cmath>
#include <numbers>

namespace {

const QString middleDot = QStringLiteral(" \u00B7 ");

} // namespace

// `m_shown` is made before a dock is known, so `pick()` and the capture callback can use it
// without a check.
AppButtonModel::AppButtonModel(QObject* parent) : QObject(parent), m_shown(new ShownPreviews(this))
{
}

AppButtonModel::AppButtonModel(const DockParts& parts, DockHover& hover, DockEdge& edge,
                               QObject* parent)
    : AppButtonModel(parent)
{
    attach(parts, hover, edge);
}

AppButtonModel::~AppButtonModel()
{
    // Pending waits end with their handles; a capture still out finds this object gone.
    disappear();
}

double AppButtonModel::magnification(bool magnifies, const QString& hovered, const QStringList& row,
                                     const QString& bundleID)
{
    if (!magnifies || hovered.isEmpty())
        return 1;
    const qsizetype i = row.indexOf(hovered);
    const qsizetype j = row.indexOf(bundleID);
    // A hovered app outside this row has no distance to measure, so the icon keeps its plain size.
    if (i < 0 || j < 0)
        return 1;
    const qsizetype d = i > j ? i - j : j - i;
    // The cosine below would reach zero at three places, so cutting off here leaves no jump in
    // size.
    if (d >= 3)
        return 1;
    // One place away gives cos(30°)² = 0.75, so 1 + 0.3 × 0.75 = 1.225; two places give cos(60°)²
    // = 0.25, so 1.075.
    const double c = std::cos(double(d) / 3 * std::numbers::pi / 2);
    return 1 + 0.3 * c * c;
}

DockViewModel* AppButtonModel::dock() const
{
    return m_dock;
}

void AppButtonModel::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    m_dock = dock;
    if (dock)
        attach(dock->parts(), *dock->hover(), dock->edge());
    Q_EMIT dockChanged();
}

// Can run again for another dock: it first undoes the ties to the old one, then reads everything
// afresh from the new one.
void AppButtonModel::attach(const DockParts& parts, DockHover& hover, DockEdge& edge)
{
    // Must come before `m_hover` and `m_scroll` are replaced, since it clears this app from the
    // old hover and stops the old gesture.
    disappear();
    // Without this, signals of the former parts would go on refreshing a button that now belongs
    // elsewhere.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_parts.reset();
    m_parts.emplace(parts);
    m_hover = &hover;
    m_edge = &edge;
    delete m_scroll;
    // The gesture is built on the clock of these parts, so it is replaced along with them.
    m_scroll = new IconScroll(parts.platform.clock, this);

    const auto texts = [this] { Q_EMIT textsChanged(); };
    m_connections = {
        connect(&parts.workspace, &Workspace::runningChanged, this,
                &AppButtonModel::refreshRunning),
        connect(&parts.workspace, &Workspace::installedAppsChanged, this,
                &AppButtonModel::refreshApp),
        connect(&hover, &DockHover::appChanged, this, &AppButtonModel::refreshScale),
        connect(&parts.preferences, &Preferences::magnifyChanged, this,
                [this] {
                    refreshScale();
                    Q_EMIT textsChanged();
                }),
        connect(&edge, &DockEdge::positionChanged, this, texts),
        connect(&parts.engine, &ModeEngine::currentChanged, this, texts),
    };
    // The signals above only tell of later changes; these calls fetch the present state.
    refreshApp();
    refreshRunning();
    refreshScale();
}

void AppButtonModel::setBundleID(const QString& bundleID)
{
    if (bundleID == m_bundleID)
        return;
    // Done while `m_bundleID` is still the old id: the shared hover is cleared only if it names
    // that id.
    disappear();
    m_bundleID = bundleID;
    Q_EMIT bundleIDChanged();
    refreshApp();
    refreshRunning();
    refreshScale();
}

void AppButtonModel::setInMode(bool inMode)
{
    if (inMode == m_inMode)
        return;
    m_inMode = inMode;
    Q_EMIT inModeChanged();
    // Both `dimmed()` and the "not in" part of `helpText()` depend on the mode flag.
    Q_EMIT dimmedChanged();
    Q_EMIT textsChanged();
}

void AppButtonModel::setBadge(const QString& badge)
{
    if (badge == m_badge)
        return;
    m_badge = badge;
    Q_EMIT badgeChanged();
    Q_EMIT textsChanged();
}

void AppButtonModel::setRow(const QStringList& row)
{
    if (row == m_row)
        return;
    m_row = row;
    Q_EMIT rowChanged();
    refreshScale();
}

void AppButtonModel::setShortcut(const QString& shortcut)
{
    if (shortcut == m_shortcut)
        return;
    m_shortcut = shortcut;
    Q_EMIT shortcutChanged();
    Q_EMIT textsChanged();
}

// The name falls back to the bundle id when the app has no location, no name or an empty name, so
// the texts have something to show. The icon stays unset without a location.
void AppButtonModel::refreshApp()
{
    m_icon.reset();
    m_displayName = m_bundleID;
    if (m_parts && !m_bundleID.isEmpty()) {
        Workspace& workspace = m_parts->workspace;
        if (const std::optional<QUrl> location = workspace.url(m_bundleID)) {
            m_icon = workspace.icon(m_bundleID);
            m_displayName = m_parts->platform.appDirectory.name(*location).value_or(m_bundleID);
            if (m_displayName.isEmpty())
                m_displayName = m_bundleID;
        }
    }
    Q_EMIT iconChanged();
    Q_EMIT textsChanged();
}

void AppButtonModel::refreshRunning()
{
    // Without parts the app counts as not running.
    const bool running = m_parts && m_parts->workspace.running().contains(m_bundleID);
    if (running == m_running)
        return;
    m_running = running;
    Q_EMIT runningChanged();
    if (!running) {
        // The gesture and the window list belong to a running app only.
        if (m_scroll)
            m_scroll->stop();
        setWindows({});
    }
}

bool AppButtonModel::magnifies() const
{
    return m_parts && m_parts->preferences.magnify() && !m_parts->platform.screens.reduceMotion();
}

// Unlike `magnifies()`, this ignores reduced motion: at the bottom edge the label still appears on
// hover when the icons no longer grow.
bool AppButtonModel::showsName() const
{
    return m_parts && m_edge && m_parts->preferences.magnify()
        && m_edge->position() == Preferences::DockPosition::bottom;
}

bool AppButtonModel::clickToHide() const
{
    return m_parts && m_parts->preferences.clickToHide();
}

void AppButtonModel::refreshScale()
{
    const double magnification = AppButtonModel::magnification(
        magnifies(), m_hover ? m_hover->app() : QString(), m_row, m_bundleID);
    // Magnification wins over the plain hover scale. With magnifying off, a hovered icon gets 1.08
    // and others 1; with it on, the hovered icon in its row gets 1.3.
    const double scale = magnification > 1 ? magnification : m_hovering ? hoverScale : 1.0;
    if (magnification == m_magnification && scale == m_scale)
        return;
    m_magnification = magnification;
    m_scale = scale;
    Q_EMIT scaleChanged();
}

double AppButtonModel::scale() const
{
    return m_scale;
}

// For an app "Editor" with badge 3 and shortcut "Ctrl+1", outside a current mode "Work", this
// gives "Editor (3) · not in Work · Ctrl+1".
QString AppButtonModel::helpText() const
{
    QString text = m_displayName;
    if (!m_badge.isEmpty())
        text += QStringLiteral(" (") + m_badge + QLatin1Char(')');
    if (!m_inMode && m_parts)
        text += middleDot + tr("not in %1").arg(m_parts->engine.current().name);
    if (!m_shortcut.isEmpty())
        text += middleDot + m_shortcut;
    return text;
}

QString AppButtonModel::toolTip() const
{
    // One or the other: where the label names the app on hover, a tool tip would say it twice.
    return showsName() ? QString() : helpText();
}

// The label's shorter form leaves out the mode: "Editor · 3  Ctrl+1".
QString AppButtonModel::nameText() const
{
    QString text = m_displayName;
    if (!m_badge.isEmpty())
        text += middleDot + m_badge;
    if (!m_shortcut.isEmpty())
        text += QStringLiteral("  ") + m_shortcut;
    return text;
}

QString AppButtonModel::accessibleValue() const
{
    return m_running ? tr("Open") : QString();
}

QString AppButtonModel::accessibleHint() const
{
    return tr("Opens %1").arg(m_displayName);
}

bool AppButtonModel::isScrollWatching() const
{
    return m_scroll && m_scroll->isWatching();
}

void AppButtonModel::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    Q_EMIT hoveringChanged();
    Q_EMIT dimmedChanged();
    refreshScale();
}

void AppButtonModel::setShowName(bool show)
{
    if (show == m_showName)
        return;
    m_showName = show;
    Q_EMIT showNameChanged();
}

void AppButtonModel::setShowingPreviews(bool showing)
{
    if (showing == m_showingPreviews)
        return;
    m_showingPreviews = showing;
    // A closed popover has no pointer on it.
    if (!showing)
        setHoveringPreviews(false);
    Q_EMIT showingPreviewsChanged();
    // `nameVisible()` also depends on the popover, so its signal is due here though `m_showName`
    // is unchanged.
    Q_EMIT showNameChanged();
}

void AppButtonModel::setHoveringPreviews(bool hovering)
{
    if (hovering == m_hoveringPreviews)
        return;
    m_hoveringPreviews = hovering;
    Q_EMIT hoveringPreviewsChanged();
}

void AppButtonModel::setWindows(const QVariantList& windows)
{
    if (windows == m_windows)
        return;
    m_windows = windows;
    Q_EMIT windowsChanged();
}

AppButtonActions::Situation AppButtonModel::situation()
{
    AppButtonActions::Situation situation;
    situation.running = m_running;
    situation.clickToHide = clickToHide();
    if (!m_parts)
        return situation;
    RunningApps& apps = m_parts->platform.runningApps;
    if (const std::optional<RunningApps::App> front = apps.frontmostApplication()) {
        if (!front->bundleID.isEmpty())
            situation.front = front->bundleID;
        // Compared by process, not by bundle id, so it holds for this very process alone.
        situation.selfInFront = front->pid == apps.currentProcess();
    }
    // Asked only where it decides something: it reads the window list of the X server.
    if (situation.clickToHide && situation.running && situation.front == m_bundleID)
        situation.hasVisibleWindow = m_parts->workspace.hasVisibleWindow(m_bundleID);
    return situation;
}

void AppButtonModel::click(int modifiers)
{
    // The name label and the popover go at once, and nothing planned before the click brings
    // them back.
    m_nameTask.reset();
    m_previewTask.reset();
    // Resetting the handle stops a wait, but not a capture already started; the new number makes
    // that capture's answer stale.
    ++m_previewPlan;
    setShowingPreviews(false);
    setShowName(false);
    if (!m_parts || m_bundleID.isEmpty())
        return;

    const AppButtonActions::Keys keys{(modifiers & Qt::ControlModifier) != 0,
                                      (modifiers & Qt::AltModifier) != 0};
    // The situation is read once, before any step below changes which app is in front or hidden.
    const AppButtonActions::Plan plan = AppButtonActions::plan(m_bundleID, keys, situation());
    Workspace& workspace = m_parts->workspace;
    if (plan.reveal)
        workspace.revealInFinder(m_bundleID);
    if (plan.hide)
        workspace.hide(m_bundleID);
    if (plan.bounce) {
        ++m_launches;
        Q_EMIT launchesChanged();
    }
    if (plan.hideOthers)
        workspace.hideOthers(m_bundleID);
    if (plan.hideFront)
        workspace.hide(*plan.hideFront);
    // Comes last, after the hiding steps. `openApp` is a callback that may be unset.
    if (plan.open && m_parts->openApp)
        m_parts->openApp(m_bundleID);
}

void AppButtonModel::hover(bool inside)
{
    // Set first, because `updatePreviews()` and `updateName()` decide by `m_hovering`.
    setHovering(inside);
    if (m_hover) {
        if (inside)
            m_hover->setApp(m_bundleID);
        else if (m_hover->app() == m_bundleID)
            m_hover->setApp(QString());
    }
    updatePreviews();
    updateName();
    if (inside && m_running && m_parts && m_scroll) {
        QVariantList windows;
        for (const Workspace::AppWindow& window : m_parts->workspace.windows(m_bundleID)) {
            windows.append(QVariantMap{
                {QStringLiteral("id"), window.id},
                {QStringLiteral("title"), window.title},
                {QStringLiteral("isMinimized"), window.isMinimized},
                {QStringLiteral("element"), window.element},
            });
        }
        // The list is a snapshot taken on entry; leaving the button or the app's end empties it.
        setWindows(windows);
        const QPointer<AppButtonModel> self(this);
        m_scroll->watch(
            [self] {
                if (self)
                    self->showAllWindows();
            },
            [self] {
                if (self)
                    self->hideApp();
            });
    } else {
        setWindows({});
        if (m_scroll)
            m_scroll->stop();
    }
}

void AppButtonModel::hoverPreviews(bool inside)
{
    setHoveringPreviews(inside);
    updatePreviews();
}

void AppButtonModel::updateName()
{
    // Drops an earlier wait first, so a pointer that leaves within 0.09 s brings up no label.
    // Leaving hides a shown one at once.
    m_nameTask.reset();
    if (!showsName() || !m_parts)
        return;
    if (m_hovering)
        m_nameTask = m_parts->platform.clock.after(nameDelay, [this] { setShowName(true); });
    else
        setShowName(false);
}

// Runs on each entry or leave of the button or the popover, and replaces the former plan. Moving
// from button to popover shows why: leaving the button starts the 0.3 s hiding wait, and entering
// the popover within that time cancels it here, so the popover stays up.
void AppButtonModel::updatePreviews()
{
    m_previewTask.reset();
    const quint64 plan = ++m_previewPlan;
    if (!m_parts)
        return;
    WindowPreviews& previews = m_parts->windowPreviews;
    if (m_hovering || m_hoveringPreviews) {
        // While the popover is up, cancelling its hiding was all there was to do.
        if (!previews.isOn() || !previews.isAllowed() || !m_running || m_showingPreviews)
            return;
        // The wait may use `this`, as its handle is a member and ends with the model. The
        // capture's answer has no such tie, hence the guarded pointer and the plan number.
        m_previewTask = m_parts->platform.clock.after(previewDelay, [this, plan, &previews] {
            const QPointer<AppButtonModel> self(this);
            previews.previews(m_bundleID, [self, plan](QList<WindowPreviews::Preview> list) {
                // The button may have gone, or the pointer moved on, while the pictures were
                // taken: then they are dropped.
                if (!self || self->m_previewPlan != plan)
                    return;
                if (!self->m_hovering && !self->m_hoveringPreviews)
                    return;
                if (list.isEmpty())
                    return;
                // The pictures are in place before the popover is announced, so it does not open
                // on the previous ones.
                self->m_shown->setPreviews(list);
                self->setShowingPreviews(true);
            });
        });
    } else if (m_showingPreviews) {
        m_previewTask =
            m_parts->platform.clock.after(previewHideDelay, [this] { setShowingPreviews(false); });
    }
}

void AppButtonModel::pick(quint32 previewID)
{
    // Taken as a value before the popover closes, so nothing done on closing can lose it. An id
    // without a preview still closes the popover but raises no window.
    const std::optional<WindowPreviews::Preview> preview = m_shown->preview(previewID);
    m_previewTask.reset();
    ++m_previewPlan;
    setHoveringPreviews(false);
    setShowingPreviews(false);
    if (preview && m_parts)
        m_parts->windowPreviews.raise(*preview);
}

// Also called by the destructor, `attach()` and `setBundleID()`, so it has to work before any dock
// is attached and when called repeatedly.
void AppButtonModel::disappear()
{
    if (m_hover && !m_bundleID.isEmpty() && m_hover->app() == m_bundleID)
        m_hover->setApp(QString());
    if (m_scroll)
        m_scroll->stop();
}

// Also run by the scroll gesture, as is `hideApp()`; both act directly, without the click plan.
void AppButtonModel::showAllWindows()
{
    if (m_parts)
        m_parts->workspace.showAllWindows(m_bundleID);
}

void AppButtonModel::hideApp()
{
    if (m_parts)
        m_parts->workspace.hide(m_bundleID);
}

void AppButtonModel::reveal()
{
    if (m_parts)
        m_parts->workspace.revealInFinder(m_bundleID);
}
