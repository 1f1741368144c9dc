#pragma once

#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/RunningApps.h"

#include "Pelorin/UI/Kit/CardPlace.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>

// Focus around the details popovers of widget cards, one slot for the whole application: opening
// a popover remembers the app that was in front and makes Pelorin active; once the last popover
// has closed (0.15 s later, so that switching straight to another card's popover keeps it), the
// desktop widgets go back to their resting level and the remembered app gets the focus back,
// unless a titled window of Pelorin (the settings, the mode editor) is open. A window manager that
// refuses the request leaves the focus where it is. Main thread only.
class PopoverFocus {
public:
    PopoverFocus(RunningApps& apps, Clock& clock);
    ~PopoverFocus();

    // The one instance for the platform of `apps` and `clock`, made by the first caller; it goes
    // when `apps` does.
    static PopoverFocus& shared(RunningApps& apps, Clock& clock);

    // A popover came on screen: remember the app in front unless it is Pelorin itself.
    void activate();
    // A popover left the screen: hand the focus back shortly, if nothing opened meanwhile.
    void restoreFocus();

    // The app that was in front when a popover opened; none once handed back.
    const std::optional<RunningApps::App>& previousApp() const { return m_previousApp; }

    // Whether a card popover is on screen now; none: never.
    std::function<bool()> popoverOpen;
    // Whether a titled window of Pelorin is visible now; none: never.
    std::function<bool()> titledWindowOpen;
    // A desktop card's details opened: its place's desktop widgets stand above other windows
    // until the last popover has closed.
    void liftDesktop(CardPlace& place);

private:
    void handBack();
    bool isFrontmost() const;

    RunningApps& m_apps;
    Clock& m_clock;
    std::optional<RunningApps::App> m_previousApp;
    QList<QPointer<CardPlace>> m_lifted;
    std::map<quint64, Clock::Handle> m_pending;
    quint64 m_lastID = 0;
};
