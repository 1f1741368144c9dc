/*
 * Keeps timers in a map ordered by due time and serial; advance() takes them from the front up to
 * its target, moving both clocks to each due time before running the action. after() and every()
 * share an Entry between the map and the Token they return, and destroying that token cancels the
 * timer.
 */
#include "SteppedClock.h"

struct SteppedClock::Entry {
    std::function<void()> action;
    double interval = 0; // 0: one-shot
    bool cancelled = false;
    // The entry's current place in the map, rewritten for each repeat so that the token erases the
    // right one.
    std::pair<double, quint64> key;
};

class SteppedClock::Token final : public Clock::Timer {
public:
    Token(SteppedClock* clock, std::shared_ptr<Entry> entry)
        : m_clock(clock), m_alive(clock->m_alive), m_entry(std::move(entry))
    {
    }
    ~Token() override
    {
        m_entry->cancelled = true;
        // The clock, and its map with it, may be gone before the token. For a one-shot that has
        // already run, the key is no longer in the map and the erase does nothing.
        if (auto alive = m_alive.lock(); alive && *alive)
            m_clock->m_entries.erase(m_entry->key);
    }

private:
    SteppedClock* m_clock;
    std::weak_ptr<bool> m_alive;
    std::shared_ptr<Entry> m_entry;
};

SteppedClock::SteppedClock(QDateTime start) : m_wall(std::move(start)) {}

SteppedClock::~SteppedClock()
{
    *m_alive = false;
}

QDateTime SteppedClock::now() const
{
    return m_wall;
}

double SteppedClock::uptime() const
{
    return m_uptime;
}

Clock::Handle SteppedClock::after(double seconds, std::function<void()> action)
{
    auto entry = std::make_shared<Entry>();
    entry->action = std::move(action);
    entry->key = {m_uptime + std::max(0.0, seconds), m_nextSerial++};
    m_entries.emplace(entry->key, entry);
    return std::make_unique<Token>(this, entry);
}

Clock::Handle SteppedClock::every(double seconds, std::function<void()> action, double)
{
    auto entry = std::make_shared<Entry>();
    entry->action = std::move(action);
    // Kept above zero because 0 marks a one-shot, and because advance() would never get past a
    // repeat that falls due at the same instant.
    entry->interval = std::max(seconds, 1e-6);
    entry->key = {m_uptime + entry->interval, m_nextSerial++};
    m_entries.emplace(entry->key, entry);
    return std::make_unique<Token>(this, entry);
}

void SteppedClock::advance(double seconds)
{
    const double end = m_uptime + std::max(0.0, seconds);
    // The front is looked up afresh each round, since actions may add or cancel timers. With
    // uptime 1000 and a fresh every(1), advance(2.5) runs it at 1001 and 1002, leaves it due at
    // 1003 and ends at 1002.5.
    while (!m_entries.empty() && m_entries.begin()->first.first <= end) {
        auto node = m_entries.extract(m_entries.begin());
        std::shared_ptr<Entry> entry = node.mapped();
        const double due = entry->key.first;
        m_wall = m_wall.addMSecs(qRound64((due - m_uptime) * 1000));
        m_uptime = due;
        if (entry->interval > 0) {
            // Put back before the action runs, so the action can cancel its own repeats through
            // the token.
            entry->key = {due + entry->interval, m_nextSerial++};
            m_entries.emplace(entry->key, entry);
        }
        auto action = entry->action; // the action may cancel its own entry
        if (action && !entry->cancelled)
            action();
    }
    m_wall = m_wall.addMSecs(qRound64((end - m_uptime) * 1000));
    m_uptime = end;
}

void SteppedClock::shiftWall(double seconds)
{
    m_wall = m_wall.addMSecs(qRound64(seconds * 1000));
}

int SteppedClock::scheduledCount() const
{
    return static_cast<int>(m_entries.size());
}

std::optional<double> SteppedClock::nextDueIn() const
{
    if (m_entries.empty())
        return std::nullopt;
    return m_entries.begin()->first.first - m_uptime;
}
