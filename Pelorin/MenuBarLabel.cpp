#include "Pelorin/MenuBarLabel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Widgets/PomodoroTimer.h"
#include "Pelorin/UI/Kit/SymbolGlyphs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

#include <cmath>

MenuBarLabel::MenuBarLabel(ModeEngine& engine, PomodoroTimer& timer, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_timer(timer)
{
    connect(&m_engine, &ModeEngine::currentChanged, this, &MenuBarLabel::changed);
    connect(&m_timer, &PomodoroTimer::menuBarTextChanged, this, &MenuBarLabel::changed);
}

MenuBarLabel::~MenuBarLabel() = default;

std::optional<QString> MenuBarLabel::text() const
{
    return m_timer.menuBarText();
}

QString MenuBarLabel::toolTip() const
{
    return m_engine.current().name;
}

QIcon MenuBarLabel::icon() const
{
    const Mode& current = m_engine.current();
    QIcon icon;
    for (int height : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(image(current.symbol, text(), current.tint.color(), height)));
    return icon;
}

QImage MenuBarLabel::image(const QString& symbol, const std::optional<QString>& text, const QColor& color,
                           int height)
{
    const QImage glyph = SymbolGlyphs::image(symbol, height, color);
    if (!text || text->isEmpty() || glyph.isNull())
        return glyph;

    // Proportions of a 22-pixel menu bar: a 4-pixel gap, the text a little smaller than the bar.
    const double scale = height / 22.0;
    const double gap = 4 * scale;
    QFont font = QGuiApplication::font();
    font.setPixelSize(std::max(1, int(std::lround(15 * scale))));
    const QFontMetricsF metrics(font);
    // Every digit gets the widest digit's cell, so the time doesn't jitter as it counts.
    double digitWidth = 0;
    for (QChar digit = u'0'; digit <= u'9'; digit = QChar(digit.unicode() + 1))
        digitWidth = std::max(digitWidth, metrics.horizontalAdvance(digit));
    double textWidth = 0;
    for (QChar c : *text)
        textWidth += c.isDigit() ? digitWidth : metrics.horizontalAdvance(c);

    QImage result(int(std::ceil(height + gap + textWidth)), height, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawImage(0, 0, glyph);
    painter.setFont(font);
    painter.setPen(color);
    const double baseline = (height + metrics.ascent() - metrics.descent()) / 2;
    double x = height + gap;
    for (QChar c : *text) {
        const double cell = c.isDigit() ? digitWidth : metrics.horizontalAdvance(c);
        painter.drawText(QPointF(x + (cell - metrics.horizontalAdvance(c)) / 2, baseline), QString(c));
        x += cell;
    }
    return result;
}
