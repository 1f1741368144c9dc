/*
 * Decides when to suggest a switch of mode and holds the suggestion on show. A timer runs update
 * every 5 s; it tries a call from the calendar first, then what is in front, and both paths end in
 * offer, which either refuses or publishes. Showing, hovering and dismissing share m_suggestion
 * and m_hideTask, so each of them also stops or restarts the hide timer. Nothing is suggested
 * until isQuiet returns false and current gives a mode.
 */
#include "Pelorin/Core/ModeSuggestions.h"

#include "Pelorin/Core/Widgets/CalendarFeed.h"
#include "Pelorin/Models/LinuxAppIds.h"
#include "Pelorin/Platform/InputIdleTime.h"
#include "Pelorin/Platform/SystemWake.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// Whether `host` is `row` or one of its subdomains.
bool hostMatches(const QString& host, const QString& row)
{
    // The added dot keeps whole labels together: "eu.zoom.us" matches the row "zoom.us", while
    // "notzoom.us" doesn't. The comparison is case-sensitive, so both sides must already be lower
    // case.
    return host == row || host.endsWith(QLatin1Char('.') + row);
}

} // namespace

ModeSuggestions::ModeSuggestions(CalendarFeed& calendar, Clock& clock, InputIdleTime& idleTime,
                                 SystemWake& wake, QObject* parent)
    : QObject(parent),
      m_calendar(calendar),
      m_clock(clock),
      m_idleTime(idleTime),
      m_frontSince(clock.uptime())
{
    // Becomes null when this object is destroyed, so a check that still arrives afterwards does
    // nothing.
    const QPointer<ModeSuggestions> self(this);
    m_timer = m_clock.every(
        checkInterval,
        [self] {
            if (self)
                self->update();
        },
        1);
    // Waking only marks the fresh start; the next check does the rest.
    connect(&wake, &SystemWake::woke, this, [this] { m_startingOut = true; });
}

ModeSuggestions::~ModeSuggestions() = default;

const QList<ModeSuggestions::CallApp>& ModeSuggestions::callApps()
{
    static const QList<CallApp> apps{
        {QStringLiteral("zoom.us"), QStringLiteral("us.zoom.xos")},
        {QStringLiteral("teams.microsoft.com"), QStringLiteral("com.microsoft.teams2")},
        {QStringLiteral("teams.live.com"), QStringLiteral("com.microsoft.teams2")},
        {QStringLiteral("webex.com"), QStringLiteral("Cisco-Systems.Spark")},
        {QStringLiteral("facetime.apple.com"), QStringLiteral("com.apple.FaceTime")},
    };
    return apps;
}

QStringList ModeSuggestions::callAppIDs(const QString& host)
{
    QStringList ids;
    for (const CallApp& app : callApps()) {
        if (!hostMatches(host, app.host))
            continue;
        ids.append(app.bundleID);
        ids.append(LinuxAppIds::forBundleID(app.bundleID));
    }
    return ids;
}

// Entering cancels the pending hide; leaving starts a new wait of 4 s, whatever was left of the 15
// s. A repeated value is ignored, so it can't restart the wait.
void ModeSuggestions::setIsHovered(bool hovered)
{
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    Q_EMIT isHoveredChanged();
    if (hovered)
        m_hideTask.reset();
    else
        scheduleHide(shownAfterHover);
}

// Each offer carries a new id, so suggesting the same mode again still counts as a change.
void ModeSuggestions::setSuggestion(const std::optional<Suggestion>& suggestion)
{
    if (suggestion == m_suggestion)
        return;
    m_suggestion = suggestion;
    Q_EMIT suggestionChanged();
}

void ModeSuggestions::update()
{
    const QDateTime now = m_clock.now();
    const double uptime = m_clock.uptime();

    // Checked before the quiet test, so that a long absence counts even if suggestions are quiet
    // at that moment.
    if (const std::optional<double> idle = m_idleTime.seconds(); idle && *idle >= idleRestart)
        m_startingOut = true;
    if (!isQuiet || isQuiet()) {
        // Forgetting the key makes the 20 s start over once the quiet ends.
        m_frontKey.reset();
        return;
    }
    const std::optional<Mode> currentMode = current ? current() : std::nullopt;
    if (!currentMode) {
        m_frontKey.reset();
        return;
    }

    if (const std::optional<Call> call = upcomingCall(now)) {
        if (offer(call->mode, call->because, std::nullopt)) {
            m_offeredEvents.insert(call->eventID);
            return;
        }
        // Refused: the front path runs as if there were no call; the event stays eligible.
    }

    const std::optional<Front> inFront = front ? front() : std::nullopt;
    if (!inFront) {
        m_frontKey.reset();
        return;
    }
    // A new key restarts the wait: an app first seen in front at 100 s is offered at the first
    // check from 120 s on, or at once while m_startingOut is set.
    if (m_frontKey != inFront->key) {
        m_frontKey = inFront->key;
        m_frontSince = uptime;
    }
    // Already in the right mode. This uses up the fresh start too, so the next app in front has to
    // stay its 20 s.
    if (inFront->owner.id == currentMode->id) {
        m_startingOut = false;
        return;
    }
    if (!m_startingOut && uptime - m_frontSince < frontDelay)
        return;
    // Made or refused, the attempt ends the fresh start.
    m_startingOut = false;
    offer(inFront->owner, QStringLiteral("You opened ") + inFront->name + QLatin1Char('.'),
          inFront->bundleID);
}

