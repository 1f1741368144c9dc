#pragma once

#include "Pelorin/Platform/Clock.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

class Defaults;
class InputIdleTime;

// The glow that rewards an unbroken stretch of focus: `level` stays 0 for the first 3 minutes,
// then grows from 0.15 to 1 at 50 minutes; it is 0 while the user drifts, and a drift of 20 s or
// more starts the stretch again, as do 10 minutes without input. It looks every 5 s and whenever
// `update` is called. Main thread only.
class FocusGlow final : public QObject {
    Q_OBJECT
    Q_PROPERTY(double level READ level NOTIFY levelChanged)
    Q_PROPERTY(bool isDrifting READ isDrifting NOTIFY isDriftingChanged)
    Q_PROPERTY(QDateTime since READ since NOTIFY sinceChanged)

public:
    // The speed is read once from "focusGlowSpeed" in `defaults` (at least 1).
    FocusGlow(Clock& clock, InputIdleTime& idleTime, Defaults& defaults, QObject* parent = nullptr);
    ~FocusGlow() override;

    double level() const { return m_level; }
    bool isDrifting() const { return m_isDrifting; }
    // When the current focus stretch began.
    QDateTime since() const { return m_since; }
    // How much faster than real time the stretch counts towards the glow.
    double speed() const { return m_speed; }

    // Whether the user drifts from the current mode right now; unset: never.
    std::function<bool()> drifting;
    // Told when a drift ends: true when it lasted less than 20 s.
    std::function<void(bool)> onDriftEnded;

    // Re-evaluates the drift and the level now.
    void update();
    // A new focus stretch starts now: no drift, level 0. A drift under way ends unreported.
    void restart();

    // The level `seconds` into a stretch at `speed`.
    static double levelAt(double seconds, double speed);

Q_SIGNALS:
    void levelChanged();
    void isDriftingChanged();
    void sinceChanged();

private:
    void setLevel(double level);
    void setIsDrifting(bool drifting);
    void setSince(const QDateTime& since);

    Clock& m_clock;
    InputIdleTime& m_idleTime;
    double m_level = 0;
    bool m_isDrifting = false;
    QDateTime m_since;
    std::optional<QDateTime> m_driftStarted;
    double m_speed = 1;
    Clock::Handle m_timer;
};
