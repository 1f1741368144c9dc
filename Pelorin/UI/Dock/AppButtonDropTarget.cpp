/*
 * Judges and carries out drops on one app's button, leaving the reading of formats and the choice
 * of steps to DockDrop. One drop overload reads the data and takes edge and icon size from the
 * dock; the other runs the resulting plan. Without the dock's parts nothing is accepted.
 */
#include "Pelorin/UI/Dock/AppButtonDropTarget.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Platform/AppDirectory.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/UI/Dock/DockDrop.h"
#include "Pelorin/UI/Dock/DockViewModel.h"

AppButtonDropTarget::AppButtonDropTarget(QObject* parent) : AppButtonPart(parent) {}

AppButtonDropTarget::AppButtonDropTarget(const DockParts& parts, const QString& bundleID,
                                         bool inMode, QObject* parent)
    : AppButtonPart(parts, bundleID, inMode, parent)
{
}

AppButtonDropTarget::~AppButtonDropTarget() = default;

bool AppButtonDropTarget::accepts(const QStringList& formats, const QList<QUrl>& urls) const
{
    return m_parts && DockDrop::offers(formats, urls, m_inMode);
}

bool AppButtonDropTarget::drop(const QStringList& formats, const QList<QUrl>& urls,
                               const QString& appData, double x, double y)
{
    if (!m_dock)
        return false;
    return drop(DockDrop::items(formats, urls, appData.toUtf8()), m_dock->vertical(),
                m_dock->iconSize(), x, y);
}

bool AppButtonDropTarget::drop(const QList<DockDrop>& items, bool vertical, double iconSize,
                               double x, double y)
{
    if (!m_parts || m_bundleID.isEmpty())
        return false;
    // Only the coordinate along the dock counts: y when it is vertical, x otherwise.
    const DockDrop::Plan plan = DockDrop::walk(items, m_inMode, vertical ? y : x, iconSize);
    bool moved = false;
    if (plan.move) {
        ModeEngine& engine = m_parts->engine;
        // The app order is compared before and after, so a move that changes nothing isn't
        // reported as one.
        const QStringList before = engine.current().apps;
        engine.moveApp(*plan.move, m_bundleID, plan.after, engine.current());
        moved = engine.current().apps != before;
    }
    const bool opened =
        !plan.open.isEmpty() && m_parts->platform.appDirectory.openWith(m_bundleID, plan.open);
    return moved || opened;
}
