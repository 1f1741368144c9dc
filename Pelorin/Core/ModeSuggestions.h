#pragma once

#include "Pelorin/Models/Mode.h"
#include "Pelorin/Platform/Clock.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class CalendarFeed;

// Suggests switching to the mode that what the user is doing (a meeting, the app in front)
// belongs to. Main thread only.
class ModeSuggestions final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isHovered READ isHovered WRITE setIsHovered NOTIFY isHoveredChanged)

public:
    // The app or site in front and the mode it belongs to.
    struct Front {
        QString key;
        QString name;
        std::optional<QString> bundleID;
        Mode owner;
        bool operator==(const Front&) const = default;
    };

    ModeSuggestions(CalendarFeed& calendar, Clock& clock, QObject* parent = nullptr);
    ~ModeSuggestions() override;

    // The current mode; unset: none.
    std::function<std::optional<Mode>()> current;
    // Every mode; unset: none.
    std::function<QList<Mode>()> modes;
    // Whether suggestions must stay quiet now; quiet until set.
    std::function<bool()> isQuiet = [] { return true; };
    // What is in front; unset: nothing.
    std::function<std::optional<Front>()> front;
    // Told to switch to the suggested mode.
    std::function<void(const Mode&)> onSwitch;
    // Told when a suggestion card has just been shown.
    std::function<void()> onShow;

    // Checks at once whether to suggest a switch.
    void update();
    // Removes the suggestion shown.
    void dismiss();

    // The pointer rests on the suggestion card.
    bool isHovered() const { return m_isHovered; }
    void setIsHovered(bool hovered);

Q_SIGNALS:
    void isHoveredChanged();

private:
    bool m_isHovered = false;
};
