#pragma once

#include "Pelorin/Platform/Clock.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

class ModeEngine;
class PomodoroTimer;

// What the tray icon shows: the current mode's symbol, ringed by what is left of the pomodoro
// timer's phase while one runs or is paused (a 22-pixel icon holds no readable time); the tool
// tip is the mode's name, with the timer's phase and time under it. Main thread only.
class MenuBarLabel final : public QObject {
    Q_OBJECT
public:
    MenuBarLabel(ModeEngine& engine, PomodoroTimer& timer, QObject* parent = nullptr);
    ~MenuBarLabel() override;

    // The timer's time left while it shows one.
    std::optional<QString> text() const;
    // The share of the phase still to run, 0 to 1, while the timer shows a time.
    std::optional<double> remaining() const;
    // The timer as the menu and the tool tip spell it: "Pomodoro: Work, 24:59 left", "Pomodoro:
    // Break paused, 3:10 left"; empty while it is idle.
    QString timerLine() const;
    QString toolTip() const;
    // The picture at the sizes tray hosts ask for, each drawn only once asked for. Its ring moves
    // a whole pixel of its arc at a time, at the size the tray draws it (`setIconSide`): drawn at
    // 22 pixels, a 25-minute phase moves it about every 24 seconds, not every second. While the
    // timer's seconds tick nowhere (nothing shows them, the screens lit), the label wakes by
    // itself only when the ring moves.
    QIcon icon() const;
    // What the picture shows: the same text for the same picture, so a tray needn't be given
    // the icon again while it stays as it is.
    QString look() const;
    // The side in pixels at which the tray draws the picture; 0 (as at first) where the host
    // picks among its sizes, which moves the ring by the pixels of the largest. However large the
    // side, the ring moves by a degree at the least.
    void setIconSide(int pixels);

    // The pixels along the middle of the ring drawn on a square of `height` pixels: the steps in
    // which its arc moves at that size.
    static int ringSteps(int height);

    // `symbol` on a square of `height` pixels, drawn in `color` on transparency; with a share
    // `remaining`, the symbol smaller inside a faint ring whose full-colour arc, clockwise from
    // the top, is that share.
    static QImage image(const QString& symbol, std::optional<double> remaining, const QColor& color,
                        int height);

Q_SIGNALS:
    // The current mode, the timer's text or the ring changed.
    void changed();

private:
    // The ring's arc in whole steps of `ringSteps` while the timer shows a time.
    std::optional<int> ringStep() const;
    // Waits for the ring's next move while the timer runs and its seconds rest, the screens lit.
    void followRing();

    ModeEngine& m_engine;
    PomodoroTimer& m_timer;
    Clock::Handle m_ringMove;
    int m_steps = 0;
};
