#include "Pelorin/UI/Widgets/Core/TimerFace.h"

#include "Pelorin/Core/CountdownText.h"
#include "Pelorin/Core/Widgets/PomodoroTimer.h"

#include <algorithm>
#include <cmath>

using Phase = PomodoroTimer::Phase;

TimerFace::TimerFace(QObject* parent) : QObject(parent) {}

TimerFace::~TimerFace() = default;

QObject* TimerFace::timerObject() const
{
    return m_timer;
}

void TimerFace::setTimer(QObject* timer)
{
    PomodoroTimer* typed = qobject_cast<PomodoroTimer*>(timer);
    if (typed == m_timer)
        return;
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    m_timer = typed;
    if (typed) {
        for (const auto signal :
             {&PomodoroTimer::phaseChanged, &PomodoroTimer::endsAtChanged,
              &PomodoroTimer::pausedLeftChanged, &PomodoroTimer::doneTodayChanged,
              &PomodoroTimer::workMinutesChanged, &PomodoroTimer::shortBreakMinutesChanged,
              &PomodoroTimer::longBreakMinutesChanged})
            m_watches.append(connect(typed, signal, this, &TimerFace::changed));
    }
    Q_EMIT timerChanged();
    Q_EMIT changed();
}

bool TimerFace::running() const
{
    return m_timer && m_timer->isRunning();
}

bool TimerFace::paused() const
{
    return m_timer && m_timer->isPaused();
}

bool TimerFace::idle() const
{
    return !m_timer || m_timer->isIdle();
}

bool TimerFace::isBreak() const
{
    return m_timer && m_timer->phase() != Phase::work;
}

double TimerFace::left() const
{
    return m_timer ? m_timer->timeLeft() : 0;
}

double TimerFace::phaseLength() const
{
    // At least a second, so that no share divides by zero.
    return m_timer ? std::max(m_timer->length(m_timer->phase()), 1.0) : 1.0;
}

QString TimerFace::countdown() const
{
    if (!m_timer)
        return QStringLiteral("0:00");
    const QDateTime now = m_timer->clock().now();
    return countdownText(now.addMSecs(qint64(std::llround(left() * 1000))), now);
}

int TimerFace::minutes() const
{
    return int(std::ceil(left() / 60));
}

double TimerFace::level() const
{
    return idle() ? 1.0 : left() / phaseLength();
}

QVariant TimerFace::elapsed() const
{
    if (idle())
        return {};
    return 1.0 - left() / phaseLength();
}

QString TimerFace::label() const
{
    if (paused())
        return QStringLiteral("Paused");
    return title();
}

int TimerFace::cycle() const
{
    if (!m_timer)
        return 1;
    return m_timer->doneToday() % 4 + (m_timer->phase() == Phase::work ? 1 : 0);
}

QString TimerFace::eyebrow() const
{
    return QStringLiteral("%1 · %2 of 4").arg(label()).arg(cycle());
}

QString TimerFace::symbol() const
{
    return isBreak() ? QStringLiteral("cup.and.saucer") : QStringLiteral("timer");
}

int TimerFace::marks() const
{
    return m_timer ? m_timer->doneToday() % 4 : 0;
}

QString TimerFace::help() const
{
    return running() ? QStringLiteral("Focus timer. Click to pause")
                     : QStringLiteral("Focus timer. Click to start");
}

QString TimerFace::playSymbol() const
{
    return running() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

QString TimerFace::playHelp() const
{
    return running() ? QStringLiteral("Pause") : QStringLiteral("Start");
}

QString TimerFace::title() const
{
    return PomodoroTimer::title(m_timer ? m_timer->phase() : Phase::work);
}

QString TimerFace::mainTitle() const
{
    if (running())
        return QStringLiteral("Pause");
    return paused() ? QStringLiteral("Resume") : QStringLiteral("Start");
}

QString TimerFace::skipHelp() const
{
    return isBreak() ? QStringLiteral("End the break") : QStringLiteral("Go to the break");
}

bool TimerFace::canReset() const
{
    return m_timer && !(idle() && m_timer->phase() == Phase::work);
}

QString TimerFace::doneText() const
{
    const int done = m_timer ? m_timer->doneToday() : 0;
    return done == 1 ? QStringLiteral("1 done today") : QStringLiteral("%1 done today").arg(done);
}

QColor TimerFace::phaseColor(const QColor& accent) const
{
    return isBreak() ? QColor::fromRgbF(0.2f, 0.75f, 0.55f) : accent;
}

QColor TimerFace::popoverTint(const QColor& modeColor) const
{
    return isBreak() ? QColor(52, 199, 89) : modeColor;
}

void TimerFace::primary()
{
    if (!m_timer)
        return;
    if (m_timer->isRunning())
        m_timer->pause();
    else
        m_timer->start();
}

void TimerFace::skip()
{
    if (m_timer)
        m_timer->skip();
}

void TimerFace::reset()
{
    if (m_timer)
        m_timer->reset();
}

void TimerFace::refresh()
{
    Q_EMIT changed();
}
