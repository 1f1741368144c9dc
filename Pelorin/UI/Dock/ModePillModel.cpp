/*
 * Presents the engine's modes as a flat list, one row each, joined with budget use, held counts
 * and the countdown of a waiting switch. attach() connects the sources and reset() copies the list
 * of modes; after that, data() asks the sources anew on each call, so the signals merely say what
 * to read again. refresh() sends them and also finds the current row. switchTo() passes a request
 * to the engine, and its outcome returns through the engine's own signals.
 */
#include "Pelorin/UI/Dock/ModePillModel.h"

#include "Pelorin/Core/CountdownText.h"
#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Core/HeldMessages.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/UI/Kit/ColorMix.h"
#include "Pelorin/UI/Dock/DockBackgroundModel.h"
#include "Pelorin/UI/Dock/DockViewModel.h"

#include <algorithm>
#include <cmath>

namespace {

const QColor white = QColor::fromRgbF(1, 1, 1);

} // namespace

// Without an engine the list is empty until setDock() supplies one.
ModePillModel::ModePillModel(QObject* parent) : QAbstractListModel(parent) {}

// Takes the sources directly instead of from a dock. They are kept as plain pointers, so they must
// live as long as the model uses them. `preferences` may be null; `m_dark` is then left alone.
ModePillModel::ModePillModel(ModeEngine& engine, DriftBudget& budget, HeldMessages& heldMessages,
                             Clock& clock, Preferences* preferences, QObject* parent)
    : QAbstractListModel(parent)
{
    attach(engine, budget, heldMessages, clock, preferences);
}

ModePillModel::~ModePillModel() = default;

void ModePillModel::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    // The old sources are let go first, so none of their signals reach the model once it has new
    // ones. With a null dock the model stays detached and empty.
    detach();
    m_dock = dock;
    if (dock) {
        const DockParts& parts = dock->parts();
        attach(parts.engine, parts.budget, parts.heldMessages, parts.platform.clock,
               &parts.preferences);
    }
    Q_EMIT dockChanged();
}

void ModePillModel::attach(ModeEngine& engine, DriftBudget& budget, HeldMessages& heldMessages,
                           Clock& clock, Preferences* preferences)
{
    m_engine = &engine;
    m_budget = &budget;
    m_held = &heldMessages;
    m_clock = &clock;
    m_preferences = preferences;
    // The roles that depend on the budget; a role that comes to depend on it must be added here,
    // or views that heed the list of roles will keep the old value.
    const auto budgetRoles = [this] {
        refresh({HasBudgetRole, MeterShowsBarRole, MeterFillWidthRole, UsedUpRole, ToolTipRole,
                 AccessibilityValueRole});
    };
    const auto heldRoles = [this] {
        refresh({HeldRole, ShowsHeldRole, ToolTipRole, AccessibilityValueRole});
    };
    // Kept so that detach() can break exactly these connections.
    m_connections = {
        connect(&engine, &ModeEngine::modesChanged, this, &ModePillModel::modesChanged),
        connect(&engine, &ModeEngine::currentChanged, this, [this] { refresh(); }),
        connect(&engine, &ModeEngine::pendingChanged, this,
                [this] {
                    refresh();
                    followPending();
                }),
        connect(&budget, &DriftBudget::usedChanged, this, budgetRoles),
        connect(&heldMessages, &HeldMessages::countsChanged, this, heldRoles),
    };
    if (preferences) {
        // Compares before it signals, so a changed preference that leads to the same scheme
        // restyles nothing.
        const auto scheme = [this] {
            const bool dark = m_preferences
                && DockBackgroundModel::schemeIsDark(m_preferences->appearance(),
                                                     m_preferences->systemIsDark());
            if (dark == m_dark)
                return;
            m_dark = dark;
            Q_EMIT darkChanged();
        };
        m_connections.append(connect(preferences, &Preferences::appearanceChanged, this, scheme));
        m_connections.append(connect(preferences, &Preferences::systemIsDarkChanged, this, scheme));
        // Run once by hand for the starting value, and before reset(), so that items built during
        // the reset already read the right primary().
        scheme();
    }
    reset();
    // A switch may already be waiting when the model is attached, and no signal would announce it.
    followPending();
}

