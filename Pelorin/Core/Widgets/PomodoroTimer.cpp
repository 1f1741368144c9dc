/*
 * Runs work phases and breaks against an absolute end date, so the time left comes from the clock
 * and not from a count of ticks. User actions and the ticker change the state through setState
 * and, where the phase moves on, setPhase, which also signal. The state is then saved to the
 * defaults and the ticker rebuilt; both steps read the fields as they stand, so they come last.
 * When the end date is reached, tick calls finishPhase, which picks the next phase through advance
 * and starts it or leaves it idle.
 */
#include "Pelorin/Core/Widgets/PomodoroTimer.h"

#include "Pelorin/Core/CountdownText.h"
#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Core/ReferenceDate.h"
#include "Pelorin/Platform/Defaults.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The constructor reads these keys and save writes them. Changing one orphans what users have
// stored under it, and that value then falls back to its default.
const QString workKey = QStringLiteral("timerWorkMinutes");
const QString shortBreakKey = QStringLiteral("timerShortBreakMinutes");
const QString longBreakKey = QStringLiteral("timerLongBreakMinutes");
const QString phaseKey = QStringLiteral("timerPhase");
const QString endsAtKey = QStringLiteral("timerEndsAt");
const QString pausedLeftKey = QStringLiteral("timerPausedLeft");
const QString doneTodayKey = QStringLiteral("timerDoneToday");
const QString doneDayKey = QStringLiteral("timerDoneDay");

// The longest time a paused phase may hold: a stored remainder beyond it (a damaged file) is cut
// to it, so that resuming gives a date the clock can hold.
constexpr double longestPause = 100.0 * 24 * 3600;

// A stored length of at least a minute; anything else (absent, of another type, zero, negative
// or beyond an int) gives the default.
int storedMinutes(const Defaults& defaults, const QString& key, int fallback)
{
    const std::optional<qint64> stored = defaults.integerValue(key);
    if (!stored || *stored < 1 || *stored > std::numeric_limits<int>::max())
        return fallback;
    // The range check above makes this cast exact: a stored 2147483648 has already given the
    // fallback.
    return int(*stored);
}

} // namespace

const QString PomodoroTimer::workEndSound = QStringLiteral("Glass");
const QString PomodoroTimer::breakEndSound = QStringLiteral("Hero");

// These words are written to the defaults as well as shown as the phase property, so changing one
// makes an already stored phase unknown, and it then loads as work.
QString PomodoroTimer::rawValue(Phase phase)
{
    switch (phase) {
    case Phase::work:
        return QStringLiteral("work");
    case Phase::shortBreak:
        return QStringLiteral("shortBreak");
    case Phase::longBreak:
        return QStringLiteral("longBreak");
    }
    return QStringLiteral("work");
}

QString PomodoroTimer::title(Phase phase)
{
    switch (phase) {
    case Phase::work:
        return QStringLiteral("Work");
    case Phase::shortBreak:
        return QStringLiteral("Break");
    case Phase::longBreak:
        return QStringLiteral("Long break");
    }
    return QStringLiteral("Work");
}

// Inverts rawValue by trying each phase in the list, so a new phase must be added there too or its
// stored name will not load. The match is exact, case included.
std::optional<PomodoroTimer::Phase> PomodoroTimer::fromRawValue(const QString& raw)
{
    for (const Phase phase : {Phase::work, Phase::shortBreak, Phase::longBreak}) {
        if (raw == rawValue(phase))
            return phase;
    }
    return std::nullopt;
}

PomodoroTimer::PomodoroTimer(Defaults& defaults, Clock& clock, SystemSounds& sounds,
                             QObject* parent)
    : QObject(parent),
      m_defaults(defaults),
      m_clock(clock),
      m_sounds(sounds),
      m_workMinutes(storedMinutes(defaults, workKey, 25)),
      m_shortBreakMinutes(storedMinutes(defaults, shortBreakKey, 5)),
      m_longBreakMinutes(storedMinutes(defaults, longBreakKey, 15))
{
    m_phase = fromRawValue(defaults.stringValue(phaseKey).value_or(QString())).value_or(Phase::work);
    m_doneDay = defaults.stringValue(doneDayKey).value_or(QString());
    // A count from another day is left at 0. The old day stays in m_doneDay until advance counts
    // the next finished work phase.
    if (m_doneDay == DriftBudget::today(clock.now())) {
        const qint64 done = defaults.integerValue(doneTodayKey).value_or(0);
        m_doneToday = int(std::clamp<qint64>(done, 0, std::numeric_limits<int>::max()));
    }

    // Read after the phase and the count, because finishPhase works on both. A stored number that
    // gives no date is treated as absent, and the paused remainder is tried instead.
    const std::optional<double> endsAtNumber = defaults.numberValue(endsAtKey);
    const std::optional<QDateTime> endsAt =
        endsAtNumber ? ReferenceDate::date(*endsAtNumber) : std::nullopt;
    if (endsAt) {
        if (*endsAt > clock.now())
            m_endsAt = endsAt;
        else
            finishPhase(true); // ran out while Pelorin was not running
    } else if (const std::optional<double> left = defaults.numberValue(pausedLeftKey)) {
        m_pausedLeft = std::clamp(*left, 0.0, longestPause);
    }
    updateTicker();
}

