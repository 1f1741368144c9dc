#include "Pelorin/Core/Widgets/PomodoroTimer.h"

PomodoroTimer::PomodoroTimer(QObject* parent) : QObject(parent) {}

PomodoroTimer::~PomodoroTimer() = default;
