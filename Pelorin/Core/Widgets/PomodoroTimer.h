#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The pomodoro timer of the timer widget. Main thread only.
class PomodoroTimer final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> menuBarText READ menuBarText NOTIFY menuBarTextChanged)

public:
    explicit PomodoroTimer(QObject* parent = nullptr);
    ~PomodoroTimer() override;

    // The time left while a phase runs or is paused; none while the timer is idle.
    const std::optional<QString>& menuBarText() const { return m_menuBarText; }

Q_SIGNALS:
    void menuBarTextChanged();

private:
    std::optional<QString> m_menuBarText;
};
