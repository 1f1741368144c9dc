/*
 * Answers reads with whatever `windows` holds at the time of the answer, not of the read.
 */
#include "Support/FakeOnScreenWindows.h"

void FakeOnScreenWindows::read(std::function<void(std::optional<QList<Window>>)> done)
{
    ++reads;
    if (answersAtOnce)
        done(windows);
    else
        m_held.append(std::move(done));
}

void FakeOnScreenWindows::answer()
{
    // The held replies are moved out first, so a read made from inside a reply waits for the next
    // answer() and leaves this loop undisturbed.
    const QList<std::function<void(std::optional<QList<Window>>)>> held = std::move(m_held);
    m_held.clear();
    for (const auto& done : held)
        done(windows);
}
