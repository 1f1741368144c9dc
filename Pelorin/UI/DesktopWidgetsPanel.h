#pragma once

#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;
class ScreenSource;

// The desktop widgets: a frameless window below every other window, over the visible part of the
// display chosen for them (the first display when none is chosen or it is gone). It is on screen
// only while its view has something to show, so an empty one never covers the desktop.
class DesktopWidgetsPanel final : public QObject {
    Q_OBJECT
public:
    using Content = std::function<QQuickItem*(QQmlEngine&)>;

    DesktopWidgetsPanel(QQmlEngine& engine, ScreenSource& screens,
                        std::function<std::optional<quint32>()> display, Content content,
                        QObject* parent = nullptr);
    ~DesktopWidgetsPanel() override;

    // Places the panel on its display's visible frame again.
    void reposition();
    // Puts the panel on screen (without taking focus) whenever it has something to show.
    void orderFrontRegardless();

    // Where the panel stands: the visible frame of its display; empty without displays.
    QRectF frame() const { return m_frame; }
    bool isShown() const;

private:
    void updateShown();

    ScreenSource& m_screens;
    std::function<std::optional<quint32>()> m_display;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_content = nullptr;
    QRectF m_frame;
    bool m_wantsShown = false;
};
