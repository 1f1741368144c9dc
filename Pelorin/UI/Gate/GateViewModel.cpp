/*
 * Turns the state of the gate, engine, preferences, budget and clock into the texts, colours and
 * flags of the gate card. The getters work their values out at each call, and the one signal
 * `changed` tells the card to read them again. Changes to what is blocked or pending go through
 * follow first, because they can start or end a countdown and with it the tick. The user's choices
 * leave through callbacks, which may be unset.
 */
#include "Pelorin/UI/Gate/GateViewModel.h"

#include "Pelorin/Core/CountdownText.h"
#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Core/Gate.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"

#include <algorithm>
#include <cmath>

namespace {

// Whole units of `value`, fraction dropped, as "%lld" writes them; absurd values are held at the
// ends of the range instead of overflowing.
QString whole(double value)
{
    // NaN passes through std::clamp, and converting it to an integer is undefined, so it is caught
    // first.
    if (std::isnan(value))
        return QStringLiteral("0");
    // Just below the largest qint64, about 9.22e18, so the conversion fits; 7.9 gives "7".
    constexpr double limit = 9.0e18;
    return QString::number(qint64(std::clamp(value, -limit, limit)));
}

} // namespace

GateViewModel::GateViewModel(Gate& gate, ModeEngine& engine, Preferences& preferences,
                             DriftBudget& budget, Clock& clock, QObject* parent)
    : QObject(parent), m_gate(gate), m_engine(engine), m_preferences(preferences),
      m_budget(budget), m_clock(clock)
{
    connect(&m_gate, &Gate::blockedChanged, this, &GateViewModel::follow);
    connect(&m_gate, &Gate::reasonChanged, this, &GateViewModel::changed);
    connect(&m_engine, &ModeEngine::pendingChanged, this, &GateViewModel::follow);
    connect(&m_engine, &ModeEngine::currentChanged, this, &GateViewModel::changed);
    connect(&m_preferences, &Preferences::strictnessChanged, this, &GateViewModel::changed);
    connect(&m_budget, &DriftBudget::usedChanged, this, &GateViewModel::changed);
    follow();
}

GateViewModel::~GateViewModel() = default;

void GateViewModel::follow()
{
    // The countdown redraws once a second while the owner's switch waits.
    if (isSwitching()) {
        // A running tick is kept, so further signals during the wait do not restart its second.
        if (!m_tick)
            m_tick = m_clock.every(1.0, [this] { Q_EMIT changed(); });
    } else {
        m_tick.reset();
    }
    Q_EMIT changed();
}

// The getters test this, or the optional itself, before reading the blocked subject, since reading
// an empty optional is undefined.
bool GateViewModel::isShown() const { return m_gate.blocked().has_value(); }

QString GateViewModel::name() const
{
    return isShown() ? m_gate.blocked()->name : QString();
}

QString GateViewModel::iconSource() const
{
    const auto& blocked = m_gate.blocked();
    // Sites and apps without an icon get an empty source, and the card shows its globe instead.
    if (!blocked || blocked->kind != Gate::Blocked::Kind::app || blocked->icon.isNull())
        return {};
    return AppIconProvider::url(blocked->bundleID);
}

QString GateViewModel::ownerLine() const
{
    const auto& blocked = m_gate.blocked();
    if (!blocked)
        return {};
    QString line = tr("belongs to ") + blocked->owner.name;
    // An owner "Work" with a note "x" reads "belongs to Work · x".
    if (blocked->note)
        line += QStringLiteral(" · ") + *blocked->note;
    return line;
}

QString GateViewModel::ownerSymbol() const
{
    return isShown() ? m_gate.blocked()->owner.symbol : QString();
}

QColor GateViewModel::ownerColor() const
{
    return isShown() ? m_gate.blocked()->owner.tint.color() : QColor();
}

bool GateViewModel::usedUp() const
{
    return isShown() && m_budget.isUsedUp(m_gate.blocked()->owner);
}

QString GateViewModel::usedUpLine() const
{
    if (!usedUp())
        return {};
    // The budget is divided by 60 and the fraction dropped: 1800 shows as 30 min.
    const Mode& owner = m_gate.blocked()->owner;
    // One pass over the pattern, so a name holding "%2" stays as it is.
    return tr("%1's %2 min for today are used up").arg(owner.name, whole(owner.dailyBudget / 60));
}

double GateViewModel::wait() const
{
    if (!isShown())
        return 0;
    const Mode& owner = m_gate.blocked()->owner;
    // A delay function set on the engine takes precedence over the mode's own delay.
    return m_engine.entryDelay ? m_engine.entryDelay(owner) : owner.entryDelay;
}

bool GateViewModel::isSwitching() const
{
    const auto& pending = m_engine.pending();
    // A pending switch to some mode other than the owner does not count, so the card then shows no
    // countdown.
    return isShown() && pending && pending->mode.id == m_gate.blocked()->owner.id;
}

bool GateViewModel::reasonRequired() const
{
    if (!isShown())
        return false;
    const bool strict = m_preferences.strictness() == Preferences::Strictness::strict;
    // With no wait there is nothing to justify, even when strict. Once the switch is pending the
    // reason is no longer asked for, which hides the field and keeps the button enabled.
    return (strict || usedUp()) && wait() > 0 && !isSwitching();
}

QString GateViewModel::reason() const { return m_gate.reason(); }

void GateViewModel::setReason(const QString& reason) { m_gate.setReason(reason); }

QString GateViewModel::switchTitle() const
{
    if (!isShown())
        return {};
    if (isSwitching())
        return tr("Switching in ") + countdown();
    const QString owner = m_gate.blocked()->owner.name;
    const double seconds = wait();
    // A wait of 10.9 for "Work" gives "Go to Work (10s wait)"; with no wait the bracket is left
    // out.
    if (seconds > 0)
        return tr("Go to %1 (%2s wait)").arg(owner, whole(seconds));
    return tr("Go to ") + owner;
}

QString GateViewModel::countdown() const
{
    if (!isSwitching())
        return {};
    // isSwitching has just shown that a pending switch exists, so it can be read here.
    return countdownText(m_engine.pending()->deadline, m_clock.now());
}

bool GateViewModel::switchEnabled() const
{
    return !reasonRequired() || Gate::reasonIsLongEnough(m_gate.reason());
}

// Names the current mode, where the user stays, and not the subject's owner.
QString GateViewModel::addTitle() const { return tr("Add to ") + m_engine.current().name; }

QColor GateViewModel::stayColor() const { return m_engine.current().tint.color(); }

void GateViewModel::stay()
{
    if (onStay)
        onStay();
}

void GateViewModel::switchToOwner()
{
    if (onSwitch)
        onSwitch();
}

void GateViewModel::allowOnce()
{
    if (onAllowOnce)
        onAllowOnce();
}

void GateViewModel::addToMode()
{
    if (onAddToMode)
        onAddToMode();
}
