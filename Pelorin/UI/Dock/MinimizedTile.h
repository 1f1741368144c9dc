#pragma once

#include "Pelorin/UI/Dock/StackTile.h"

class MinimizedTileModel;
class RoundedLayers;
class SymbolLabel;
class TileLabel;

// The dock tile of one minimized window: its app's icon with a small window badge in the
// bottom-trailing corner. A click (or "Show Window" in its menu) brings the window back, and the
// tile leaves the dock at once.
class MinimizedTile : public StackTile {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged REQUIRED)

public:
    explicit MinimizedTile(QQuickItem* parent = nullptr);
    ~MinimizedTile() override;

    QString key() const { return m_key; }
    void setKey(const QString& key);

Q_SIGNALS:
    void keyChanged();

private:
    void restyle();
    void layoutBadge();

    QString m_key;
    MinimizedTileModel* m_model = nullptr;
    TileLabel* m_label = nullptr;
    // The badge's layer, lifted with the picture about the same edge but without a spring.
    QQuickItem* m_badgeLayer = nullptr;
    RoundedLayers* m_badge = nullptr;
    SymbolLabel* m_glyph = nullptr;
};
