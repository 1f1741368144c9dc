#pragma once

#include <QByteArray>
#include <QList>

// Cuts what one bridge connection receives into lines: every message is one line ended by a
// newline byte (0x0A).
class BridgeLineBuffer {
public:
    // The longest line taken, and the most bytes that may wait for their newline.
    static constexpr qsizetype maxLine = 1024 * 1024;

    // Adds received bytes and returns the lines they complete, in order, without their
    // newlines. A line longer than `maxLine` is left out whole, never cut. Once more than
    // `maxLine` bytes wait without a newline the buffer has overflowed: the sender broke the
    // protocol, and nothing more is taken.
    QList<QByteArray> append(const QByteArray& bytes);

    bool hasOverflowed() const { return m_overflowed; }
    // Bytes waiting for their newline.
    qsizetype pending() const { return m_pending.size(); }

private:
    QByteArray m_pending;
    bool m_overflowed = false;
};
