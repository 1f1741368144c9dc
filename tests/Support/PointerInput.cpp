#include "PointerInput.h"

#include "SessionWindows.h"

#include <QTest>

namespace {

void xdotool(const QStringList& arguments)
{
    SessionWindows::run(QStringLiteral("xdotool"), arguments);
}

} // namespace

void PointerInput::moveTo(QPoint point)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(point.x()),
             QString::number(point.y())});
}

void PointerInput::click(QPoint point, int button)
{
    moveTo(point);
    xdotool({QStringLiteral("click"), QString::number(button)});
}

void PointerInput::drag(QPoint from, QPoint to)
{
    moveTo(from);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    QTest::qWait(150);
    constexpr int steps = 12;
    for (int step = 1; step <= steps; ++step) {
        const QPoint at = from + (to - from) * step / steps;
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        QTest::qWait(60);
    }
    // A last nudge on the target, so that it has answered the drag's position before the drop.
    xdotool({QStringLiteral("mousemove"), QString::number(to.x() + 1), QString::number(to.y())});
    QTest::qWait(300);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}
