/*
 * Sizes, places and paints a small text box beside an icon. Each call to showFor() replaces the
 * lines and colours, derives the window's size from the font and picks a position on the icon's
 * screen. paintEvent() then draws the stored lines with the same font, padding and spacing, so a
 * change to one layout has to be made in the other.
 */
#include "Pelorin/Platform/Linux/TrayToolTip.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int paddingX = 8;
constexpr int paddingY = 4;
// Between the icon and the box.
constexpr int gap = 4;
// A longer line is cut short with an ellipsis.
constexpr int maximumTextWidth = 480;
// Lines beyond these are left out.
constexpr qsizetype maximumLines = 8;

} // namespace

TrayToolTip::TrayToolTip()
{
    setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
             | Qt::WindowTransparentForInput);
}

void TrayToolTip::showFor(const QString& text, const QRect& icon, bool dark)
{
    const QFontMetrics metrics(QGuiApplication::font());
    m_lines.clear();
    int width = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString shown = line.simplified();
        // Blank lines are dropped before the limit is checked, so they don't use up any of it.
        if (shown.isEmpty())
            continue;
        if (m_lines.size() == maximumLines)
            break;
        m_lines.append(metrics.elidedText(shown, Qt::ElideRight, maximumTextWidth));
        width = std::max(width, metrics.horizontalAdvance(m_lines.constLast()));
    }
    m_dark = dark;
    // Text without a visible line still gets a box one line high.
    const auto count = int(std::max<qsizetype>(m_lines.size(), 1));
    // Leading goes only between lines: three lines of height 16 with leading 2 need 48 + 4 + 8 =
    // 60 pixels.
    const QSize size(width + 2 * paddingX,
                     count * metrics.height() + (count - 1) * metrics.leading() + 2 * paddingY);
    QScreen* screen = QGuiApplication::screenAt(icon.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->geometry() : QRect(icon.center(), size);
    // QRect::bottom() is the last row inside, so an icon on rows 0 to 21 puts the box at row 26.
    QPoint at(icon.center().x() - size.width() / 2, icon.bottom() + 1 + gap);
    if (at.y() + size.height() > room.bottom() + 1)
        at.setY(icon.top() - gap - size.height());
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // forbids, when the box is wider than the screen.
    at.setX(
        std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
    at.setY(
        std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
    setGeometry(QRect(at, size));
    show();
    // New text of the same size leaves the geometry unchanged, so a repaint is asked for
    // explicitly.
    update();
}

void TrayToolTip::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    // The colours of the program's other small windows, light or dark.
    const QColor ground = m_dark ? QColor(42, 42, 45) : QColor(250, 250, 250);
    const QColor border = m_dark ? QColor(84, 84, 89) : QColor(196, 196, 200);
    const QColor ink = m_dark ? QColor(224, 224, 226) : QColor(28, 28, 30);
    QPainter painter(this);
    const QRect area(QPoint(0, 0), size());
    painter.fillRect(area, ground);
    painter.setPen(border);
    // A one pixel outline reaches one pixel past the rectangle's size; shrinking it keeps the
    // right and bottom edges inside.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.setPen(ink);
    const QFont font = QGuiApplication::font();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    QRect line(paddingX, paddingY, area.width() - 2 * paddingX, metrics.height());
    for (const QString& text : std::as_const(m_lines)) {
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        line.translate(0, metrics.height() + metrics.leading());
    }
}