// Breaks the connections and stops the tick before the pointers are cleared, since the handlers
// use them. The reset at the end then finds no engine and empties the list; `m_dark` keeps its
// value.
void ModePillModel::detach()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_tick.reset();
    m_engine = nullptr;
    m_budget = nullptr;
    m_held = nullptr;
    m_clock = nullptr;
    m_preferences = nullptr;
    reset();
}

void ModePillModel::reset()
{
    beginResetModel();
    m_modes = m_engine ? m_engine->modes() : QList<Mode>();
    endResetModel();
    // After the reset has ended, so that the changed rows and the current index refer to the new
    // list, which views have taken up by then.
    refresh();
}

void ModePillModel::modesChanged()
{
    // The same modes in the same order keep their items (and their hover); only their
    // contents are read again.
    const QList<Mode>& modes = m_engine->modes();
    // The form with four iterators also compares the lengths, so an added or removed mode counts
    // as a difference. A renamed mode keeps its id and is only refreshed; a moved one causes a
    // reset.
    const bool sameItems = std::equal(modes.begin(), modes.end(), m_modes.begin(), m_modes.end(),
                                      [](const Mode& a, const Mode& b) { return a.id == b.id; });
    if (!sameItems) {
        reset();
        return;
    }
    m_modes = modes;
    refresh();
}

// An empty list of roles means that all may have changed, as is usual for dataChanged. The rows
// are announced before the current index, so the items already show their new state when the pill
// starts its glide.
void ModePillModel::refresh(const QList<int>& roles)
{
    // With no modes there is no valid index to announce.
    if (!m_modes.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_modes.size()) - 1), roles);
    // Stays -1 when there is no engine or its current mode is not in the list.
    int current = -1;
    if (m_engine) {
        for (int row = 0; row < m_modes.size() && current < 0; ++row) {
            if (m_modes.at(row).id == m_engine->current().id)
                current = row;
        }
    }
    if (current != m_currentIndex) {
        m_currentIndex = current;
        Q_EMIT currentIndexChanged();
    }
}

void ModePillModel::followPending()
{
    // Nothing waits, so the repeating call is dropped and an idle pill does no work.
    if (!m_engine || !m_engine->pending()) {
        m_tick.reset();
        return;
    }
    m_tick = m_clock->every(1.0, [this] {
        // Only the waiting item's label ticks; its tooltip and spoken value keep the time they
        // were drawn with.
        for (int row = 0; row < m_modes.size(); ++row) {
            // The state is asked at each tick, so the waiting mode is found even if its row has
            // changed since the tick was set up.
            if (state(m_modes.at(row)) == State::pending)
                Q_EMIT dataChanged(index(row), index(row), {LabelRole});
        }
    });
}

int ModePillModel::currentIndex() const
{
    return m_currentIndex;
}

bool ModePillModel::dark() const
{
    return m_dark;
}

QColor ModePillModel::primary() const
{
    return m_dark ? white : QColor(Qt::black);
}

ModePillModel::State ModePillModel::state(const Mode& mode) const
{
    if (!m_engine)
        return State::plain;
    // Checked before the pending one, so a mode that is both counts as current.
    if (m_engine->current().id == mode.id)
        return State::current;
    if (const auto& pending = m_engine->pending(); pending && pending->mode.id == mode.id)
        return State::pending;
    return State::plain;
}

// Has a value exactly when the mode is pending. data() relies on this where it dereferences the
// result.
std::optional<QString> ModePillModel::countdown(const Mode& mode) const
{
    if (state(mode) != State::pending)
        return std::nullopt;
    return countdownText(m_engine->pending()->deadline, m_clock->now());
}

int ModePillModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children of their own.
    return parent.isValid() ? 0 : int(m_modes.size());
}

