/*
 * Flips four desktop switches and shows the result before the desktop has confirmed it. A toggle
 * changes m_on first, then sends its command to the matching platform object; a later answer,
 * change signal or settling read corrects the switch. Requests for the keep-awake hold, the icons
 * and the mute take a number from a counter of their own, and an answer whose number is no longer
 * the latest doesn't touch the state. While started, the feed listens to the colour scheme and the
 * sound server.
 */
#include "Pelorin/Core/Widgets/QuickToggles.h"

#include "Pelorin/Platform/ColorSchemeSetting.h"
#include "Pelorin/Platform/DesktopIcons.h"
#include "Pelorin/Platform/KeepAwake.h"
#include "Pelorin/Platform/SoundServer.h"

#include <QHash>
#include <QPointer>

const QString QuickToggles::holdName = QStringLiteral("Pelorin Keep Awake");

// The cast picks Qt's overload for int; an int doesn't convert to a scoped enum, so this can't
// call itself.
size_t qHash(QuickToggles::Switch s, size_t seed) noexcept
{
    return ::qHash(int(s), seed);
}

QString QuickToggles::rawValue(Switch s)
{
    switch (s) {
    case Switch::awake:
        return QStringLiteral("awake");
    case Switch::dark:
        return QStringLiteral("dark");
    case Switch::desktop:
        return QStringLiteral("desktop");
    case Switch::mute:
        return QStringLiteral("mute");
    }
    return {};
}

// Searches allCases() with rawValue(), so the spelling of the names lives in one place. The match
// is exact: "dark" is found, "Dark" gives nullopt.
std::optional<QuickToggles::Switch> QuickToggles::fromRawValue(const QString& name)
{
    for (const Switch s : allCases()) {
        if (rawValue(s) == name)
            return s;
    }
    return std::nullopt;
}

// This order is also the order of onNames() and unavailableNames(). A case left out here would
// never be found by name or listed as on.
const QList<QuickToggles::Switch>& QuickToggles::allCases()
{
    static const QList<Switch> cases{Switch::awake, Switch::dark, Switch::desktop, Switch::mute};
    return cases;
}

// For the desktop switch "on" means the icons are hidden, and for mute that the sound is off,
// hence the slashed symbols in their on state.
QString QuickToggles::symbol(Switch s, bool on)
{
    switch (s) {
    case Switch::awake:
        return on ? QStringLiteral("cup.and.heat.waves.fill") : QStringLiteral("cup.and.saucer");
    case Switch::dark:
        return on ? QStringLiteral("moon.fill") : QStringLiteral("sun.max");
    case Switch::desktop:
        return on ? QStringLiteral("eye.slash.fill") : QStringLiteral("menubar.dock.rectangle");
    case Switch::mute:
        return on ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.2");
    }
    return {};
}

QuickToggles::QuickToggles(KeepAwake& keepAwake, ColorSchemeSetting& colorScheme,
                           SoundServer& sound, DesktopIcons& desktopIcons, Clock& clock,
                           QObject* parent)
    : SwitchedFeed(parent),
      m_keepAwake(keepAwake),
      m_colorScheme(colorScheme),
      m_sound(sound),
      m_desktopIcons(desktopIcons),
      m_clock(clock)
{
    // Until the first read, only a desktop without a switch for its icons is known to be out.
    if (!m_desktopIcons.unavailableReason().isEmpty())
        m_unavailable.insert(Switch::desktop);
}

// QObject's own destructor would drop these connections too, but only after the members here are
// gone; cutting them now keeps a signal from reaching a half-destroyed object.
QuickToggles::~QuickToggles()
{
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
}

void QuickToggles::start()
{
    // The desktop tells of its colour scheme, the sound server of its mutes and of coming or
    // going. Listened to before the first read, so no change falls between the two.
    m_watches = {
        connect(&m_colorScheme, &ColorSchemeSetting::changed, this, &QuickToggles::read),
        connect(&m_sound, &SoundServer::availabilityChanged, this, &QuickToggles::readMute),
        connect(&m_sound, &SoundServer::muteChanged, this, &QuickToggles::readMute)};
    m_sound.setWatching(SoundServer::Watch::mutes, true);
    // A keep-awake refused earlier is offered again: an inhibitor may have started since.
    if (!m_hold && !m_holdAsked)
        setUnavailable(Switch::awake, false);
    // Awake and dark are right as soon as this returns; the icons and the mute follow when their
    // answers come.
    read();
}

