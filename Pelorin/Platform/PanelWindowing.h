#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QRectF>
#include <QSize>

#include <algorithm>
#include <functional>
#include <optional>

class QWindow;

// What a floating panel needs of the window system beyond Qt: to stand above other windows as a
// dock (off the task bar and pager), on one desktop or on all of them, taking clicks only where
// it draws, showing nothing but what it draws, and to know whether it is on the desktop the user
// sees.
//
// A window is known from `prepare` until it is destroyed.
class PanelWindowing : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // What a panel draws, in its own coordinates: a rectangle with rounded corners.
    struct DrawnArea {
        QRectF rect;
        double cornerRadius = 0;
        bool operator==(const DrawnArea&) const = default;
    };

    // A strip along one edge of the desktop that a panel keeps for itself: the window manager
    // keeps other windows out of it (a maximised window stops short of it). `thickness` counts
    // from that edge of the whole desktop (all screens together), and the strip spans `start`
    // to `end` along the edge, in logical pixels of the desktop.
    struct EdgeStrip {
        enum class Edge { bottom, left, right };
        Edge edge = Edge::bottom;
        double thickness = 0;
        double start = 0;
        double end = 0;
        bool operator==(const EdgeStrip&) const = default;
    };

    // The level of a panel that lies below every ordinary window and above the desktop itself.
    static constexpr int belowWindowsLevel = -1;
    // The level of a picture that is part of the desktop itself (the mode's wallpaper): below
    // every window, on every desktop, in no window list.
    static constexpr int desktopLevel = -2;

    ~PanelWindowing() override = default;

    // Makes `window` a panel, before it is first shown. A higher `level` stays above a lower
    // one; a level below zero lies below the ordinary windows instead of above them. A
    // `keyable` panel may take keyboard focus; one that `joinsAllSpaces` shows on every
    // desktop, any other on the desktop that is current when it is first shown.
    virtual void prepare(QWindow& window, int level, bool keyable, bool joinsAllSpaces) = 0;
    // Shows the window (without taking focus) above the other windows of its level and below
    // the panels of higher levels.
    virtual void orderFront(QWindow& window) = 0;
    // A panel below the ordinary windows stands above them while `lifted` (one of its popovers is
    // open over them), and goes back below them when no longer lifted. Panels above the windows
    // stay where they are.
    virtual void setLifted(QWindow& window, bool lifted) = 0;
    // Where the window takes clicks, in its own coordinates: none for all of it, an empty
    // rectangle for nowhere. Clicks elsewhere reach the windows below.
    virtual void setInputRegion(QWindow& window, std::optional<QRectF> region) = 0;
    // Where the window draws: none for all of it, an empty rectangle for nothing. The window
    // shows nothing elsewhere, also where the desktop cannot blend its transparent pixels with
    // what lies below (no compositor), and nothing at all while it draws nothing.
    virtual void setDrawnArea(QWindow& window, std::optional<DrawnArea> area) = 0;
    // The same for a window that takes clicks and draws in several places: clicks between them
    // reach the windows below, and nothing shows there. Where the window system can't, the
    // rectangle around them all counts.
    virtual void setInputRegions(QWindow& window, const QList<QRectF>& regions)
    {
        setInputRegion(window, bounds(regions));
    }
    virtual void setDrawnAreas(QWindow& window, const QList<DrawnArea>& areas)
    {
        QList<QRectF> rects;
        double radius = 0;
        for (const DrawnArea& area : areas) {
            rects.append(area.rect);
            radius = std::max(radius, area.cornerRadius);
        }
        setDrawnArea(window, DrawnArea{bounds(rects), areas.size() == 1 ? radius : 0});
    }
    // Rounded rectangles the window also draws and takes clicks in, beside its drawn area and
    // input region (the cards beside a dock bar), in its own coordinates. They count only while
    // the window draws something and takes clicks somewhere. None unless set.
    virtual void setSideAreas(QWindow& window, const QList<DrawnArea>& areas)
    {
        Q_UNUSED(window)
        Q_UNUSED(areas)
    }
    // Keeps `strip` of the desktop for the window, or nothing (none). Kept while the window
    // lives, also while it is hidden, until changed.
    virtual void reserveStrip(QWindow& window, std::optional<EdgeStrip> strip)
    {
        Q_UNUSED(window)
        Q_UNUSED(strip)
    }
    // The window is about to take `size` (logical pixels). What it shows until then is lost, so
    // it shows nothing from now until it has presented a frame drawn at that size.
    virtual void willResize(QWindow& window, QSize size) = 0;
    // The window is about to take `size` (logical pixels) and a position that keeps what it
    // shows where it is on the screen: it grows or shrinks by as much on either side. Where the
    // window system can keep its pixels in place meanwhile, the window goes on showing them, and
    // the area it draws as it was, until it has that size; elsewhere as `willResize`.
    virtual void willReframe(QWindow& window, QSize size) { willResize(window, size); }
    // The window has handed a frame to the screen.
    virtual void framePresented(QWindow& window) = 0;
    // Whether the desktop blends what panels draw with what lies below (a compositor runs).
    // Without it, a panel shows only its drawn area, which cannot follow content that moves
    // within the window frame by frame without flicker.
    virtual bool isCompositing() const = 0;
    // Whether the window is on the current desktop (or on all of them). A window not yet shown
    // counts as on the current one, where it will appear.
    virtual bool isOnCurrentDesktop(const QWindow& window) const = 0;
    // The frame the window manager will draw around the ordinary titled `window` (its title bar
    // and borders, in logical pixels), asked for before the window first shows so that it can be
    // placed with its frame on the screen. `done` hears it once the window manager has told, or
    // none when it can't be known (the window manager doesn't tell in a moment, or there is
    // none); at once where the answer needs no asking.
    virtual void frameMargins(QWindow& window, std::function<void(std::optional<QMargins>)> done)
    {
        Q_UNUSED(window)
        done(std::nullopt);
    }

protected:
    static QRectF bounds(const QList<QRectF>& rects)
    {
        QRectF all;
        for (const QRectF& rect : rects)
            all = all.isEmpty() ? rect : all.united(rect);
        return all;
    }

Q_SIGNALS:
    // `isCompositing` changed: a compositor started or stopped.
    void compositingChanged();
};