PomodoroTimer::~PomodoroTimer() = default;

// A phase under way keeps its timing, since its end date or its remainder is already fixed; only a
// start from the full length reads the new value.
void PomodoroTimer::setWorkMinutes(int minutes)
{
    if (minutes < 1)
        return;
    const bool changed = minutes != m_workMinutes;
    m_workMinutes = minutes;
    save();
    if (changed) {
        Q_EMIT workMinutesChanged();
        refreshMenuBarText();
    }
}

void PomodoroTimer::setShortBreakMinutes(int minutes)
{
    if (minutes < 1)
        return;
    const bool changed = minutes != m_shortBreakMinutes;
    m_shortBreakMinutes = minutes;
    save();
    if (changed) {
        Q_EMIT shortBreakMinutesChanged();
        refreshMenuBarText();
    }
}

void PomodoroTimer::setLongBreakMinutes(int minutes)
{
    if (minutes < 1)
        return;
    const bool changed = minutes != m_longBreakMinutes;
    m_longBreakMinutes = minutes;
    save();
    if (changed) {
        Q_EMIT longBreakMinutesChanged();
        refreshMenuBarText();
    }
}

double PomodoroTimer::length(Phase phase) const
{
    switch (phase) {
    case Phase::work:
        return m_workMinutes * 60.0;
    case Phase::shortBreak:
        return m_shortBreakMinutes * 60.0;
    case Phase::longBreak:
        return m_longBreakMinutes * 60.0;
    }
    return 0;
}

double PomodoroTimer::timeLeft(const QDateTime& at) const
{
    if (m_endsAt) {
        const double left = double(at.msecsTo(*m_endsAt)) / 1000.0;
        return std::isfinite(left) && left > 0 ? left : 0.0;
    }
    if (m_pausedLeft)
        return *m_pausedLeft;
    return length(m_phase);
}

void PomodoroTimer::start()
{
    // A paused phase goes on from its remainder: 90.5 seconds left puts the end 90500 ms from now.
    // The setState call below clears the remainder as it sets the end.
    const double left = m_pausedLeft ? *m_pausedLeft : length(m_phase);
    setState(m_clock.now().addMSecs(qint64(std::llround(left * 1000))), std::nullopt);
    save();
    updateTicker();
}

void PomodoroTimer::pause()
{
    if (!m_endsAt)
        return;
    // Taken before setState clears the end date. If the end has passed but no tick has come yet,
    // the remainder is 0, and resuming lets the next tick finish the phase.
    const double left = std::max(0.0, double(m_clock.now().msecsTo(*m_endsAt)) / 1000.0);
    setState(std::nullopt, left);
    save();
    updateTicker();
}

void PomodoroTimer::reset()
{
    setPhase(Phase::work);
    setState(std::nullopt, std::nullopt);
    save();
    updateTicker();
}

void PomodoroTimer::skip()
{
    // Read first, because advance clears the end date that isRunning looks at.
    const bool wasRunning = isRunning();
    advance(false);
    if (!wasRunning && m_phase == Phase::work) {
        save();
        updateTicker();
    } else {
        // A break is started even from an idle or paused work phase. start saves and updates the
        // ticker itself, which the waiting branch has to do on its own.
        start();
    }
}

void PomodoroTimer::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void PomodoroTimer::setState(const std::optional<QDateTime>& endsAt,
                             const std::optional<double>& pausedLeft)
{
    // Both change before either tells, so no observer sees them set together.
    const bool endsAtChanged = endsAt != m_endsAt;
    const bool pausedLeftChanged = pausedLeft != m_pausedLeft;
    m_endsAt = endsAt;
    m_pausedLeft = pausedLeft;
    if (endsAtChanged)
        Q_EMIT this->endsAtChanged();
    // The local flag hides the signal of the same name, hence the call through this.
    if (pausedLeftChanged)
        Q_EMIT this->pausedLeftChanged();
}