// Leaves m_hold alone: the screen stays awake while no card shows, and the read in the next
// start() finds the hold and shows the switch as on.
void QuickToggles::stop()
{
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    m_sound.setWatching(SoundServer::Watch::mutes, false);
    m_settle.reset();
}

QString QuickToggles::unavailableReason(Switch s) const
{
    if (isAvailable(s))
        return {};
    switch (s) {
    case Switch::awake:
        return QStringLiteral("Neither a screen saver nor the desktop portal answered, so the "
                              "screen can’t be kept awake");
    case Switch::dark:
        return QStringLiteral("This desktop doesn’t let other programs switch between light and dark");
    case Switch::desktop: {
        // An empty reason here means the desktop has such a switch, but the last read of it
        // brought no value.
        const QString reason = m_desktopIcons.unavailableReason();
        return reason.isEmpty() ? QStringLiteral("The desktop didn’t answer") : reason;
    }
    case Switch::mute:
        return QStringLiteral("No sound server answers, or it has no output");
    }
    return {};
}

void QuickToggles::toggle(Switch s)
{
    if (!isAvailable(s))
        return;
    // The new state is recorded before the command goes out, so that an answer arriving at once
    // still has the last word.
    const bool turnOn = !isOn(s);
    set(s, turnOn);
    switch (s) {
    case Switch::awake: {
        // Switching off counts as well, which is how a hold still being asked for is recognised as
        // unwanted. On, off, on gives 1, 2, 3: the answers to 1 is released on arrival, and the
        // answer to 3 is the one kept in m_hold.
        const quint64 generation = ++m_holdGeneration;
        if (!turnOn) {
            m_holdAsked = false;
            // The exchange empties m_hold before the release, so the same hold can't be released
            // twice.
            if (const std::optional<quint64> hold = std::exchange(m_hold, std::nullopt))
                m_keepAwake.release(*hold);
            break;
        }
        // Lets read() show the switch as on while the answer is outstanding; without it a colour
        // scheme change in that time would flip it off.
        m_holdAsked = true;
        m_keepAwake.hold(holdName, this, [this, generation](std::optional<quint64> hold) {
            if (generation != m_holdGeneration) {
                // Switched off (or on again) while the desktop answered: this hold isn't wanted.
                if (hold)
                    m_keepAwake.release(*hold);
                // m_holdAsked stays untouched, because by now it belongs to the later flip.
                return;
            }
            m_holdAsked = false;
            m_hold = hold;
            if (!hold) {
                // Nothing here inhibits the screen saver: the switch goes off and says why.
                set(Switch::awake, false);
                // The switch then ignores clicks until start() offers it again.
                setUnavailable(Switch::awake, true);
            }
        });
        break;
    }
    case Switch::dark:
        m_colorScheme.setDark(turnOn);
        // setDark is given no callback here, so this read is what puts the switch back when the
        // desktop kept its scheme and sent no signal.
        settleLater();
        break;
    case Switch::desktop: {
        // Also overtakes a read under way, whose answer could still describe the icons as they
        // were before this flip.
        const quint64 generation = ++m_desktopGeneration;
        m_desktopIcons.setHidden(turnOn, this, [this, generation](bool done) {
            if (generation != m_desktopGeneration)
                return;
            // Refused: the desktop's own state shows again.
            if (!done)
                readDesktop();
        });
        break;
    }
    case Switch::mute: {
        const quint64 generation = ++m_muteGeneration;
        // The sound calls take no context object, unlike those to the other services, so the
        // callback itself must check that the feed still exists.
        const QPointer<QuickToggles> self(this);
        m_sound.setDefaultSinkMute(turnOn, [self, generation](std::optional<SoundServer::MuteChange> change) {
            if (!self || generation != self->m_muteGeneration)
                return;
            // Takes the state the server reports after the change, which need not be the one asked
            // for. No change at all counts as no working output: the switch goes off and becomes
            // unavailable.
            self->takeMute(change ? std::optional<bool>(change->after) : std::nullopt);
        });
        break;
    }
    }
}

