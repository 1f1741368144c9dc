#pragma once

#include "Pelorin/Platform/Clock.h"
#include "Pelorin/UI/Kit/CardPlace.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// Makes a small window opened beside the dock or a card (an app's name label, its preview
// popover, a card's details) stand above the dock panels and show only its rounded shape, also
// without a compositor. One that takes the focus hands it back to the app that was in front
// once the last such window has closed.
class PopupWindowing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CardPlace* place READ place WRITE setPlace NOTIFY changed)
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY changed)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)
    // A window that takes no clicks lets them through to what lies below.
    Q_PROPERTY(bool takesClicks READ takesClicks WRITE setTakesClicks NOTIFY changed)
    // A window that may take keyboard focus (a list the user works in); set before it shows.
    Q_PROPERTY(bool keyable READ keyable WRITE setKeyable NOTIFY changed)
    // A window that takes the focus as it shows and lets it go back as it hides. It reports
    // `focusLost` when the focus it took goes elsewhere while it is shown.
    Q_PROPERTY(bool takesFocus READ takesFocus WRITE setTakesFocus NOTIFY changed)
    // Where the window draws, in its own coordinates; empty for all of it.
    Q_PROPERTY(QRectF shape READ shape WRITE setShape NOTIFY changed)
    // A window that draws beyond its shape (an arrow) where the desktop blends: it is cut to
    // its shape only without a compositor.
    Q_PROPERTY(bool shapeOnlyWithoutCompositor READ shapeOnlyWithoutCompositor WRITE
                   setShapeOnlyWithoutCompositor NOTIFY changed)
    // Whether the desktop blends transparent pixels (a compositor runs); without it fades and
    // translucency show dark, so views skip them. Read again each time the window is shown.
    Q_PROPERTY(bool compositing READ compositing NOTIFY compositingChanged)

public:
    // Above the dock panels, with the other windows beside the dock.
    static constexpr int level = 4;

    using QObject::QObject;
    ~PopupWindowing() override;

    CardPlace* place() const { return m_place; }
    void setPlace(CardPlace* place);
    QQuickWindow* window() const { return m_window; }
    void setWindow(QQuickWindow* window);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    bool takesClicks() const { return m_takesClicks; }
    void setTakesClicks(bool takes);
    bool keyable() const { return m_keyable; }
    void setKeyable(bool keyable);
    bool takesFocus() const { return m_takesFocus; }
    void setTakesFocus(bool takes);
    QRectF shape() const { return m_shape; }
    void setShape(const QRectF& shape);
    bool shapeOnlyWithoutCompositor() const { return m_shapeOnlyWithoutCompositor; }
    void setShapeOnlyWithoutCompositor(bool only);
    bool compositing() const { return m_compositing; }

    // Shows the window above the dock (taking the focus if it does), or hides it.
    Q_INVOKABLE void setShown(bool shown);

    // Whether a window that takes the focus is on screen now.
    static bool anyFocusTakerShown();

    // Right after a window takes the focus, the focus may drop to no window for a moment and come
    // back (the window manager's hand-over, another window's grab ending). A drop to no window
    // within `settlingSeconds` of showing is a loss only if the focus is still away
    // `graceSeconds` later.
    static constexpr double settlingSeconds = 1.0;
    static constexpr double graceSeconds = 0.25;

Q_SIGNALS:
    void changed();
    void compositingChanged();
    // The focus the window took went to another window, or away from Pelorin, while shown.
    void focusLost();

private:
    // Tells the place when the window comes and goes, if it takes clicks (a popover, not a label).
    void count(bool shown);
    void activeChanged();
    void readCompositing();
    void prepare();
    void reshape();

    QPointer<CardPlace> m_place;
    QPointer<QQuickWindow> m_window;
    double m_cornerRadius = 0;
    bool m_takesClicks = true;
    bool m_keyable = false;
    bool m_takesFocus = false;
    QRectF m_shape;
    bool m_shapeOnlyWithoutCompositor = false;
    // The native window made ready; Qt may make a new one when it shows the window again.
    WId m_preparedID = 0;
    bool m_compositing = true;
    bool m_shown = false;
    // Kept by address while a focus-taking window is shown: the window may go before this does.
    const QWindow* m_shownKey = nullptr;
    // The place told that this window shows, until it is told it went.
    QPointer<CardPlace> m_countedIn;
    // Since the window last took the focus it has had it; when it showed; a drop being waited out.
    bool m_hadFocus = false;
    double m_shownAt = 0;
    Clock::Handle m_grace;
};
