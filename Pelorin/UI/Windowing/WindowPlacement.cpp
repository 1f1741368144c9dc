#include "Pelorin/UI/Windowing/WindowPlacement.h"

#include "Pelorin/Platform/PanelWindowing.h"

#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

// Set on a window once its first placement has been asked for.
constexpr char placedProperty[] = "pelorinPlaced";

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
                const Placed placed =
                    place(target->size(), target->minimumSize(), frame.value_or(QMargins()),
                          screen->availableGeometry());
                target->resize(placed.size);
                target->setPosition(placed.position);
            }
            show(*target);
        });
}
