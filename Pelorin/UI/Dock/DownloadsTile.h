#pragma once

#include "Pelorin/UI/Dock/StackTile.h"

class DownloadsList;
class DownloadsTileModel;
class TileLabel;

// The dock's Downloads tile: the folder's icon; a click opens the list of its newest entries
// beside the tile (read afresh each time) or closes it; its menu opens the folder. Nothing
// dropped on it is taken.
class DownloadsTile : public StackTile {
    Q_OBJECT
    QML_ELEMENT
    // The list's window, made the first time the list opens; null until then.
    Q_MOC_INCLUDE("Pelorin/UI/Dock/DownloadsList.h")
    Q_PROPERTY(DownloadsList* listWindow READ listWindow NOTIFY listWindowChanged)

public:
    explicit DownloadsTile(QQuickItem* parent = nullptr);
    ~DownloadsTile() override;

    DownloadsList* listWindow() const;

Q_SIGNALS:
    void listWindowChanged();

private Q_SLOTS:
    void placeList();
    void listHeightChanged();

private:
    void restyle();
    void makeList();

    DownloadsTileModel* m_model = nullptr;
    TileLabel* m_label = nullptr;
    QPointer<DownloadsList> m_list;
};
