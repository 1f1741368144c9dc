#pragma once

#include "Pelorin/Platform/Clock.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

// The glow that rewards an unbroken stretch of focus: `level` stays 0 for the first 3 minutes,
// then grows from 0.15 to 1 at 50 minutes; it is 0 while the user drifts, and a drift of 20 s or
// more starts the stretch again. Main thread only.
class FocusGlow final : public QObject {
    Q_OBJECT
    Q_PROPERTY(double level READ level NOTIFY levelChanged)

public:
    explicit FocusGlow(Clock& clock, QObject* parent = nullptr);
    ~FocusGlow() override;

    double level() const { return m_level; }

    // Whether the user drifts from the current mode right now; unset: never.
    std::function<bool()> drifting;
    // Told when a drift ends: true when it lasted less than 20 s.
    std::function<void(bool)> onDriftEnded;

    // Re-evaluates the drift and the level now.
    void update();
    // A new focus stretch starts now: no drift, level 0. A drift under way ends unreported.
    void restart();

Q_SIGNALS:
    void levelChanged();

private:
    void setLevel(double level);

    Clock& m_clock;
    double m_level = 0;
    QDateTime m_since;
    std::optional<QDateTime> m_driftStarted;
};
