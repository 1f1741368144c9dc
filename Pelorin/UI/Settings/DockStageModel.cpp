/*
 * Gathers what a miniature dock needs from the preferences, the mode engine and the workspace.
 * Signals from these three lead to refresh(), which rebuilds the app list and the clock text and
 * then emits changed(). Those two are snapshots taken at that moment, while position, size, mode
 * and colours are read live by their getters. The sizing and filtering rules are static functions
 * that depend only on their arguments, and the getters feed them the current state.
 */
#include "Pelorin/UI/Settings/DockStageModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/UI/Kit/ClockFormat.h"
#include "Pelorin/UI/Kit/PreviewWidgetFill.h"

#include <QIcon>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

// Gives null for a missing controller, an unknown property or an object of another type, so a null
// check covers every way a part can be absent.
template <typename T>
T* partOf(QObject* controller, const char* name)
{
    return controller ? qobject_cast<T*>(controller->property(name).value<QObject*>()) : nullptr;
}

} // namespace

DockStageModel::DockStageModel(QObject* parent) : QObject(parent) {}

void DockStageModel::setController(QObject* controller)
{
    if (controller == m_controller)
        return;
    // Without this, parts of the previous controller would keep triggering refresh(), and setting
    // that controller again later would connect it twice.
    for (QObject* part : {static_cast<QObject*>(m_preferences), static_cast<QObject*>(m_engine),
                          static_cast<QObject*>(m_workspace)}) {
        if (part)
            part->disconnect(this);
    }
    m_controller = controller;
    m_preferences = partOf<Preferences>(controller, "preferences");
    m_engine = partOf<ModeEngine>(controller, "engine");
    m_workspace = partOf<Workspace>(controller, "workspace");
    if (m_preferences) {
        // The look shown follows the two looks and what picks between them.
        for (const auto signal : {&Preferences::editedAppearanceChanged,
                                  &Preferences::dockPositionChanged, &Preferences::dockSizeChanged})
            connect(m_preferences, signal, this, &DockStageModel::refresh);
    }
    if (m_engine)
        connect(m_engine, &ModeEngine::currentChanged, this, &DockStageModel::refresh);
    // Apps read after the stage was first drawn, or installed or removed since.
    if (m_workspace)
        connect(m_workspace, &Workspace::installedAppsChanged, this, &DockStageModel::refresh);
    Q_EMIT controllerChanged();
    // Called directly because none of the new parts has signalled yet. With no controller it also
    // clears the apps left from the previous one, since without a workspace no app counts as
    // installed.
    refresh();
}

void DockStageModel::refresh()
{
    const Mode mode = m_engine ? m_engine->current() : Mode();
    // The raw copy is used only within this call, as shownApps() runs the lambda before it returns
    // and doesn't keep it.
    Workspace* workspace = m_workspace;
    m_shown = shownApps(mode.apps, [workspace](const QString& bundleID) {
        return workspace && workspace->url(bundleID).has_value();
    });
    m_apps.clear();
    for (const QString& bundleID : std::as_const(m_shown)) {
        // An app whose icon can't be had takes no place.
        const std::optional<QIcon> icon = workspace ? workspace->icon(bundleID) : std::nullopt;
        if (icon && !icon->isNull())
            m_apps.append(QVariantMap{{QStringLiteral("bundleID"), bundleID},
                                      {QStringLiteral("icon"), *icon}});
    }
    m_time = ClockFormat::hoursAndMinutes(QTime::currentTime());
    Q_EMIT changed();
}

// The fallback is the bottom edge, in line with vertical(), which is false without preferences.
QString DockStageModel::position() const
{
    return Preferences::rawValue(m_preferences ? m_preferences->dockPosition()
                                               : Preferences::DockPosition::bottom);
}

bool DockStageModel::vertical() const
{
    return m_preferences && m_preferences->dockPosition() != Preferences::DockPosition::bottom;
}

double DockStageModel::iconSide() const
{
    if (!m_preferences)
        return sizeSide(Preferences::DockSize::medium);
    // Sized for the installed apps in m_shown, including those without an icon. With five
    // installed and one icon missing, apps() has four entries but the side is still worked out for
    // five.
    return iconSide(m_preferences->dockSize(), m_preferences->dockPosition(), int(m_shown.size()));
}

QVariantList DockStageModel::apps() const
{
    return m_apps;
}

QString DockStageModel::modeID() const
{
    return m_engine ? m_engine->current().id : QString();
}

QString DockStageModel::modeName() const
{
    return m_engine ? m_engine->current().name : QString();
}

QString DockStageModel::modeSymbol() const
{
    return m_engine ? m_engine->current().symbol : QString();
}

QColor DockStageModel::modeColor() const
{
    return m_engine ? m_engine->current().tint.color() : Tint().color();
}

// A left or right dock never has the tile, so the room calculation in iconSide() needs no share
// for it.
bool DockStageModel::showsWidgetTile() const
{
    return m_engine && !vertical() && !m_engine->current().widgets.isEmpty();
}

DockAppearance DockStageModel::appearance() const
{
    return m_preferences ? m_preferences->editedAppearance() : DockAppearance();
}

QColor DockStageModel::widgetFillTop() const
{
    return PreviewWidgetFill::previewWidgetFill(appearance(), modeColor()).top;
}

QColor DockStageModel::widgetFillBottom() const
{
    return PreviewWidgetFill::previewWidgetFill(appearance(), modeColor()).bottom;
}

double DockStageModel::sizeSide(Preferences::DockSize size)
{
    switch (size) {
    case Preferences::DockSize::small:
        return 22.32;
    case Preferences::DockSize::medium:
        return 27.28;
    case Preferences::DockSize::large:
        return 34.72;
    }
    // Reached only by a value outside the cases above, which gets the medium side.
    return 27.28;
}

// On a side edge, 0.8 s + n s + 6 n = 174 is solved for the side s. Five apps give 144 / 5.8,
// about 24.83, so medium (27.28) shrinks to that while small stays 22.32. Four apps give 31.25,
// which shrinks only large.
double DockStageModel::iconSide(Preferences::DockSize size, Preferences::DockPosition position,
                                int appCount)
{
    const double side = sizeSide(size);
    if (position == Preferences::DockPosition::bottom)
        return side;
    // A negative count is treated as zero, which keeps the divisor at 0.8 or more. The member
    // overload passes at most maximumApps.
    const int n = std::max(appCount, 0);
    return std::min((verticalRoom - 6.0 * n) / (n + 0.8), side);
}

// The limit counts accepted apps, not candidates: of seven apps with the second not installed, the
// result is the first and the third to sixth, and the seventh is never asked about.
QStringList DockStageModel::shownApps(const QStringList& apps,
                                      const std::function<bool(const QString&)>& isInstalled)
{
    QStringList shown;
    for (const QString& bundleID : apps) {
        if (shown.size() == maximumApps)
            break;
        // An empty std::function would throw when called, so a missing test means that no app is
        // accepted.
        if (isInstalled && isInstalled(bundleID))
            shown.append(bundleID);
    }
    return shown;
}

// A radius of 20 gives 14, while 12 would give 8.4 and is raised to 10. The finite check comes
// first because std::max would let NaN or infinity through.
double DockStageModel::dockRadius(double cornerRadius)
{
    return std::isfinite(cornerRadius) ? std::max(0.7 * cornerRadius, 10.0) : 10.0;
}

bool DockStageModel::schemeIsDark(const DockAppearance& appearance)
{
    return appearance.contrast == DockAppearance::Contrast::dark;
}