QVariant ModePillModel::data(const QModelIndex& index, int role) const
{
    // The engine pointer stands for the other sources as well, because attach() and detach() set
    // and clear them together.
    if (!index.isValid() || index.row() >= m_modes.size() || !m_engine)
        return {};
    // The engine's copy: the list may trail an edit by the time a view asks.
    const Mode mode =
        m_engine->modeWithID(m_modes.at(index.row()).id).value_or(m_modes.at(index.row()));
    const State itemState = state(mode);
    const bool onTint = itemState != State::plain;
    const bool hasBudget = mode.dailyBudget > 0;
    const bool usedUp = m_budget->isUsedUp(mode);
    const double fraction = m_budget->fraction(mode);
    const int held = m_held->count(mode);
    const QColor tint = mode.tint.color();
    switch (role) {
    case ModeIDRole:
        return mode.id;
    case NameRole:
        return mode.name;
    case SymbolRole:
        return mode.symbol;
    case StateRole:
        return stateName(itemState);
    case TintRole:
        return tint;
    case HighlightTopRole:
        return ColorMix::mix(tint, white, 0.12);
    // The item shows text only while this is not empty, so this role also decides which items
    // carry a name.
    case LabelRole:
        if (itemState == State::current)
            return mode.name;
        if (itemState == State::pending)
            return mode.name + QLatin1Char(' ') + *countdown(mode);
        return QString();
    case HeldRole:
        return held;
    case ShowsHeldRole:
        // The current mode shows no badge, though its tooltip and spoken value still give the
        // count.
        return held > 0 && itemState != State::current;
    case HasBudgetRole:
        return hasBudget;
    case MeterShowsBarRole:
        return meterShowsBar(fraction, usedUp);
    case MeterFillWidthRole:
        return meterFillWidth(fraction);
    case UsedUpRole:
        return usedUp;
    case MeterColorRole:
        // On a tinted ground a meter in the same tint would not stand out, so it turns white. The
        // symbol on the lock, which has the meter's colour, then turns dark for the same reason.
        return onTint ? white : tint;
    case LockSymbolColorRole:
        return onTint ? QColor::fromRgbF(0, 0, 0, 0.7f) : white;
    case ToolTipRole:
        // While a switch waits, the countdown takes the place of the budget and held texts.
        if (itemState == State::pending)
            return pendingToolTip(mode.name, *countdown(mode));
        return helpText(baseHelpText(mode, usedUp, m_budget->remaining(mode)), held);
    case AccessibilityValueRole:
        return accessibilityValue(itemState == State::current, countdown(mode), held,
                                  hasBudget && usedUp);
    case AccessibilityHintRole:
        return accessibilityHint(mode.name, itemState);
    default:
        return {};
    }
}

QHash<int, QByteArray> ModePillModel::roleNames() const
{
    return {
        {ModeIDRole, "modeID"},
        {NameRole, "name"},
        {SymbolRole, "symbol"},
        {StateRole, "itemState"},
        {TintRole, "tint"},
        {HighlightTopRole, "highlightTop"},
        {LabelRole, "label"},
        {HeldRole, "held"},
        {ShowsHeldRole, "showsHeld"},
        {HasBudgetRole, "hasBudget"},
        {MeterShowsBarRole, "meterShowsBar"},
        {MeterFillWidthRole, "meterFillWidth"},
        {UsedUpRole, "usedUp"},
        {MeterColorRole, "meterColor"},
        {LockSymbolColorRole, "lockSymbolColor"},
        {ToolTipRole, "toolTip"},
        {AccessibilityValueRole, "accessibilityValue"},
        {AccessibilityHintRole, "accessibilityHint"},
    };
}

void ModePillModel::switchTo(int row)
{
    if (!m_engine || row < 0 || row >= m_modes.size())
        return;
    // Asks the engine for the mode by id, so the request carries its present settings. A mode that
    // has been removed since is passed over silently.
    if (const auto mode = m_engine->modeWithID(m_modes.at(row).id))
        m_engine->requestSwitch(*mode);
}

