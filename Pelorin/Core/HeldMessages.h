#pragma once

#include "Pelorin/Models/Mode.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

// Notifications held back while the user works in another mode than theirs, shown as a digest on
// entering that mode. Main thread only.
class HeldMessages final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasAlert READ hasAlert NOTIFY alertChanged)

public:
    explicit HeldMessages(QObject* parent = nullptr);
    ~HeldMessages() override;

    // The current mode; unset: none.
    std::function<std::optional<Mode>()> current;
    // Every mode; unset: none.
    std::function<QList<Mode>()> modes;
    // Whether alerts must stay quiet now; quiet until set.
    std::function<bool()> isQuiet = [] { return true; };
    // Seconds a switch into the mode waits; the mode's own entry delay until set.
    std::function<double(const Mode&)> entryDelay = [](const Mode& mode) {
        return mode.entryDelay;
    };
    // Told to switch to a mode.
    std::function<void(const Mode&)> onSwitch;
    // Told when the held-message card has just been shown.
    std::function<void()> onShow;
    // Words that let a message through at once; unset: none.
    std::function<QStringList()> breakThrough;

    // The user is now in `mode`.
    void modeChanged(const Mode& mode);
    // The messages held for the mode.
    int count(const Mode& mode) const;

    // An urgent held message is shown in the dock.
    bool hasAlert() const { return false; }

    // The pointer rests on the held-messages card.
    bool isHovered = false;

Q_SIGNALS:
    void alertChanged();
    void countsChanged();
};
