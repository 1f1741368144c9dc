#pragma once

#include "Pelorin/Core/Widgets/KeyedFeed.h"
#include "Pelorin/Core/Widgets/SwitchedFeed.h"

#include <QList>

#include <functional>

// A switched feed that only counts: how often it started and stopped, and each refresh it was
// asked for (true: forced).
class CountingFeed final : public SwitchedFeed, public KeyedFeed {
public:
    int starts = 0;
    int stops = 0;
    QList<bool> refreshes;
    // Called as it starts, to see what the observers were told before.
    std::function<void()> onStart;

    void refresh(bool force) override { refreshes.append(force); }

protected:
    void start() override
    {
        ++starts;
        if (onStart)
            onStart();
    }
    void stop() override { ++stops; }
};
