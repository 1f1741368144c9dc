/*
 * Presents a FileShelf to the shelf views as lists of entry maps, and passes their actions back to
 * it. The shelf's filesChanged signal leads to refresh(), which rebuilds both lists and emits
 * changed(); a file that vanishes without that signal is noticed at the next refresh(). Dragging
 * keeps two flags: one marks the card as a drop target, the other notes that a drag began on the
 * card itself. The shelf and place are held by guarded pointers, so the actions do nothing once
 * the shelf is gone.
 */
#include "Pelorin/UI/Widgets/Everyday/ShelfFace.h"

#include "Pelorin/Core/Widgets/FileShelf.h"
#include "Pelorin/Platform/PanelWindowing.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/UI/Kit/CardPlace.h"
#include "Pelorin/UI/Kit/DockParts.h"
#include "Pelorin/UI/Kit/PopupMenu.h"
#include "Pelorin/UI/Windowing/FileDrag.h"

#include <QCursor>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QVariantMap>

ShelfFace::ShelfFace(QObject* parent) : QObject(parent) {}

ShelfFace::~ShelfFace() = default;

QObject* ShelfFace::shelfObject() const
{
    return m_shelf;
}

void ShelfFace::setShelf(QObject* shelf)
{
    auto* next = qobject_cast<FileShelf*>(shelf);
    if (next == m_shelf)
        return;
    // Cut before the pointer changes, so the former shelf can't trigger refreshes. On the first
    // call the connection is empty and this has no effect.
    disconnect(m_watch);
    m_shelf = next;
    if (m_shelf)
        m_watch = connect(m_shelf, &FileShelf::filesChanged, this, &ShelfFace::refresh);
    Q_EMIT shelfChanged();
    // Also runs for a null shelf, where it empties both lists.
    refresh();
}

QString ShelfFace::subtitle() const
{
    return m_files.isEmpty() ? QStringLiteral("Drag out later")
                             : m_files.first().toMap().value(QStringLiteral("name")).toString();
}

QString ShelfFace::helpText(int count)
{
    if (count <= 0)
        return QStringLiteral("Drop files here to keep them for later");
    return QString::number(count) + QStringLiteral(" on the shelf. Drag one out, or click for all");
}

QString ShelfFace::titleText(int count)
{
    if (count <= 0)
        return QStringLiteral("Drop files");
    if (count == 1)
        return QStringLiteral("1 file");
    return QString::number(count) + QStringLiteral(" files");
}

QString ShelfFace::moreText(int count)
{
    return count >= 5 ? QStringLiteral("+") + QString::number(count - 4) : QString();
}

