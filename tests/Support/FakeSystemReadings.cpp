#include "Support/FakeSystemReadings.h"

void FakeSystemReadings::read(QObject* context, Reply reply)
{
    m_pending.append({context, std::move(reply)});
}

bool FakeSystemReadings::answer(const Sample& sample)
{
    if (m_pending.isEmpty())
        return false;
    const Pending pending = m_pending.takeFirst();
    if (pending.context)
        pending.reply(sample);
    return true;
}
