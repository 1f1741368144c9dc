/*
 * Queues calendar reads and answers them oldest first.
 */
#include "Support/FakeCalendarEvents.h"

void FakeCalendarEvents::read(const QDateTime& from, const QDateTime& to, QObject* context,
                              Reply reply)
{
    m_pending.append({from, to, context, std::move(reply)});
}

bool FakeCalendarEvents::answer(const std::optional<QList<Event>>& events)
{
    if (m_pending.isEmpty())
        return false;
    // Taken off before replying, so the reply may read again. If the context is gone, the read is
    // used up silently.
    const Pending pending = m_pending.takeFirst();
    if (pending.context)
        pending.reply(events);
    return true;
}