QIcon ShelfFace::icon(const QString& path)
{
    static const QMimeDatabase mimes;
    const QFileInfo info(path);
    // MatchExtension goes by the name alone and doesn't read the file's content. Folders are
    // sorted out first, since one named "photos.zip" would otherwise get an archive's type.
    const QMimeType type = info.isDir() ? mimes.mimeTypeForName(QStringLiteral("inode/directory"))
                                        : mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    // The exact type's icon is tried before the broader generic one. If the theme has neither, the
    // fallback below may itself be a null icon, which entry() reports through hasIcon.
    for (const QString& name : {type.iconName(), type.genericIconName()}) {
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return QIcon::fromTheme(info.isDir() ? QStringLiteral("folder") : QStringLiteral("text-x-generic"));
}

QVariantMap ShelfFace::entry(const QUrl& url)
{
    const QString path = url.toLocalFile();
    // A folder's path may end in a slash: its name is the part before it.
    QString plain = path;
    // Without this, QFileInfo would give an empty name for "/home/docs/". The size check keeps the
    // root path "/" from becoming empty.
    while (plain.size() > 1 && plain.endsWith(QLatin1Char('/')))
        plain.chop(1);
    const QFileInfo info(plain);
    const QString name = info.fileName();
    // The last dot splits the name, and only past the first character: "archive.tar.gz" gives
    // "archive.tar", while ".profile" and "README" stay whole.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QIcon shown = icon(path);
    return {
        {QStringLiteral("url"), url},
        {QStringLiteral("path"), path},
        {QStringLiteral("name"), name},
        {QStringLiteral("baseName"), dot > 0 ? name.left(dot) : name},
        {QStringLiteral("folder"), QFileInfo(info.path()).fileName()},
        {QStringLiteral("icon"), QVariant::fromValue(shown)},
        // Without an icon theme: a symbol of the kind instead.
        {QStringLiteral("hasIcon"), !shown.isNull()},
        {QStringLiteral("symbol"), QFileInfo(path).isDir() ? QStringLiteral("folder")
                                                           : QStringLiteral("doc.text")},
    };
}

QString ShelfFace::uriList(const QUrl& url)
{
    return QString::fromLatin1(FileDrag::uriList(url));
}

void ShelfFace::refresh()
{
    QVariantList files;
    QVariantList rows;
    if (m_shelf) {
        const QList<QUrl>& shelved = m_shelf->files();
        for (const QUrl& url : shelved) {
            const QVariantMap row = entry(url);
            // Every shelved entry goes into the rows, but only those whose file exists go into the
            // files, so count() can be lower than the number of rows.
            rows.append(row);
            if (FileShelf::exists(url))
                files.append(row);
        }
    }
    // Both lists are replaced before the signal, so views that read them in answer to it see a
    // matching pair.
    m_files = files;
    m_rows = rows;
    Q_EMIT changed();
}

void ShelfFace::setTargeted(bool targeted)
{
    if (targeted == m_targeted)
        return;
    m_targeted = targeted;
    Q_EMIT targetedChanged();
}

void ShelfFace::dragEntered()
{
    setTargeted(!m_draggingOut);
}

void ShelfFace::dragLeft()
{
    setTargeted(false);
    m_draggingOut = false;
}

void ShelfFace::dragStarted()
{
    m_draggingOut = true;
}

void ShelfFace::setPlace(CardPlace* place)
{
    if (place == m_place)
        return;
    m_place = place;
    Q_EMIT placeChanged();
}

void ShelfFace::dragOut(const QUrl& url, QQuickItem* source)
{
    if (!url.isLocalFile())
        return;
    // Without a place, the drag picture is prepared as for a desktop that doesn't blend it.
    const bool compositing = m_place && m_place->parts().platform.panelWindowing.isCompositing();
    const QPointer<ShelfFace> self(this);
    // Must come before exec(), which returns only when the drag ends: dragEntered() may be called
    // meanwhile and needs the flag to leave the card unmarked.
    dragStarted();
    FileDrag::exec(source, url, icon(url.toLocalFile()), compositing);
    // The card (and this) may have gone while the drag ran.
    if (self)
        dragLeft();
}

bool ShelfFace::drop(const QList<QUrl>& urls)
{
    // A drop ends the hover as well, so the mark is cleared here before the files are added.
    dragLeft();
    if (m_shelf)
        m_shelf->add(urls);
    return true;
}

void ShelfFace::open(const QUrl& url)
{
    if (m_shelf)
        m_shelf->open(url);
}

void ShelfFace::reveal(const QUrl& url)
{
    if (m_shelf)
        m_shelf->reveal(url);
}

void ShelfFace::remove(const QUrl& url)
{
    if (m_shelf)
        m_shelf->remove(url);
}

void ShelfFace::clear()
{
    if (m_shelf)
        m_shelf->clear();
}

void ShelfFace::prune()
{
    if (m_shelf)
        m_shelf->prune();
}

void ShelfFace::popupMenu(const QUrl& url, bool dark)
{
    auto* menu = new PopupMenu;
    // The menu has no parent and so must free itself. deleteLater() waits for the event loop, so
    // the menu isn't destroyed while still emitting its own signal.
    connect(menu, &PopupMenu::aboutToHide, menu, &QObject::deleteLater);
    const QPointer<ShelfFace> self(this);
    PopupMenuRow open;
    open.title = QStringLiteral("Open");
    // Holds a guarded pointer and its own copy of the URL, because the menu can outlive this
    // object and the caller's argument.
    open.action = [self, url] {
        if (self)
            self->open(url);
    };
    PopupMenuRow reveal;
    reveal.title = QStringLiteral("Show in File Manager");
    reveal.action = [self, url] {
        if (self)
            self->reveal(url);
    };
    menu->setTitle(QStringLiteral("Shelf"));
    menu->setDark(dark);
    menu->setRows({open, reveal});
    menu->popup(QCursor::pos());
}
