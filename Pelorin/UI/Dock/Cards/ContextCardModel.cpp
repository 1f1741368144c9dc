/*
 * Gives a card the texts, icons and colours of the offer a ModeContext holds, and passes hover and
 * button presses back to it. use() ties the model to its services, and each change of the offer
 * runs refresh(), which decides what m_shown holds. Texts, icons and tint read m_shown, while
 * hover and buttons act on the context and first ask isOwnOffer(). The two can differ: a card with
 * a key goes on showing its own offer after the context has moved on, but no longer acts on it.
 */
#include "Pelorin/UI/Dock/Cards/ContextCardModel.h"

#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/AppDirectory.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Kit/ColorMix.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Dock/DownloadsTileModel.h"

namespace {

// One or two names as they are, more as a count.
QString namesOrCount(const QStringList& names, const QString& many)
{
    if (names.isEmpty())
        return {};
    if (names.size() <= 2)
        return names.join(QStringLiteral(", "));
    // `many` brings its own leading space: three names and " files" give "3 files".
    return QString::number(names.size()) + many;
}

} // namespace

ContextCardModel::ContextCardModel(QObject* parent) : DockCardModel(parent) {}

ContextCardModel::ContextCardModel(ModeContext& context, Workspace& workspace, AppDirectory& apps,
                                   Clock& clock, QObject* parent)
    : DockCardModel(parent)
{
    use(&context, &workspace, &apps, &clock);
    refresh();
}

ContextCardModel::~ContextCardModel() = default;

void ContextCardModel::attach(DockViewModel* dock)
{
    if (dock)
        use(&dock->parts().context, &dock->parts().workspace, &dock->parts().platform.appDirectory,
            &dock->parts().platform.clock);
    else
        use(nullptr, nullptr, nullptr, nullptr);
}

// The pointers are borrowed and may all be null, so the methods that use them check first.
void ContextCardModel::use(ModeContext* context, Workspace* workspace, AppDirectory* apps,
                           Clock* clock)
{
    m_context = context;
    m_workspace = workspace;
    m_apps = apps;
    m_clock = clock;
    if (context) {
        keep(connect(context, &ModeContext::offerChanged, this, &ContextCardModel::refresh));
        keep(connect(context, &ModeContext::isHoveredChanged, this,
                     &ContextCardModel::hoveredChanged));
    }
}

// Without a key any offer is the model's own; with one, only the offer of that id. The id is
// compared as text, so it must be written here just as cardID() writes it. A true result also
// means that m_context is not null, which the callers rely on.
bool ContextCardModel::isOwnOffer() const
{
    if (!m_context || !m_context->offer())
        return false;
    return cardKey().isEmpty()
        || m_context->offer()->id.toString(QUuid::WithoutBraces) == cardKey();
}

void ContextCardModel::refresh()
{
    // A card keeps the last offer of its own while it leaves.
    if (isOwnOffer())
        m_shown = m_context->offer();
    else if (cardKey().isEmpty())
        m_shown.reset();
    // Emitted even when m_shown is kept, since isShown() may have turned false all the same.
    Q_EMIT changed();
}

bool ContextCardModel::isShown() const
{
    return isOwnOffer();
}

QString ContextCardModel::cardID() const
{
    if (!m_context || !m_context->offer())
        return {};
    return m_context->offer()->id.toString(QUuid::WithoutBraces);
}

QString ContextCardModel::appName(const QString& bundleID) const
{
    // An app that cannot be found, or has no name, is shown by its bundle ID.
    const std::optional<QUrl> location = m_workspace ? m_workspace->url(bundleID) : std::nullopt;
    if (!location || !m_apps)
        return bundleID;
    QString name = m_apps->name(*location).value_or(QString());
    name.remove(QStringLiteral(".app"));
    return name.isEmpty() ? bundleID : name;
}

QString ContextCardModel::heading() const
{
    if (!m_shown)
        return {};
    const QDateTime now = m_clock ? m_clock->now() : QDateTime::currentDateTime();
    // Both values go in with one arg() call, so a "%2" inside the mode's name is not taken for a
    // placeholder.
    return tr("Where you left %1 · %2")
        .arg(m_shown->mode.name, DownloadsTileModel::relativeDate(m_shown->snapshot.savedAt, now));
}

QString ContextCardModel::note() const
{
    return m_shown ? m_shown->snapshot.note.value_or(QString()) : QString();
}

bool ContextCardModel::hasNote() const
{
    // A note that is there but empty counts as a note; note() alone cannot tell it from a missing
    // one.
    return m_shown && m_shown->snapshot.note;
}

QString ContextCardModel::summary() const
{
    return m_shown ? summary(*m_shown, [this](const QString& id) { return appName(id); })
                   : QString();
}

QString ContextCardModel::summary(const ModeContext::Offer& offer,
                                  const std::function<QString(const QString&)>& appName)
{
    QStringList parts;
    QStringList files;
    QSet<QString> withDocuments;
    for (const ModeContext::Snapshot::Document& document : offer.missingDocuments) {
        files.append(document.url.fileName());
        withDocuments.insert(document.bundleID);
    }
    parts.append(namesOrCount(files, QStringLiteral(" files")));

    QStringList apps;
    for (const QString& bundleID : offer.missingApps) {
        if (!withDocuments.contains(bundleID))
            apps.append(appName(bundleID));
    }
    parts.append(namesOrCount(apps, QStringLiteral(" apps")));

    const qsizetype pages = offer.snapshot.pages.size();
    if (pages == 1)
        parts.append(QStringLiteral("1 page"));
    else if (pages > 1)
        parts.append(QString::number(pages) + QStringLiteral(" pages"));

    // namesOrCount() gives an empty string for an empty list; dropping it here avoids a stray
    // separator.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

QString ContextCardModel::accessibleName() const
{
    if (!m_shown)
        return {};
    return tr("Where you left %1. %2 %3").arg(m_shown->mode.name, note(), summary());
}

QStringList ContextCardModel::iconSources() const
{
    QStringList sources;
    if (!m_shown || !m_workspace)
        return sources;
    // The list is cut before the icons are checked, so apps without one can leave fewer than
    // maxIcons.
    for (const QString& bundleID : m_shown->snapshot.apps.mid(0, maxIcons)) {
        // An app without an icon takes no room.
        if (m_workspace->icon(bundleID))
            sources.append(AppIconProvider::url(bundleID));
    }
    return sources;
}

QColor ContextCardModel::tint() const
{
    return m_shown ? m_shown->mode.tint.color() : Tint().color();
}

QColor ContextCardModel::restoreTop() const
{
    return ColorMix::mix(tint(), Qt::white, 0.12);
}

bool ContextCardModel::hovered() const
{
    return isOwnOffer() && m_context->isHovered();
}

void ContextCardModel::setHovered(bool hovered)
{
    // A card whose offer has been replaced must not change the hover flag of the new one.
    if (isOwnOffer())
        m_context->setIsHovered(hovered);
}

void ContextCardModel::restorePressed()
{
    // A press on a card that is still leaving does nothing, rather than restore an offer the card
    // does not show.
    if (isOwnOffer())
        m_context->restore();
}

void ContextCardModel::notNowPressed()
{
    // Likewise, only the offer on the card can be dismissed from it.
    if (isOwnOffer())
        m_context->dismiss();
}
