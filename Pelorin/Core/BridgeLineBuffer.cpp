/*
 * Joins received chunks and cuts them at newlines, carrying the unfinished rest over to the next
 * call.
 */
#include "Pelorin/Core/BridgeLineBuffer.h"

QList<QByteArray> BridgeLineBuffer::append(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    if (m_overflowed || bytes.isEmpty())
        return lines;

    // What was pending holds no newline: search only the new bytes.
    qsizetype search = m_pending.size();
    m_pending.append(bytes);
    qsizetype start = 0;
    for (;;) {
        const qsizetype newline = m_pending.indexOf('\n', search);
        if (newline < 0)
            break;
        if (newline - start <= maxLine)
            lines.append(m_pending.mid(start, newline - start));
        start = newline + 1;
        search = start;
    }
    // After "ab\ncd" start is 3, so "cd" stays pending.
    m_pending.remove(0, start);

    // Checked after the cutting, so a chunk of short lines may exceed maxLine in total without
    // overflowing.
    if (m_pending.size() > maxLine) {
        m_overflowed = true;
        m_pending.clear();
    }
    return lines;
}
