#pragma once

#include "Pelorin/Platform/OnScreenWindows.h"

// An on-screen window list that a test sets. Reads are answered at once, or, with
// `answersAtOnce` off, held until `answer()`.
class FakeOnScreenWindows final : public OnScreenWindows {
public:
    void read(std::function<void(std::optional<QList<Window>>)> done) override;

    // Answers the held reads with the current list.
    void answer();
    int heldReads() const { return int(m_held.size()); }

    // Nothing: the list can't be read.
    std::optional<QList<Window>> windows = QList<Window>();
    bool answersAtOnce = true;
    int reads = 0;

private:
    QList<std::function<void(std::optional<QList<Window>>)>> m_held;
};
