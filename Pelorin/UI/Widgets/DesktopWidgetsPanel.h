#pragma once

#include <QList>
#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>

class DesktopWidgets;
class PanelWindowing;
class QQuickItem;
class QQuickWindow;
class ScreenSource;

// The desktop widgets: one frameless window below every ordinary window and above the desktop,
// on every desktop and off the task bar, over the visible part of the display chosen in the
// store (the first display when none is chosen or it is gone). It takes clicks and draws only
// where its view has cards (the view's `cardAreas`), so clicks beside them reach what lies
// below, and it is on screen only while it has cards. Its view is made once the store first holds
// a widget.
class DesktopWidgetsPanel final : public QObject {
    Q_OBJECT
public:
    using Content = std::function<QQuickItem*()>;

    DesktopWidgetsPanel(ScreenSource& screens, PanelWindowing& windowing,
                        DesktopWidgets& store, Content content, QObject* parent = nullptr);
    ~DesktopWidgetsPanel() override;

    // Places the panel on its display's visible frame again.
    void reposition();
    // Puts the panel on screen (without taking focus) whenever it has something to show.
    void orderFrontRegardless();
    // Above the ordinary windows while a card's details are open, so the card isn't left buried
    // under the window the user worked in; below them again after.
    void setLifted(bool lifted);

    // Where the panel stands: the visible frame of its display; empty without displays.
    QRectF frame() const { return m_frame; }
    bool isShown() const;
    QQuickWindow& window() const { return *m_window; }
    // The cards, in the panel's coordinates.
    QList<QRectF> cardAreas() const { return m_cardAreas; }

private Q_SLOTS:
    void readCardAreas();

private:
    void makeContent();
    void sizeContent();
    void updateShown();

    ScreenSource& m_screens;
    PanelWindowing& m_windowing;
    DesktopWidgets& m_store;
    std::unique_ptr<QQuickWindow> m_window;
    Content m_makeContent;
    QQuickItem* m_content = nullptr;
    QRectF m_frame;
    QList<QRectF> m_cardAreas;
    bool m_wantsShown = false;
};
