#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

class ModeEngine;
class PomodoroTimer;

// What the tray icon shows: the current mode's symbol, followed by the pomodoro timer's time
// while a phase runs or is paused; the mode's name is the tool tip. Main thread only.
class MenuBarLabel final : public QObject {
    Q_OBJECT
public:
    MenuBarLabel(ModeEngine& engine, PomodoroTimer& timer, QObject* parent = nullptr);
    ~MenuBarLabel() override;

    // The timer's text while it shows one.
    std::optional<QString> text() const;
    QString toolTip() const;
    // The picture at the sizes tray hosts ask for.
    QIcon icon() const;

    // `symbol` on a square of `height` pixels, then, with a text, a gap and the text with
    // digits of equal width; drawn in `color` on transparency.
    static QImage image(const QString& symbol, const std::optional<QString>& text, const QColor& color,
                        int height);

Q_SIGNALS:
    // The current mode or the timer's text changed.
    void changed();

private:
    ModeEngine& m_engine;
    PomodoroTimer& m_timer;
};