void PomodoroTimer::setDoneToday(int done)
{
    if (done == m_doneToday)
        return;
    m_doneToday = done;
    Q_EMIT doneTodayChanged();
}

void PomodoroTimer::advance(bool countingWork)
{
    setState(std::nullopt, std::nullopt);
    Phase next = Phase::work;
    if (m_phase == Phase::work) {
        if (countingWork) {
            const QString today = DriftBudget::today(m_clock.now());
            // The first work phase finished on a new day restarts the count before adding itself:
            // 3 from yesterday becomes 0, then 1, and a short break follows.
            if (m_doneDay != today) {
                m_doneDay = today;
                setDoneToday(0);
            }
            setDoneToday(m_doneToday + 1);
            // The count already includes the phase just finished, so 4 and 8 give the long break
            // and 5 the short one. Skipped work never gets here.
            next = m_doneToday % 4 == 0 ? Phase::longBreak : Phase::shortBreak;
        } else {
            next = Phase::shortBreak;
        }
    }
    setPhase(next);
}

void PomodoroTimer::finishPhase(bool silently)
{
    // Kept because advance changes m_phase, while the sound depends on the phase that ended.
    const Phase ended = m_phase;
    advance(true);
    if (!silently)
        play(ended == Phase::work ? workEndSound : breakEndSound);
    if (m_phase != Phase::work && !silently) {
        start(); // a break starts by itself
    } else {
        // Work waits for the user; after a silent finish the break waits too.
        save();
        updateTicker();
    }
}

void PomodoroTimer::save()
{
    m_defaults.setInteger(workKey, m_workMinutes);
    m_defaults.setInteger(shortBreakKey, m_shortBreakMinutes);
    m_defaults.setInteger(longBreakKey, m_longBreakMinutes);
    m_defaults.setString(phaseKey, rawValue(m_phase));
    // An unset value is removed rather than left behind: the constructor looks at the end date
    // first, so a stale one would override a paused remainder at the next launch.
    if (m_endsAt)
        m_defaults.setNumber(endsAtKey, ReferenceDate::seconds(*m_endsAt));
    else
        m_defaults.remove(endsAtKey);
    if (m_pausedLeft)
        m_defaults.setNumber(pausedLeftKey, *m_pausedLeft);
    else
        m_defaults.remove(pausedLeftKey);
    m_defaults.setInteger(doneTodayKey, m_doneToday);
    m_defaults.setString(doneDayKey, m_doneDay);
}

void PomodoroTimer::setResting(bool resting)
{
    if (resting == m_resting)
        return;
    m_resting = resting;
    // Done before the signal, so observers already find the text up to date.
    updateTicker();
    Q_EMIT restingChanged();
}

void PomodoroTimer::setSecondsShown(bool shown)
{
    if (shown == m_secondsShown)
        return;
    m_secondsShown = shown;
    updateTicker();
    Q_EMIT restingChanged();
}

void PomodoroTimer::updateTicker()
{
    // Any earlier wait is dropped first, since it may aim at an end date that no longer holds.
    // This can run inside the ticker's own action, by way of tick.
    m_ticker.reset();
    refreshMenuBarText();
    if (!isRunning())
        return;
    if (ticksRest())
        m_ticker = m_clock.after(timeLeft(), [this] { tick(); });
    else
        m_ticker = m_clock.every(1, [this] { tick(); }, 0.2);
}

void PomodoroTimer::refreshMenuBarText()
{
    std::optional<QString> text;
    if (!isIdle()) {
        const QDateTime now = m_clock.now();
        // Running and paused share this path: the time left is added to the same now that the text
        // counts from. With 90 seconds paused the target is always 90 seconds ahead, so the text
        // stands still.
        text = countdownText(now.addMSecs(qint64(std::llround(timeLeft(now) * 1000))), now);
    }
    if (text == m_menuBarText)
        return;
    m_menuBarText = text;
    Q_EMIT menuBarTextChanged();
}

void PomodoroTimer::tick()
{
    // Compares dates, so a late tick still ends the phase, and one exactly at the end counts as
    // reached.
    if (m_endsAt && *m_endsAt <= m_clock.now())
        finishPhase(false);
    else if (ticksRest())
        updateTicker(); // woken before the end: wait for it again
    else
        refreshMenuBarText();
}

void PomodoroTimer::play(const QString& sound)
{
    // Looked up each time; the one playing is kept until the next so that it plays out.
    m_playing = m_sounds.load(sound);
    // Without a loaded sound the phase still ends, just without being heard.
    if (m_playing)
        m_playing->play();
}
