/*
 * Joins a dock tile to the model that decides when the downloads list is open, and to the window
 * that shows it. A click goes to the model, whose showingChanged comes back here, makes the window
 * if there is none and passes the open state to setHoldsWindow. The window is handed the same
 * model, and is placed each time it announces that it is about to show.
 */
#include "Pelorin/UI/Dock/DownloadsTile.h"

#include "Pelorin/UI/Dock/DownloadsList.h"
#include "Pelorin/UI/Dock/DownloadsTileModel.h"
#include "Pelorin/UI/Dock/TileLabel.h"

#include <QWindow>

DownloadsTile::DownloadsTile(QQuickItem* parent)
    : StackTile(parent), m_model(new DownloadsTileModel(this)), m_label(new TileLabel(holder()))
{
    setObjectName(QStringLiteral("downloadsTile"));
    setPart(m_model);
    setToolTip(m_model->toolTip());
    setAccessibleName(m_model->toolTip());
    m_label->setIcon(QVariant::fromValue(DownloadsTileModel::folderIcon()));
    m_label->setHasIcon(DownloadsTileModel::hasFolderIcon());
    m_label->setSymbol(QStringLiteral("folder.download"));

    connect(this, &StackTile::dockChanged, m_model, [this] { m_model->setDock(dock()); });
    connect(this, &StackTile::darkChanged, this, &DownloadsTile::restyle);
    connect(this, &StackTile::iconSizeChanged, this, &DownloadsTile::restyle);
    connect(this, &StackTile::positionChanged, this, &DownloadsTile::restyle);
    connect(this, &StackTile::hoveringChanged, this, &DownloadsTile::restyle);
    connect(this, &StackTile::clicked, m_model, &DownloadsTileModel::click);
    connect(m_model, &DownloadsTileModel::showingChanged, this, [this] {
        if (m_model->showing() && !m_list)
            makeList();
        setHoldsWindow(m_model->showing());
    });
    // The signals above report only later changes, so the label takes its first values here.
    restyle();
}

DownloadsTile::~DownloadsTile() = default;

void DownloadsTile::restyle()
{
    m_label->setDark(dark());
    m_label->setIconSize(iconSize());
    m_label->setPosition(position());
    m_label->setLifted(hovering());
}

void DownloadsTile::makeList()
{
    // Made the first time the list opens, and kept; transient for the tile's window.
    auto* list = new DownloadsList(window());
    // The cast picks QObject's setParent, which only gives the tile ownership; QWindow's own would
    // embed the list in another window.
    static_cast<QObject*>(list)->setParent(this);
    m_list = list;
    connect(list, &DownloadsList::aboutToShow, this, &DownloadsTile::placeList);
    connect(list, &QWindow::heightChanged, this, &DownloadsTile::listHeightChanged);
    // Handed over once it is ready and placed on showing, as the list then shows at once.
    list->setDock(dock());
    list->setTile(m_model);
    Q_EMIT listWindowChanged();
}

DownloadsList* DownloadsTile::listWindow() const
{
    return m_list;
}

void DownloadsTile::placeList()
{
    // The list's side of the tile: away from the screen edge.
    if (m_list)
        placeBeside(m_list, iconSize() * 0.12 + 8, true);
}

void DownloadsTile::listHeightChanged()
{
    // A height that changes while the list is hidden needs no move, as aboutToShow places the list
    // before it appears.
    if (m_list && m_list->shown())
        placeList();
}
