/*
 * Turns the held messages' current digest into the texts, rows and colour of a card. Each
 * `digestChanged` runs `refresh`, which copies the digest into `m_shown` and announces the change;
 * the header, counts, rows and tint are then worked out from that copy. Visibility, hovering and
 * presses look at the live digest instead, through `isOwnDigest`, so a card that is leaving keeps
 * its content but no longer acts on the source. The static helpers build their texts from their
 * arguments alone.
 */
#include "Pelorin/UI/Dock/Cards/DigestCardModel.h"

#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/Cards/HeldCardModel.h"

#include <QVariantMap>

DigestCardModel::DigestCardModel(QObject* parent) : DockCardModel(parent) {}

DigestCardModel::DigestCardModel(HeldMessages& held, Workspace& workspace, AppDirectory& directory,
                                 QObject* parent)
    : DockCardModel(parent)
{
    // The parts must be set before `refresh`, which reads `m_held`. Without that first read the
    // card would stay empty until the next `digestChanged`.
    use(&held, &workspace, &directory);
    refresh();
}

DigestCardModel::~DigestCardModel() = default;

QString DigestCardModel::countText(qsizetype messages)
{
    if (messages == 1)
        return tr("1 message held");
    return QString::number(messages) + tr(" messages held");
}

QString DigestCardModel::urgentText(qsizetype urgent)
{
    if (urgent <= 0)
        return QString();
    return QStringLiteral(" · ") + QString::number(urgent) + QLatin1Char(' ')
        + (urgent == 1 ? tr("needs") : tr("need")) + tr(" you");
}

QString DigestCardModel::moreText(qsizetype messages)
{
    // Five messages give "1 more in the notification list"; with four or fewer each has its own
    // row.
    if (messages <= shownRows)
        return QString();
    return QString::number(messages - shownRows) + tr(" more in the notification list");
}

QString DigestCardModel::rowAccessibleName(const QString& title, const QString& appName,
                                           const QString& body, const std::optional<QString>& why)
{
    QString text = title + QStringLiteral(", ") + appName + QStringLiteral(": ") + body;
    if (why)
        text += QStringLiteral(". Time-sensitive: ") + *why;
    return text;
}

void DigestCardModel::attach(DockViewModel* dock)
{
    if (dock)
        use(&dock->parts().heldMessages, &dock->parts().workspace,
            &dock->parts().platform.appDirectory);
    else
        use(nullptr, nullptr, nullptr);
}

void DigestCardModel::use(HeldMessages* held, Workspace* workspace, AppDirectory* directory)
{
    m_held = held;
    m_workspace = workspace;
    m_directory = directory;
    if (held) {
        // Handing both connections to `keep` lets `setDock` cut them before the next `attach`, so
        // a former dock's messages can't refresh this card.
        keep(connect(held, &HeldMessages::digestChanged, this, &DigestCardModel::refresh));
        keep(
            connect(held, &HeldMessages::isHoveredChanged, this, &DigestCardModel::hoveredChanged));
    }
}

bool DigestCardModel::isOwnDigest() const
{
    if (!m_held || !m_held->digest())
        return false;
    // A keyed card compares ids as text, so this has to write the id in the same form as `cardID`,
    // without braces; otherwise it would never recognise its own digest.
    return cardKey().isEmpty() || m_held->digest()->id.toString(QUuid::WithoutBraces) == cardKey();
}

void DigestCardModel::refresh()
{
    // With its own digest live, the card takes a fresh copy. With none or another one live, a
    // keyed card leaves `m_shown` alone so that it doesn't go blank while leaving, and an unkeyed
    // one empties.
    if (isOwnDigest())
        m_shown = m_held->digest();
    else if (cardKey().isEmpty())
        m_shown.reset();
    Q_EMIT changed();
}

bool DigestCardModel::isShown() const
{
    return isOwnDigest();
}

QString DigestCardModel::cardID() const
{
    // Read from the live digest, whatever `cardKey` is: a keyed card still showing an old digest
    // already names the new one here.
    if (!m_held || !m_held->digest())
        return QString();
    return m_held->digest()->id.toString(QUuid::WithoutBraces);
}

QString DigestCardModel::header() const
{
    return m_shown ? tr("While you were in ") + m_shown->mode.name : QString();
}

QString DigestCardModel::countText() const
{
    return m_shown ? countText(m_shown->messages.size()) : QString();
}

QString DigestCardModel::urgentText() const
{
    return m_shown ? urgentText(m_shown->urgent.size()) : QString();
}

QVariantList DigestCardModel::rows() const
{
    QVariantList rows;
    if (!m_shown || !m_workspace || !m_directory)
        return rows;
    // `mid` takes up to four from the front, so the list's order decides which messages get a row;
    // a shorter list is taken whole.
    for (const HeldMessages::Message& message : m_shown->messages.mid(0, shownRows)) {
        const QString appName =
            HeldCardModel::appName(*m_workspace, *m_directory, message.bundleID);
        // Stays unset for a message missing from `urgent`. An urgent one with an empty reason
        // still differs in its accessible name, though "why" is empty for both.
        std::optional<QString> why;
        if (const auto found = m_shown->urgent.constFind(message.id);
            found != m_shown->urgent.cend())
            why = *found;
        rows.append(QVariantMap{
            {QStringLiteral("id"), message.id},
            {QStringLiteral("title"), message.title},
            {QStringLiteral("source"), HeldCardModel::sourceSuffix(message.subtitle, appName)},
            {QStringLiteral("body"), message.body},
            {QStringLiteral("why"), why.value_or(QString())},
            {QStringLiteral("iconSource"),
             m_workspace->icon(message.bundleID) ? AppIconProvider::url(message.bundleID)
                                                 : QString()},
            {QStringLiteral("toolTip"), tr("Open ") + appName},
            {QStringLiteral("accessibleName"),
             rowAccessibleName(message.title, appName, message.body, why)},
        });
    }
    return rows;
}

QString DigestCardModel::moreText() const
{
    return m_shown ? moreText(m_shown->messages.size()) : QString();
}

QColor DigestCardModel::tint() const
{
    return m_shown ? m_shown->mode.tint.color() : Tint().color();
}

bool DigestCardModel::hovered() const
{
    // `isOwnDigest` has already checked `m_held`, so the order of the two operands matters.
    return isOwnDigest() && m_held->isHovered();
}

void DigestCardModel::setHovered(bool hovered)
{
    if (isOwnDigest())
        m_held->setIsHovered(hovered);
}

void DigestCardModel::openPressed(qint64 id)
{
    if (!isOwnDigest() || !m_workspace)
        return;
    // A row hands back only its id, so the message is looked up in the live digest; an id that
    // isn't there does nothing.
    for (const HeldMessages::Message& message : m_held->digest()->messages) {
        if (message.id == id) {
            m_held->open(message, *m_workspace);
            return;
        }
    }
}

void DigestCardModel::closePressed()
{
    if (isOwnDigest())
        m_held->closeDigest();
}
