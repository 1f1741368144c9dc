/*
 * Gives the tile the state of the Trash in the dock's parts and passes the tile's actions on to
 * it. No state is copied: isFull() asks the Trash each time, and the icon and the accessible name
 * follow from it, so isFullChanged speaks for them too. Without parts it reads as empty, and the
 * actions do nothing.
 */
#include "Pelorin/UI/Dock/TrashTileModel.h"

#include "Pelorin/Core/Trash.h"

TrashTileModel::TrashTileModel(QObject* parent) : StackTilePart(parent) {}

TrashTileModel::TrashTileModel(const DockParts& parts, QObject* parent)
    : StackTilePart(parts, parent)
{
    // The base constructor cannot reach this override, as virtual calls made during construction
    // stop at the class being built.
    partsChanged();
}

void TrashTileModel::partsChanged()
{
    // The old Trash is let go first, or it would go on announcing its changes beside the new one.
    disconnect(m_fullConnection);
    if (m_parts) {
        m_fullConnection =
            connect(&m_parts->trash, &Trash::isFullChanged, this, &TrashTileModel::isFullChanged);
    }
    Q_EMIT isFullChanged();
}

bool TrashTileModel::isFull() const
{
    return m_parts && m_parts->trash.isFull();
}

QString TrashTileModel::iconName() const
{
    return isFull() ? QStringLiteral("user-trash-full") : QStringLiteral("user-trash");
}

QIcon TrashTileModel::icon() const
{
    return QIcon::fromTheme(iconName());
}

QString TrashTileModel::accessibleName() const
{
    return isFull() ? tr("Trash, has items") : tr("Trash, empty");
}

QString TrashTileModel::toolTip() const
{
    return tr("Trash");
}

void TrashTileModel::open()
{
    if (m_parts)
        m_parts->trash.open();
}

void TrashTileModel::empty()
{
    if (m_parts)
        m_parts->trash.empty();
}

QList<QUrl> TrashTileModel::fileUrls(const QList<QUrl>& urls)
{
    QList<QUrl> files;
    for (const QUrl& url : urls) {
        // A bare "file:" URL counts as local but has no path, hence the second test.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.append(url);
    }
    return files;
}

bool TrashTileModel::accepts(const QList<QUrl>& urls) const
{
    return !fileUrls(urls).isEmpty();
}

bool TrashTileModel::drop(const QList<QUrl>& urls)
{
    const QList<QUrl> files = fileUrls(urls);
    if (m_parts)
        m_parts->trash.moveToTrash(files);
    // Tells whether there was a local file to take, not how the move went.
    return !files.isEmpty();
}

QList<StackTilePart::MenuRow> TrashTileModel::menuRows() const
{
    // The actions can outlive the model, so they hold a weak pointer and do nothing once it is
    // gone.
    QPointer<TrashTileModel> self(const_cast<TrashTileModel*>(this));
    return {MenuRow{tr("Open"),
                    [self] {
                        if (self)
                            self->open();
                    }},
            MenuRow{tr("Empty Trash…"), [self] {
                        if (self)
                            self->empty();
                    }}};
}
