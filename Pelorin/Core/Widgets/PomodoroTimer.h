#pragma once

#include <QObject>
#include <QString>

#include <optional>

class Defaults;

// The pomodoro timer of the timer widget. Main thread only.
class PomodoroTimer final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> menuBarText READ menuBarText NOTIFY menuBarTextChanged)
    // The lengths of the phases in whole minutes; a change counts from the next phase start.
    Q_PROPERTY(int workMinutes READ workMinutes WRITE setWorkMinutes NOTIFY workMinutesChanged)
    Q_PROPERTY(int shortBreakMinutes READ shortBreakMinutes WRITE setShortBreakMinutes NOTIFY
                   shortBreakMinutesChanged)
    Q_PROPERTY(int longBreakMinutes READ longBreakMinutes WRITE setLongBreakMinutes NOTIFY
                   longBreakMinutesChanged)

public:
    // Reads the stored lengths (25, 5 and 15 minutes when none, or none that makes sense, is
    // stored).
    explicit PomodoroTimer(Defaults& defaults, QObject* parent = nullptr);
    ~PomodoroTimer() override;

    // The time left while a phase runs or is paused; none while the timer is idle.
    const std::optional<QString>& menuBarText() const { return m_menuBarText; }

    int workMinutes() const { return m_workMinutes; }
    int shortBreakMinutes() const { return m_shortBreakMinutes; }
    int longBreakMinutes() const { return m_longBreakMinutes; }
    // Each saves the timer's state, also when the length stays; a length under one minute is
    // ignored.
    void setWorkMinutes(int minutes);
    void setShortBreakMinutes(int minutes);
    void setLongBreakMinutes(int minutes);

Q_SIGNALS:
    void menuBarTextChanged();
    void workMinutesChanged();
    void shortBreakMinutesChanged();
    void longBreakMinutesChanged();

private:
    void save();

    Defaults& m_defaults;
    std::optional<QString> m_menuBarText;
    int m_workMinutes = 25;
    int m_shortBreakMinutes = 5;
    int m_longBreakMinutes = 15;
};
