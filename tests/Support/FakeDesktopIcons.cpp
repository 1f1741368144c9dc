/*
 * Queues reads and writes as closures that look at `reason`, `hidden` and `writable` only when
 * settle() runs them, so a test can still change these after the call was made.
 */
#include "Support/FakeDesktopIcons.h"

void FakeDesktopIcons::read(QObject* context, ReadReply reply)
{
    m_pending.append({context, [this, reply = std::move(reply)] {
                          reply(reason.isEmpty() ? std::optional<bool>(hidden) : std::nullopt);
                      }});
}

void FakeDesktopIcons::setHidden(bool hide, QObject* context, WriteReply reply)
{
    m_pending.append({context, [this, hide, reply = std::move(reply)] {
                          const bool done = reason.isEmpty() && writable;
                          if (done) {
                              hidden = hide;
                              writes.append(hide);
                          }
                          reply(done);
                      }});
}

void FakeDesktopIcons::settle()
{
    while (!m_pending.isEmpty()) {
        const auto [context, answer] = m_pending.takeFirst();
        // An entry whose context is gone is dropped whole: such a write changes neither `hidden`
        // nor `writes`.
        if (context)
            answer();
    }
}
