/*
 * Queues each reading with its context and completes them one at a time, in the order they were
 * asked for.
 */
#include "Support/FakePowerDevices.h"

void FakePowerDevices::read(QObject* context, Reply reply)
{
    m_pending.append({context, std::move(reply)});
}

bool FakePowerDevices::answer(const std::optional<QList<Device>>& devices)
{
    if (m_pending.isEmpty())
        return false;
    const Pending pending = m_pending.takeFirst();
    // The QPointer turns null when the context is destroyed; the reading is then used up without
    // calling its reply, and the result is still true.
    if (pending.context)
        pending.reply(devices);
    return true;
}
