#pragma once

#include "Pelorin/UI/Dock/StackTile.h"

class TileLabel;
class TrashTileModel;

// The dock's Trash: full or empty as the Trash is, lifted under the pointer and under a drag of
// files. A click opens it in the file manager; files dropped on it go to the Trash; its menu
// opens or empties it.
class TrashTile : public StackTile {
    Q_OBJECT
    QML_ELEMENT
    // A drag the Trash would take is over the tile.
    Q_PROPERTY(bool containsDrag READ containsDrag NOTIFY containsDragChanged)

public:
    explicit TrashTile(QQuickItem* parent = nullptr);
    ~TrashTile() override;

    bool containsDrag() const { return m_containsDrag; }
    TrashTileModel* model() const { return m_model; }

Q_SIGNALS:
    void containsDragChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setContainsDrag(bool contains);
    void restyle();

    TrashTileModel* m_model = nullptr;
    TileLabel* m_label = nullptr;
    bool m_containsDrag = false;
};
