#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class DockViewModel;
class DownloadRow;
class DownloadsTileModel;
class LinkLabel;
class PopupWindowing;
class RoundedLayers;
class ScrollArea;
class TextLabel;

// The list of the Downloads folder's newest entries, in a window of its own beside the tile: a
// header with the folder's button, then the entries (a row opens its entry, or is dragged out as
// the file; the pointer resting on a row shows its whole name), or why there are none. Escape
// closes it, and it closes when the pointer goes elsewhere (the window loses the focus).
class DownloadsList : public QQuickWindow {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Pelorin/UI/Dock/DockViewModel.h")
    Q_MOC_INCLUDE("Pelorin/UI/Dock/DownloadsTileModel.h")
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged)
    Q_PROPERTY(DownloadsTileModel* tile READ tile WRITE setTile NOTIFY tileChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(int cornerRadius READ cornerRadius CONSTANT)
    Q_PROPERTY(QColor ink READ ink NOTIFY darkChanged)
    Q_PROPERTY(QColor secondaryInk READ secondaryInk NOTIFY darkChanged)

public:
    static constexpr int listWidth = 300;
    // The rows scroll beyond this height.
    static constexpr int rowsHeight = 360;
    // How long the pointer rests on a row before its name shows in full.
    static constexpr int tipDelayMsecs = 700;

    explicit DownloadsList(QWindow* transientParent = nullptr);
    ~DownloadsList() override;

    DockViewModel* dock() const;
    void setDock(DockViewModel* dock);
    DownloadsTileModel* tile() const;
    void setTile(DownloadsTileModel* tile);
    bool shown() const { return m_shown; }
    bool dark() const { return m_dark; }
    int cornerRadius() const { return 12; }
    QColor ink() const;
    QColor secondaryInk() const;

    // The rows shown, newest first.
    QList<DownloadRow*> rows() const { return m_rows; }
    ScrollArea* scroller() const { return m_scroller; }
    // The whole name of the row the pointer rests on; null until it first shows.
    QQuickItem* tip() const { return m_tip; }
    TextLabel* tipLabel() const { return m_tipLabel; }

Q_SIGNALS:
    void dockChanged();
    void tileChanged();
    void shownChanged();
    void darkChanged();
    // Sent just before the window shows, so that it can be placed first.
    void aboutToShow();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followTile();
    void followShown();
    void followActive();
    void remakeRows();
    void relayout();
    void restyle();
    void followTip();
    void showTip();

    PopupWindowing* m_windowing;
    QPointer<DownloadsTileModel> m_tile;
    QList<QMetaObject::Connection> m_tileConnections;
    bool m_shown = false;
    bool m_dark = false;
    RoundedLayers* m_ground;
    TextLabel* m_heading;
    LinkLabel* m_openButton;
    ScrollArea* m_scroller;
    TextLabel* m_note;
    QList<DownloadRow*> m_rows;
    // The row whose name shows, or is about to.
    QPointer<DownloadRow> m_tipRow;
    QTimer m_tipDelay;
    QQuickItem* m_tip = nullptr;
    RoundedLayers* m_tipGround = nullptr;
    TextLabel* m_tipLabel = nullptr;
};
