#pragma once

#include "Pelorin/Platform/Clock.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Defaults;

// A focus session: while one runs, switches into another mode wait out its entry delay. It ends
// by itself at `endsAt` (when it has one) and is kept across restarts in the user defaults.
// Main thread only.
class FocusSession final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn NOTIFY isOnChanged)
    Q_PROPERTY(std::optional<QDateTime> endsAt READ endsAt NOTIFY endsAtChanged)

public:
    struct Length {
        QString title;
        std::optional<double> seconds; // none: until stopped
        bool operator==(const Length&) const = default;
    };
    // The lengths offered to the user: "25 minutes", "1 hour", "Until I stop".
    static const QList<Length>& lengths();

    // Restores a session saved in `defaults`; one whose end has passed is stored as ended.
    FocusSession(Defaults& defaults, Clock& clock, QObject* parent = nullptr);
    ~FocusSession() override;

    bool isOn() const { return m_isOn; }
    std::optional<QDateTime> endsAt() const { return m_endsAt; }

    // Told true on every start (also a restart of a running session), false on a stop.
    std::function<void(bool)> onChange;

    // Starts a session, or restarts the running one, that ends after `seconds` (none: runs
    // until stopped).
    void start(std::optional<double> seconds);
    // Ends the running session; nothing when none runs.
    void stop();

Q_SIGNALS:
    void isOnChanged();
    void endsAtChanged();

private:
    void setIsOn(bool on);
    void setEndsAt(const std::optional<QDateTime>& endsAt);
    void save();
    void scheduleEnd();

    Defaults& m_defaults;
    Clock& m_clock;
    bool m_isOn = false;
    std::optional<QDateTime> m_endsAt;
    Clock::Handle m_timer;
};