std::optional<ModeSuggestions::Call> ModeSuggestions::upcomingCall(const QDateTime& now)
{
    const CalendarFeed::Access access = m_calendar.access();
    const double uptime = m_clock.uptime();
    if (access == CalendarFeed::Access::denied) {
        // A read that failed means the calendar service didn't answer (not started yet, or
        // gone), not that the user refused: ask again later, waiting longer each time.
        if (!m_calendarRetryAt) {
            // The first failure only sets a time. Seen at 0 s, it leads to requests at about 60,
            // 180 and 420 s while access stays denied.
            m_calendarRetryAt = uptime + m_calendarRetryDelay;
        } else if (uptime >= *m_calendarRetryAt) {
            m_calendarRetryDelay = std::min(m_calendarRetryDelay * 2, calendarRetryLongest);
            m_calendarRetryAt = uptime + m_calendarRetryDelay;
            m_calendar.requestAccess();
        }
        return std::nullopt;
    }
    m_calendarRetryAt.reset();
    m_calendarRetryDelay = calendarRetryFirst;
    if (!m_lastCalendarRefresh || uptime - *m_lastCalendarRefresh >= calendarRefreshInterval) {
        m_lastCalendarRefresh = uptime;
        // The feed learns whether the calendar service answers only when something reads it.
        // With no calendar card placed nothing else does, so the first look asks the service;
        // its answer fills the list a later check reads.
        if (access == CalendarFeed::Access::notAsked)
            m_calendar.requestAccess();
        else
            m_calendar.refresh();
    }
    if (m_calendar.access() != CalendarFeed::Access::granted)
        return std::nullopt;

    // Only the first eligible event is considered.
    const CalendarFeed::Event* event = nullptr;
    double secondsToStart = 0;
    for (const CalendarFeed::Event& candidate : m_calendar.upcoming()) {
        if (!candidate.joinURL || m_offeredEvents.contains(candidate.id))
            continue;
        // Positive before the start and negative after it: an event at 10:00 fits from 9:58 to
        // 10:05, both ends included.
        const double toStart = now.msecsTo(candidate.start) / 1000.0;
        if (toStart <= callAhead && -toStart <= callBehind) {
            event = &candidate;
            secondsToStart = toStart;
            break;
        }
    }
    if (!event)
        return std::nullopt;
    // Lower case, because callAppIDs compares it with lower-case rows.
    const QString host = event->joinURL->host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty())
        return std::nullopt;

    const QStringList appIDs = callAppIDs(host);
    const QList<Mode> all = modes ? modes() : QList<Mode>();
    std::optional<Mode> fitting;
    // The first mode in the user's order wins, whether it lists the host as a site or contains one
    // of the service's apps.
    for (const Mode& mode : all) {
        const bool hasApp = std::any_of(mode.apps.cbegin(), mode.apps.cend(),
                                        [&](const QString& app) { return appIDs.contains(app); });
        if (Mode::site(host, mode.sites) || hasApp) {
            fitting = mode;
            break;
        }
    }
    if (!fitting) {
        // No mode fits the link itself, so the first one with "meeting" as its id or in its name
        // is taken.
        for (const Mode& mode : all) {
            if (mode.id == QLatin1String("meeting")
                || mode.name.contains(QLatin1String("meeting"), Qt::CaseInsensitive)) {
                fitting = mode;
                break;
            }
        }
    }
    if (!fitting)
        return std::nullopt;

    // Rounded up: 61 s gives 2 and 5 s gives 1. From the start on, the result is 0 or less and the
    // text changes.
    const int minutes = int(std::ceil(secondsToStart / 60));
    if (minutes > 0)
        return Call{event->id, *fitting,
                    event->title + QStringLiteral(" starts in ") + QString::number(minutes)
                        + QStringLiteral(" min.")};
    return Call{event->id, *fitting, event->title + QStringLiteral(" has started.")};
}

// Returns whether the suggestion was shown. A refusal leaves m_lastOffered alone, so failed
// attempts don't lengthen the 30 minutes.
bool ModeSuggestions::offer(const Mode& mode, const QString& because,
                            const std::optional<QString>& bundleID)
{
    if (const std::optional<Mode> currentMode = current ? current() : std::nullopt;
        currentMode && currentMode->id == mode.id)
        return false;
    if (mode.entryDelay != 0 || mode.dailyBudget != 0)
        return false;
    const double uptime = m_clock.uptime();
    if (const auto last = m_lastOffered.constFind(mode.id);
        last != m_lastOffered.cend() && uptime - *last < repeatBlock)
        return false;

    m_lastOffered.insert(mode.id, uptime);
    setSuggestion(Suggestion{QUuid::createUuid(), mode, because, bundleID});
    if (onShow)
        onShow();
    // Comes after onShow: if that callback dismissed the suggestion, scheduleHide finds none and
    // starts no timer.
    scheduleHide(shownFor);
    return true;
}

void ModeSuggestions::scheduleHide(double seconds)
{
    m_hideTask.reset();
    if (!m_suggestion)
        return;
    // With the pointer on the card when the time is up, the suggestion stays, and leaving the card
    // starts another wait.
    m_hideTask = m_clock.after(seconds, [this] {
        if (!m_isHovered)
            setSuggestion(std::nullopt);
    });
}

void ModeSuggestions::accept()
{
    if (!m_suggestion)
        return;
    // Copied first, because dismiss clears the suggestion that holds it.
    const Mode mode = m_suggestion->mode;
    dismiss();
    if (onSwitch)
        onSwitch(mode);
}

void ModeSuggestions::dismiss()
{
    // The suggestion goes before the hover state: setIsHovered(false) calls scheduleHide, which
    // would start a new timer if a suggestion were still there.
    m_hideTask.reset();
    setSuggestion(std::nullopt);
    setIsHovered(false);
}
