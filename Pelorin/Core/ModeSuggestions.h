#pragma once

#include "Pelorin/Models/Mode.h"
#include "Pelorin/Platform/Clock.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class CalendarFeed;
class InputIdleTime;
class SystemWake;

// Suggests switching to the mode that what the user is doing belongs to: a call in the calendar
// about to start (or just started), or an app or site of another mode kept in front for 20 s, or
// brought to the front right after a fresh start (creation, waking from sleep, 10 minutes
// without input). A mode is suggested at most once in 30 minutes, never one with an entry delay
// or a daily budget; each occurrence of an event at most once. A suggestion goes by itself 15 s
// after it is shown, never while the pointer rests on its card, and 4 s after the pointer
// leaves it. Main thread only.
class ModeSuggestions final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<Suggestion> suggestion READ suggestion NOTIFY suggestionChanged)
    Q_PROPERTY(bool isHovered READ isHovered WRITE setIsHovered NOTIFY isHoveredChanged)

public:
    // A suggested switch and its reason line.
    struct Suggestion {
        QUuid id; // new for every suggestion; the card's identity
        Mode mode;
        QString because;
        // The app whose icon the card shows; none for a site and for a call.
        std::optional<QString> bundleID;
        bool operator==(const Suggestion&) const = default;
    };

    // The app or site in front and the mode it belongs to.
    struct Front {
        QString key;  // the app's id, or the site's host
        QString name; // the app's name, or the site's host
        std::optional<QString> bundleID;
        Mode owner;
        bool operator==(const Front&) const = default;
    };

    // A call service: the host of its meeting links and its app.
    struct CallApp {
        QString host; // lower case
        QString bundleID;
    };

    static constexpr double checkInterval = 5;
    static constexpr double frontDelay = 20;
    static constexpr double idleRestart = 600;
    static constexpr double repeatBlock = 1800;
    static constexpr double callAhead = 120;
    static constexpr double callBehind = 300;
    static constexpr double calendarRefreshInterval = 60;
    // A calendar service that didn't answer is asked again after a minute, then after twice the
    // last wait each time, at most half an hour apart.
    static constexpr double calendarRetryFirst = 60;
    static constexpr double calendarRetryLongest = 1800;
    static constexpr double shownFor = 15;
    static constexpr double shownAfterHover = 4;

    ModeSuggestions(CalendarFeed& calendar, Clock& clock, InputIdleTime& idleTime, SystemWake& wake,
                    QObject* parent = nullptr);
    ~ModeSuggestions() override;

    // The call services whose links name their app.
    static const QList<CallApp>& callApps();
    // The ids of the apps a call link on `host` opens in (each service's own id and the ids of
    // the same app on Linux); empty for other hosts.
    static QStringList callAppIDs(const QString& host);

    // The current mode; unset: none.
    std::function<std::optional<Mode>()> current;
    // Every mode in the user's order; unset: none.
    std::function<QList<Mode>()> modes;
    // Whether suggestions must stay quiet now; quiet until set.
    std::function<bool()> isQuiet = [] { return true; };
    // What is in front, judged with certainty; unset: nothing.
    std::function<std::optional<Front>()> front;
    // Told to switch to the suggested mode.
    std::function<void(const Mode&)> onSwitch;
    // Told when a suggestion has just been shown.
    std::function<void()> onShow;

    const std::optional<Suggestion>& suggestion() const { return m_suggestion; }

    // The pointer rests on the suggestion card: holds the suggestion; leaving gives it 4 s more.
    bool isHovered() const { return m_isHovered; }
    void setIsHovered(bool hovered);

    // The check: runs every 5 s and after each judgement of what is in front.
    void update();
    // Takes the suggestion away, then asks for the switch to its mode.
    void accept();
    // Takes the suggestion away.
    void dismiss();

Q_SIGNALS:
    void suggestionChanged();
    void isHoveredChanged();

private:
    struct Call {
        QString eventID;
        Mode mode;
        QString because;
    };

    void setSuggestion(const std::optional<Suggestion>& suggestion);
    std::optional<Call> upcomingCall(const QDateTime& now);
    bool offer(const Mode& mode, const QString& because, const std::optional<QString>& bundleID);
    void scheduleHide(double seconds);

    CalendarFeed& m_calendar;
    Clock& m_clock;
    InputIdleTime& m_idleTime;

    std::optional<Suggestion> m_suggestion;
    bool m_isHovered = false;
    bool m_startingOut = true;
    std::optional<QString> m_frontKey;
    // Times on the continuous clock, so that a change of the wall clock moves none of the waits.
    double m_frontSince = 0;
    QHash<QString, double> m_lastOffered;
    QSet<QString> m_offeredEvents;
    std::optional<double> m_lastCalendarRefresh;
    // When to ask a calendar service that didn't answer again, and the wait after that.
    std::optional<double> m_calendarRetryAt;
    double m_calendarRetryDelay = calendarRetryFirst;
    Clock::Handle m_hideTask;
    Clock::Handle m_timer;
};
