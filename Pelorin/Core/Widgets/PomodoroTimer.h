#pragma once

#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/SystemSounds.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Defaults;

// The focus timer of the timer widget: work phases and breaks in turn, a long break after every
// fourth work phase finished on a day, a sound when a phase runs out. Its state lives in the user
// defaults, so a relaunch finds it running, paused or idle as it was; a phase that ran out while
// Pelorin was not running is finished without a sound and the phase after it waits.
//
// Idle, running and paused are told apart by `endsAt` and `pausedLeft`, never both set. The
// one-second ticker exists only while a phase runs (and nobody reads the seconds: only the
// phase's end is waited for while resting). Main thread only.
class PomodoroTimer final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> menuBarText READ menuBarText NOTIFY menuBarTextChanged)
    // The lengths of the phases in whole minutes; a change counts from the next phase start.
    Q_PROPERTY(int workMinutes READ workMinutes WRITE setWorkMinutes NOTIFY workMinutesChanged)
    Q_PROPERTY(int shortBreakMinutes READ shortBreakMinutes WRITE setShortBreakMinutes NOTIFY
                   shortBreakMinutesChanged)
    Q_PROPERTY(int longBreakMinutes READ longBreakMinutes WRITE setLongBreakMinutes NOTIFY
                   longBreakMinutesChanged)
    // The stored name of the current phase: "work", "shortBreak" or "longBreak".
    Q_PROPERTY(QString phase READ phaseName NOTIFY phaseChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY endsAtChanged)
    Q_PROPERTY(int doneToday READ doneToday NOTIFY doneTodayChanged)

public:
    enum class Phase { work, shortBreak, longBreak };
    static QString rawValue(Phase phase);
    static std::optional<Phase> fromRawValue(const QString& raw);
    // The phase as the user reads it: "Work", "Break", "Long break".
    static QString title(Phase phase);

    // Loads the stored state (25, 5 and 15 minutes when no length, or none that makes sense, is
    // stored).
    PomodoroTimer(Defaults& defaults, Clock& clock, SystemSounds& sounds,
                  QObject* parent = nullptr);
    ~PomodoroTimer() override;

    // The time left as "m:ss" while a phase runs or is paused; none while the timer is idle.
    const std::optional<QString>& menuBarText() const { return m_menuBarText; }

    int workMinutes() const { return m_workMinutes; }
    int shortBreakMinutes() const { return m_shortBreakMinutes; }
    int longBreakMinutes() const { return m_longBreakMinutes; }
    // Each saves the timer's state, also when the length stays; a length under one minute is
    // ignored.
    void setWorkMinutes(int minutes);
    void setShortBreakMinutes(int minutes);
    void setLongBreakMinutes(int minutes);

    Phase phase() const { return m_phase; }
    QString phaseName() const { return rawValue(m_phase); }
    // When the running phase ends; set exactly while running.
    const std::optional<QDateTime>& endsAt() const { return m_endsAt; }
    // The seconds left of a paused phase; set exactly while paused.
    std::optional<double> pausedLeft() const { return m_pausedLeft; }
    // Work phases finished on the day of `doneDay`.
    int doneToday() const { return m_doneToday; }
    const QString& doneDay() const { return m_doneDay; }

    bool isRunning() const { return m_endsAt.has_value(); }
    bool isPaused() const { return m_pausedLeft.has_value(); }
    bool isIdle() const { return !isRunning() && !isPaused(); }
    // A phase's length in seconds.
    double length(Phase phase) const;
    // The seconds left at `at`: running, until `endsAt` (never below 0); paused, `pausedLeft`;
    // idle, the whole current phase.
    double timeLeft(const QDateTime& at) const;
    double timeLeft() const { return timeLeft(m_clock.now()); }
    Clock& clock() const { return m_clock; }

    // Starts or resumes the current phase (while running: starts it again from its full length).
    Q_INVOKABLE void start();
    // Freezes a running phase; nothing otherwise.
    Q_INVOKABLE void pause();
    // Back to an idle work phase; the lengths and today's count stay.
    Q_INVOKABLE void reset();
    // Ends the current phase early without counting it: the next phase runs at once, except a
    // work phase reached from an idle or paused break, which waits.
    Q_INVOKABLE void skip();

    // While nobody can read the time left (the screens blanked), the one-second ticker rests: a
    // running phase still ends on time, and the text changes only with the state. Waking brings
    // the text up to date at once and ticks again.
    void setResting(bool resting);
    bool isResting() const { return m_resting; }
    // Whether anything shows the text to the second now (the tray's tool tip, its menu). While
    // nothing does, the ticker rests as while resting, the screens still lit; shown again, the
    // text is brought up to date at once and ticks again. Shown unless told otherwise.
    void setSecondsShown(bool shown);
    bool secondsShown() const { return m_secondsShown; }
    // Whether the one-second ticker rests now, for either cause, though a phase may run.
    bool ticksRest() const { return m_resting || !m_secondsShown; }

    // The sounds a finished work phase and a finished break play.
    static const QString workEndSound;
    static const QString breakEndSound;

Q_SIGNALS:
    void menuBarTextChanged();
    void workMinutesChanged();
    void shortBreakMinutesChanged();
    void longBreakMinutesChanged();
    void phaseChanged();
    void endsAtChanged();
    void pausedLeftChanged();
    void doneTodayChanged();
    // `isResting` or `secondsShown` changed.
    void restingChanged();

private:
    void setPhase(Phase phase);
    void setState(const std::optional<QDateTime>& endsAt, const std::optional<double>& pausedLeft);
    void setDoneToday(int done);
    // To the next phase, the clock stopped; saves nothing.
    void advance(bool countingWork);
    void finishPhase(bool silently);
    void save();
    void updateTicker();
    void refreshMenuBarText();
    void tick();
    void play(const QString& sound);

    Defaults& m_defaults;
    Clock& m_clock;
    SystemSounds& m_sounds;
    std::optional<QString> m_menuBarText;
    int m_workMinutes = 25;
    int m_shortBreakMinutes = 5;
    int m_longBreakMinutes = 15;
    Phase m_phase = Phase::work;
    std::optional<QDateTime> m_endsAt;
    std::optional<double> m_pausedLeft;
    int m_doneToday = 0;
    QString m_doneDay;
    Clock::Handle m_ticker;
    bool m_resting = false;
    bool m_secondsShown = true;
    // The sound playing now, kept until the next one so that it plays to its end.
    std::unique_ptr<SystemSounds::Sound> m_playing;
};
