/*
 * Queues hold requests until the test grants or refuses the oldest one, and tracks which tokens
 * are held and released.
 */
#include "Support/FakeKeepAwake.h"

void FakeKeepAwake::hold(const QString& reason, QObject* context, Reply reply)
{
    lastReason = reason;
    m_pending.append({context, std::move(reply)});
}

void FakeKeepAwake::release(quint64 hold)
{
    released.append(hold);
    held.remove(hold);
}

quint64 FakeKeepAwake::grant()
{
    if (m_pending.isEmpty())
        return 0;
    const Pending pending = m_pending.takeFirst();
    const quint64 hold = m_next++;
    // Held before the reply runs, so a release from within the reply finds it. The hold stays even
    // when the context is gone and nobody receives the token.
    held.insert(hold);
    if (pending.context)
        pending.reply(hold);
    return hold;
}

bool FakeKeepAwake::refuse()
{
    if (m_pending.isEmpty())
        return false;
    const Pending pending = m_pending.takeFirst();
    if (pending.context)
        pending.reply(std::nullopt);
    return true;
}
