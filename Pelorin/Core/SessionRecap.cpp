/*
 * Measures one stretch in a mode and sums it up on a card when the mode changes. In between,
 * stopped drifts and word readings add to the stretch's counters; a mode change builds the card
 * from them, then clears them for the next stretch. A timer takes the card away unless the pointer
 * is on it. The day's count of stopped drifts runs across stretches and is kept in the defaults
 * beside its day.
 */
#include "Pelorin/Core/SessionRecap.h"

#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Platform/Defaults.h"

#include <algorithm>
#include <cstdlib>

namespace {

const QString dayKey = QStringLiteral("driftsStoppedDay");
const QString countKey = QStringLiteral("driftsStoppedToday");

constexpr double minimumStretch = 120; // seconds for a stretch to earn a card
constexpr double shownFor = 9;         // seconds a new card stays
constexpr double afterHover = 3;       // seconds a card stays once the pointer leaves it
constexpr int largestStep = 100;       // words; a bigger jump between readings isn't counted

} // namespace

SessionRecap::SessionRecap(const Mode& mode, Defaults& defaults, Clock& clock, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock)
{
    startStretch(mode);
    if (m_defaults.stringValue(dayKey) == DriftBudget::today(m_clock.now()))
        m_stoppedToday = int(m_defaults.integerValue(countKey).value_or(0));
}

SessionRecap::~SessionRecap() = default;

void SessionRecap::setIsHovered(bool hovered)
{
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    Q_EMIT isHoveredChanged();
    if (hovered)
        m_hideTask.reset();
    else
        scheduleHide(afterHover);
}

void SessionRecap::modeChanged(const Mode& mode, const QList<Intentions::Done>& finished)
{
    const double length = m_started.msecsTo(m_clock.now()) / 1000.0;
    // A shorter stretch, say 119 seconds, makes no card and leaves one that is still showing as it
    // is.
    if (length >= minimumStretch) {
        std::optional<QString> intention;
        // Searched from the back, so the last matching entry wins; the mode's name decides only
        // for entries without a mode ID.
        for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
            const bool sameMode = it->modeID ? *it->modeID == m_mode.id : it->mode == m_mode.name;
            if (sameMode && it->at >= m_started) {
                intention = it->text;
                break;
            }
        }
        setCard(Card{QUuid::createUuid(), m_mode.name, m_mode.symbol, m_mode.tint.color(), length,
                     m_driftsStopped, drifts, m_words, intention});
        scheduleHide(shownFor);
    }
    startStretch(mode);
}

void SessionRecap::countStopped()
{
    ++m_driftsStopped;
    const QString today = DriftBudget::today(m_clock.now());
    // A count stored under another day is dropped: 7 from yesterday becomes 1 here, even if
    // `dayChanged` was not called.
    const int before = m_defaults.stringValue(dayKey) == today ? m_stoppedToday : 0;
    setStoppedToday(before + 1);
    m_defaults.setInteger(countKey, m_stoppedToday);
    m_defaults.setString(dayKey, today);
}

void SessionRecap::read(const WordCount::Reading& reading)
{
    if (m_lastReading && m_lastReading->appName == reading.appName) {
        const int change = reading.words - m_lastReading->words;
        // With 120 words and then 135, 15 are added; a jump to 400 adds nothing but becomes the
        // base for the next reading. Deletions subtract, never below 0.
        if (std::abs(change) <= largestStep)
            m_words = std::max(0, m_words.value_or(0) + change);
    }
    m_lastReading = reading;
}

void SessionRecap::dismiss()
{
    m_hideTask.reset();
    setCard(std::nullopt);
    // The card is already gone, so the `scheduleHide` this can lead to starts no timer.
    setIsHovered(false);
}

void SessionRecap::dayChanged()
{
    setStoppedToday(0);
}

void SessionRecap::setCard(const std::optional<Card>& card)
{
    if (card == m_card)
        return;
    m_card = card;
    Q_EMIT cardChanged();
}

void SessionRecap::setStoppedToday(int count)
{
    if (count == m_stoppedToday)
        return;
    m_stoppedToday = count;
    Q_EMIT stoppedTodayChanged();
}

void SessionRecap::scheduleHide(double seconds)
{
    m_hideTask.reset();
    if (!m_card)
        return;
    m_hideTask = m_clock.after(seconds, [this] {
        if (!m_isHovered)
            setCard(std::nullopt);
    });
}

void SessionRecap::startStretch(const Mode& mode)
{
    m_mode = mode;
    m_started = m_clock.now();
    // `m_stoppedToday` is left alone here, as it spans the whole day.
    m_driftsStopped = 0;
    drifts = 0;
    m_words.reset();
    m_lastReading.reset();
    stayedAt.reset();
}
