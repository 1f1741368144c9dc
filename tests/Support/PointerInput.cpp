#include "PointerInput.h"

#include "SessionWindows.h"

#include <QTest>

#include <optional>

namespace {

QString xdotool(const QStringList& arguments)
{
    return SessionWindows::run(QStringLiteral("xdotool"), arguments);
}

// Where the pointer is, as the X server has it; none when xdotool can't say.
std::optional<QPoint> pointer()
{
    std::optional<int> x;
    std::optional<int> y;
    const QString shell = xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    for (const QString& line : shell.split(QLatin1Char('\n'))) {
        bool ok = false;
        const int value = line.section(QLatin1Char('='), 1).toInt(&ok);
        if (ok && line.startsWith(QLatin1String("X=")))
            x = value;
        else if (ok && line.startsWith(QLatin1String("Y=")))
            y = value;
    }
    if (!x || !y)
        return std::nullopt;
    return QPoint(*x, *y);
}

} // namespace

void PointerInput::moveTo(QPoint point)
{
    // Waiting for the move (`--sync`) waits for the pointer to leave where it is: already at
    // `point`, it would wait out xdotool's whole budget of many seconds for a move that never
    // comes.
    if (pointer() == point)
        return;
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