// Rounds up, so 61 seconds give "2" and a last few seconds give "1" and not "0".
QString ModePillModel::minutes(double seconds)
{
    // Written as a negation so that NaN gives "0" too, along with zero and negative values.
    if (!(seconds > 0))
        return QStringLiteral("0");
    // Keeps the conversion to an integer within range, even for an infinite value.
    constexpr double limit = 9.0e15;
    return QString::number(qint64(std::ceil(std::min(seconds, limit) / 60)));
}

QString ModePillModel::baseHelpText(const Mode& mode, bool usedUp, double remainingSeconds)
{
    // A mode without a daily budget has nothing to count, so its name is the whole text.
    if (!(mode.dailyBudget > 0))
        return mode.name;
    const QString whole = minutes(mode.dailyBudget);
    if (usedUp) {
        return tr("%1: today's %2 min are used up. Getting in takes the Strict wait until midnight")
            .arg(mode.name, whole);
    }
    // A budget of 1800 seconds with 61 left reads "Work: 2 of 30 min left today". The values go in
    // through one call to arg(), so a name that itself contains "%2" is not filled in by a later
    // one.
    return tr("%1: %2 of %3 min left today").arg(mode.name, minutes(remainingSeconds), whole);
}

QString ModePillModel::helpText(const QString& baseHelpText, int held)
{
    if (held <= 0)
        return baseHelpText;
    // One message has a string of its own, as its wording differs.
    if (held == 1)
        return baseHelpText + tr(" · 1 message held");
    return baseHelpText + tr(" · %1 messages held").arg(held);
}

QString ModePillModel::pendingToolTip(const QString& name, const QString& countdown)
{
    return tr("%1 in %2. Press again to cut the wait").arg(name, countdown);
}

QString ModePillModel::accessibilityValue(bool current, const std::optional<QString>& countdown,
                                          int held, bool budgetUsedUp)
{
    // Parts that do not apply are left out, so a current mode with two messages reads "Current
    // mode, 2 messages held", and a plain one with nothing to tell gives an empty string.
    QStringList parts;
    if (current)
        parts << tr("Current mode");
    if (countdown)
        parts << tr("Switching in %1").arg(*countdown);
    if (held == 1)
        parts << tr("1 message held");
    else if (held > 1)
        parts << tr("%1 messages held").arg(held);
    if (budgetUsedUp)
        parts << tr("Today's time is used up");
    return parts.join(QStringLiteral(", "));
}

QString ModePillModel::accessibilityHint(const QString& name, State state)
{
    switch (state) {
    case State::current:
        // Empty for the current mode; the item's description leaves out an empty hint.
        return {};
    case State::pending:
        return tr("Press again to cut the wait");
    case State::plain:
        break;
    }
    return tr("Switches to %1").arg(name);
}

// ModePillItem compares these strings in isCurrent() and isPending(), so they have to change in
// both places together.
QString ModePillModel::stateName(State state)
{
    switch (state) {
    case State::current:
        return QStringLiteral("current");
    case State::pending:
        return QStringLiteral("pending");
    case State::plain:
        break;
    }
    return QStringLiteral("plain");
}

bool ModePillModel::meterShowsBar(double fraction, bool usedUp)
{
    // Nothing used yet shows no bar, and a spent budget shows the lock in its place. NaN fails the
    // comparison and shows none either.
    return fraction > 0 && !usedUp;
}

double ModePillModel::meterFillWidth(double fraction)
{
    // `fraction` is the part used, so the bar shows what remains: 0.25 used fills 0.75 of the
    // track. More than 1 counts as nothing left, and a value that is not finite counts as a full
    // budget.
    const double left = std::clamp(std::isfinite(fraction) ? 1 - fraction : 1.0, 0.0, 1.0);
    // Never narrower than it is high, so the rounded fill shrinks to a dot and not to a sliver.
    return std::max(left * meterTrackWidth, meterHeight);
}
