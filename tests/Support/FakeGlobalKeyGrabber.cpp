/*
 * Maps ids to the combinations they hold; the reverse lookup gives 0 for a combination without a
 * holder.
 */
#include "FakeGlobalKeyGrabber.h"

GlobalKeyGrabber::GrabResult FakeGlobalKeyGrabber::grab(quint32 id, int keysym, int modifiers)
{
    m_requested.append(id);
    // The id's old combination goes first, so that asking for the same one again is not refused as
    // taken. A grab that fails leaves the id with none.
    m_held.remove(id);
    if (!m_available)
        return GrabResult::unavailable;
    const Combination combination{keysym, modifiers};
    if (m_elsewhere.contains(combination) || m_held.key(combination, 0) != 0)
        return GrabResult::taken;
    m_held.insert(id, combination);
    return GrabResult::grabbed;
}

void FakeGlobalKeyGrabber::ungrab(quint32 id)
{
    m_held.remove(id);
}

bool FakeGlobalKeyGrabber::press(int keysym, int modifiers)
{
    const quint32 id = m_held.key({keysym, modifiers}, 0);
    if (id == 0)
        return false;
    Q_EMIT pressed(id);
    return true;
}
