/*
 * Presents the alert that the held messages let through, and passes the card's buttons and
 * hovering back to them. A changed alert runs `refresh`, which copies it into `m_shown` for the
 * texts, icon and colours. `isOwnAlert` checks the live alert before anything reaches the source,
 * so a card kept on screen for an earlier alert can't answer for the one that followed. The app
 * name and source line helpers are static, as the digest card's rows use them too.
 */
#include "Pelorin/UI/Dock/Cards/HeldCardModel.h"

#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/AppDirectory.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Kit/ColorMix.h"
#include "Pelorin/UI/Dock/DockViewModel.h"

#include <cmath>

HeldCardModel::HeldCardModel(QObject* parent) : DockCardModel(parent) {}

HeldCardModel::HeldCardModel(HeldMessages& held, Workspace& workspace, AppDirectory& directory,
                             QObject* parent)
    : DockCardModel(parent)
{
    use(&held, &workspace, &directory);
    refresh();
}

HeldCardModel::~HeldCardModel() = default;

QString HeldCardModel::sourceSuffix(const QString& subtitle, const QString& appName)
{
    QString suffix;
    // The separator comes with each part that has text: "Team" and "Mail" give " · Team · Mail",
    // an empty subtitle and "Mail" give " · Mail".
    for (const QString& part : {subtitle, appName}) {
        if (!part.isEmpty())
            suffix += QStringLiteral(" · ") + part;
    }
    return suffix;
}

QString HeldCardModel::goText(const QString& modeName, double wait)
{
    // A wait that is no number of seconds names the mode only.
    if (!std::isfinite(wait) || wait <= 0)
        return tr("Go to ") + modeName;
    // The fraction is cut off, not rounded: a wait of 12.9 reads "(12s wait)".
    return tr("Go to ") + modeName + QStringLiteral(" (")
        + QString::number(static_cast<qint64>(std::trunc(wait))) + tr("s wait)");
}

QString HeldCardModel::appName(Workspace& workspace, AppDirectory& directory,
                               const QString& bundleID)
{
    // Either lookup can come back empty: no location for the id, or no name at that location. The
    // id stands in for both, and for an empty name.
    const std::optional<QUrl> location = workspace.url(bundleID);
    const QString name = location ? directory.name(*location).value_or(QString()) : QString();
    return name.isEmpty() ? bundleID : name;
}

void HeldCardModel::attach(DockViewModel* dock)
{
    if (dock)
        use(&dock->parts().heldMessages, &dock->parts().workspace,
            &dock->parts().platform.appDirectory);
    else
        use(nullptr, nullptr, nullptr);
}

void HeldCardModel::use(HeldMessages* held, Workspace* workspace, AppDirectory* directory)
{
    m_held = held;
    m_workspace = workspace;
    m_directory = directory;
    if (held) {
        keep(connect(held, &HeldMessages::alertChanged, this, &HeldCardModel::refresh));
        keep(connect(held, &HeldMessages::isHoveredChanged, this, &HeldCardModel::hoveredChanged));
    }
}

bool HeldCardModel::isOwnAlert() const
{
    if (!m_held || !m_held->alert())
        return false;
    // The key is the message id in decimal, as `cardID` writes it; the two must stay alike for a
    // keyed card to find its alert.
    return cardKey().isEmpty() || QString::number(m_held->alert()->message.id) == cardKey();
}

void HeldCardModel::refresh()
{
    // A card keeps the last alert of its own while it leaves.
    if (isOwnAlert())
        m_shown = m_held->alert();
    else if (cardKey().isEmpty())
        m_shown.reset();
    // Sent even when `m_shown` was left as it was: `isShown` and `wanted` follow the live alert,
    // so a leaving card still has to report that it is no longer wanted.
    Q_EMIT changed();
}

bool HeldCardModel::isShown() const
{
    return isOwnAlert();
}

QString HeldCardModel::cardID() const
{
    if (!m_held || !m_held->alert())
        return QString();
    return QString::number(m_held->alert()->message.id);
}

QString HeldCardModel::title() const
{
    return m_shown ? m_shown->message.title : QString();
}

QString HeldCardModel::source() const
{
    // A keyed card whose dock was taken away still has its alert but no workspace or directory,
    // and both are dereferenced below.
    if (!m_shown || !m_workspace || !m_directory)
        return QString();
    return sourceSuffix(m_shown->message.subtitle,
                        appName(*m_workspace, *m_directory, m_shown->message.bundleID));
}

QString HeldCardModel::heldFor() const
{
    return m_shown ? tr(" · held for ") + m_shown->mode.name : QString();
}

QString HeldCardModel::body() const
{
    return m_shown ? m_shown->message.body : QString();
}

QString HeldCardModel::why() const
{
    return m_shown ? m_shown->why : QString();
}

QString HeldCardModel::goText() const
{
    return m_shown ? goText(m_shown->mode.name, m_shown->wait) : QString();
}

QColor HeldCardModel::tint() const
{
    return m_shown ? m_shown->mode.tint.color() : Tint().color();
}

QColor HeldCardModel::goTop() const
{
    return ColorMix::mix(tint(), Qt::white, 0.12);
}

QString HeldCardModel::iconSource() const
{
    // The URL is given only once the workspace has an icon for the app, so an empty string tells
    // the card there is none.
    if (!m_shown || !m_workspace || !m_workspace->icon(m_shown->message.bundleID))
        return QString();
    return AppIconProvider::url(m_shown->message.bundleID);
}

bool HeldCardModel::hovered() const
{
    return isOwnAlert() && m_held->isHovered();
}

void HeldCardModel::setHovered(bool hovered)
{
    // Without this check, the pointer over a leaving card would count as hovering the alert that
    // replaced it.
    if (isOwnAlert())
        m_held->setIsHovered(hovered);
}

void HeldCardModel::laterPressed()
{
    if (isOwnAlert())
        m_held->later();
}

void HeldCardModel::goPressed()
{
    if (isOwnAlert())
        m_held->go();
}