// The overloads taking a name translate it and pass on; an unknown name does nothing, or reads as
// off with an empty reason and symbol.
void QuickToggles::toggle(const QString& name)
{
    if (const std::optional<Switch> s = fromRawValue(name))
        toggle(*s);
}

bool QuickToggles::isOn(const QString& name) const
{
    const std::optional<Switch> s = fromRawValue(name);
    return s && isOn(*s);
}

QString QuickToggles::unavailableReason(const QString& name) const
{
    const std::optional<Switch> s = fromRawValue(name);
    return s ? unavailableReason(*s) : QString();
}

QString QuickToggles::symbol(const QString& name, bool on)
{
    const std::optional<Switch> s = fromRawValue(name);
    return s ? symbol(*s, on) : QString();
}

// Signals only a real change, after m_on holds it, so repeated reads of the same state stay silent
// and a listener sees the new value.
void QuickToggles::set(Switch s, bool on)
{
    if (on == isOn(s))
        return;
    if (on)
        m_on.insert(s);
    else
        m_on.remove(s);
    Q_EMIT onChanged();
}

// Also runs on a colour scheme change and after the settle delay, so it must be harmless to repeat
// at any moment.
void QuickToggles::read()
{
    setUnavailable(Switch::dark, !m_colorScheme.canChange());
    // A hold the desktop has not answered yet counts as held.
    set(Switch::awake, m_hold.has_value() || m_holdAsked);
    set(Switch::dark, m_colorScheme.isDark());
    readDesktop();
    readMute();
}

void QuickToggles::readDesktop()
{
    if (!m_desktopIcons.unavailableReason().isEmpty()) {
        setUnavailable(Switch::desktop, true);
        return;
    }
    const quint64 generation = ++m_desktopGeneration;
    m_desktopIcons.read(this, [this, generation](std::optional<bool> hidden) {
        if (generation != m_desktopGeneration)
            return;
        // No value means the desktop didn't answer: the switch is shown as off and unavailable
        // until a later read succeeds.
        setUnavailable(Switch::desktop, !hidden.has_value());
        set(Switch::desktop, hidden.value_or(false));
    });
}

// Taking a new number drops the answer to a mute command or read still under way; this newer
// request then decides the state.
void QuickToggles::readMute()
{
    const quint64 generation = ++m_muteGeneration;
    const QPointer<QuickToggles> self(this);
    m_sound.defaultSinkMute([self, generation](std::optional<bool> muted) {
        if (self && generation == self->m_muteGeneration)
            self->takeMute(muted);
    });
}

// Reads and toggles both end here, so a sound server that comes back makes the switch available
// again through either path.
void QuickToggles::takeMute(std::optional<bool> muted)
{
    // No sound server (or no output): the switch can't work.
    setUnavailable(Switch::mute, !muted.has_value());
    set(Switch::mute, muted.value_or(false));
}

void QuickToggles::setUnavailable(Switch s, bool unavailable)
{
    if (unavailable == m_unavailable.contains(s))
        return;
    if (unavailable)
        m_unavailable.insert(s);
    else
        m_unavailable.remove(s);
    Q_EMIT unavailableChanged();
}

void QuickToggles::settleLater()
{
    const QPointer<QuickToggles> self(this);
    m_settle = m_clock.after(settleDelay, [self] {
        if (self)
            self->read();
    });
}

// Walks allCases() instead of m_on because a QSet has no fixed order: with mute and dark on, the
// list is "dark", "mute".
QStringList QuickToggles::onNames() const
{
    QStringList names;
    for (const Switch s : allCases()) {
        if (isOn(s))
            names.append(rawValue(s));
    }
    return names;
}

QStringList QuickToggles::unavailableNames() const
{
    QStringList names;
    for (const Switch s : allCases()) {
        if (!isAvailable(s))
            names.append(rawValue(s));
    }
    return names;
}
