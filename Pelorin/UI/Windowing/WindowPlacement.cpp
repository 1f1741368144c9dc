#include "Pelorin/UI/Windowing/WindowPlacement.h"

#include "Pelorin/Platform/PanelWindowing.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

// Set on a window once its first placement has been asked for.
constexpr char placedProperty[] = "pelorinPlaced";
// How long after its first placement a window still follows its screen's free area: a dock
// reserves its strip a moment after it comes to rest, so the first window of a run's start can
// be placed before the strip is known.
constexpr int followMilliseconds = 3000;

void show(QWindow& window)
{
    window.show();
    window.raise();
    window.requestActivate();
}

} // namespace

WindowPlacement::Placed WindowPlacement::place(QSize size, QSize minimum, QMargins frame,
                                               QRect area)
{
    const int across = frame.left() + frame.right();
    const int down = frame.top() + frame.bottom();
    const QSize fitting(std::max(minimum.width(), std::min(size.width(), area.width() - across)),
                        std::max(minimum.height(), std::min(size.height(), area.height() - down)));
    const QSize outside = fitting + QSize(across, down);
    // The frame's corner: centred, but never above or left of the area.
    const QPoint corner(std::max(area.left(), area.left() + (area.width() - outside.width()) / 2),
                        std::max(area.top(), area.top() + (area.height() - outside.height()) / 2));
    return {corner + QPoint(frame.left(), frame.top()), fitting};
}

void WindowPlacement::bringForward(QWindow& window, PanelWindowing& windowing)
{
    if (window.property(placedProperty).toBool()) {
        show(window);
        return;
    }
    window.setProperty(placedProperty, true);
    windowing.frameMargins(
        window, [target = QPointer<QWindow>(&window)](std::optional<QMargins> frame) {
            if (!target)
                return;
            if (QScreen* screen = target->screen()) {
                const QSize wanted = target->size();
                const auto fit = [target, wanted,
                                  margins = frame.value_or(QMargins())](QRect area) {
                    const Placed placed = place(wanted, target->minimumSize(), margins, area);
                    target->resize(placed.size);
                    target->setPosition(placed.position);
                    return placed;
                };
                // Placed again inside a free area that changes soon after, unless it has been
                // moved or resized meanwhile; the watch ends with the time it is kept.
                auto* follow = new QObject(target);
                QTimer::singleShot(followMilliseconds, follow, &QObject::deleteLater);
                QObject::connect(screen, &QScreen::availableGeometryChanged, follow,
                                 [target, follow, fit,
                                  last = fit(screen->availableGeometry())](QRect area) mutable {
                                     if (target->position() != last.position
                                         || target->size() != last.size) {
                                         follow->deleteLater();
                                         return;
                                     }
                                     last = fit(area);
                                 });
            }
            show(*target);
        });
}
