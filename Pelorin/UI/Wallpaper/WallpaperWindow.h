#pragma once

#include "Pelorin/Core/ModeWallpaper.h"
#include "Pelorin/Platform/ScreenInfo.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class PanelWindowing;
class QQuickItem;
class QQuickWindow;

// The mode's picture over one display: a frameless window of the desktop's own kind, below every
// other window, on every desktop, off the task bar and pager, that takes no clicks. Its view
// (WallpaperView.qml) cross-fades from one picture to the next and decodes them off the main
// thread. The window is on screen only while its view shows a picture: without a compositor its
// transparent pixels would paint black, so it then appears with its first picture and goes as
// soon as it has none.
class WallpaperWindow final : public QObject, public ModeWallpaper::Window {
    Q_OBJECT
public:
    using Content = std::function<QQuickItem*()>;

    WallpaperWindow(PanelWindowing& windowing, const ScreenInfo& screen,
                    const QString& picture, Content content, QObject* parent = nullptr);
    ~WallpaperWindow() override;

    void setPicture(const QString& picture, bool fade) override;

    QQuickWindow& window() const { return *m_window; }

    // The address a view loads a picture file from (the program's own pictures included).
    static QString source(const QString& picture);

private Q_SLOTS:
    void viewReadyChanged();

private:
    PanelWindowing& m_windowing;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_view = nullptr;
};
