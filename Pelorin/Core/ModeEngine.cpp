/*
 * Holds the list of modes, the current one and a switch that may be waiting for its delay to pass.
 * A requested switch either commits at once or becomes pending with a deadline and a timer; asking
 * again shortens the wait, and commit is where the current mode changes, is remembered and is
 * announced through onChange. Edits work on a copy of the list, put it in place with setModes and
 * end in didEdit, which refreshes the current mode, saves and calls onEdit. The constructor loads
 * or seeds the modes before any of this can run.
 */
#include "Pelorin/Core/ModeEngine.h"

#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/Log.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cmath>

PELORIN_LOGGING_CATEGORY(lcModeEngine, "ModeEngine")

namespace {

const QString currentModeIDKey = QStringLiteral("currentModeID");
const QString addedAppsKey = QStringLiteral("addedApps");
const QString sitesSeededKey = QStringLiteral("sitesSeeded");
const QString widgetsSeededKey = QStringLiteral("widgetsSeeded");
const QString budgetsSeededKey = QStringLiteral("budgetsSeeded");

// How much each repeated request for the pending mode cuts from its wait.
constexpr qint64 repeatCutMSecs = 3000;
// Keeps a runaway delay from overflowing the deadline arithmetic (about three years).
constexpr double longestDelay = 1e8;

// The legacy "addedApps" dictionary (mode id → app ids); anything of another shape is empty.
QHash<QString, QStringList> addedApps(const QJsonValue& value)
{
    if (!value.isObject())
        return {};
    QHash<QString, QStringList> result;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isArray())
            return {};
        QStringList apps;
        for (const QJsonValue& app : it.value().toArray()) {
            // One entry that isn't text discards the whole dictionary, not just the mode it
            // belongs to.
            if (!app.isString())
                return {};
            apps.append(app.toString());
        }
        result.insert(it.key(), apps);
    }
    return result;
}

} // namespace

ModeEngine::ModeEngine(ModeStore& store, Defaults& defaults, Clock& clock, QObject* parent)
    : QObject(parent), m_store(store), m_defaults(defaults), m_clock(clock)
{
    entryDelay = [](const Mode& mode) { return mode.entryDelay; };

    const ModeStore::LoadResult loaded = m_store.load();
    QList<Mode> modes;
    if (loaded.failed) {
        // Saved modes may exist in the file that couldn't be read: run from the starter modes in
        // memory, without first-run seeding and without touching the one-time flags.
        qCWarning(lcModeEngine)
            << "Saved modes could not be read; starting from the built-in modes";
        m_hadSavedModes = true;
        m_modesUnreadable = true;
        modes = Mode::starterTemplates();
    } else {
        m_hadSavedModes = loaded.modes.has_value();
        m_modesSaved = loaded.modesSaved;
        m_appsCutIn = loaded.appsCutIn;
        modes = loaded.modes ? *loaded.modes : seedModes();
        // Three one-time passes, each behind its own flag, fill in sites, widgets and daily budget
        // from the template with the mode's id. Because of the flags, a field the user empties
        // later stays empty.
        modes = seeding(
            modes, sitesSeededKey, [](const Mode& m) { return m.sites.isEmpty(); },
            [](Mode& m, const Mode& t) { m.sites = t.sites; });
        modes = seeding(
            modes, widgetsSeededKey, [](const Mode& m) { return m.widgets.isEmpty(); },
            [](Mode& m, const Mode& t) { m.widgets = t.widgets; });
        modes = seeding(
            modes, budgetsSeededKey, [](const Mode& m) { return m.dailyBudget == 0; },
            [](Mode& m, const Mode& t) { m.dailyBudget = t.dailyBudget; });
    }
    m_modes = modes;

    const auto savedID = m_defaults.stringValue(currentModeIDKey);
    const auto saved = savedID ? modeWithID(*savedID) : std::nullopt;
    // A remembered id that no longer matches a mode falls back to the first one.
    m_current = saved ? *saved : m_modes.first();

    // When load returned no modes, nothing is written here: the first edit saves them, and until
    // then the legacy apps stay for seeding at the next start.
    if (loaded.modes) {
        m_store.save(m_modes);
        // The legacy apps only feed seeded modes; once saved modes exist they have served.
        m_defaults.remove(addedAppsKey);
    }
}

ModeEngine::~ModeEngine() = default;

QString ModeEngine::storePath() const
{
    return m_store.path();
}

void ModeEngine::setModes(const QList<Mode>& modes)
{
    if (m_modes == modes)
        return;
    m_modes = modes;
    Q_EMIT modesChanged();
}

void ModeEngine::setCurrent(const Mode& mode)
{
    if (m_current == mode)
        return;
    m_current = mode;
    Q_EMIT currentChanged();
}

void ModeEngine::setPending(const std::optional<PendingSwitch>& pending)
{
    if (m_pending == pending)
        return;
    // Set before the signal, so a slot that reads the pending switch sees the new value.
    m_pending = pending;
    Q_EMIT pendingChanged();
}

void ModeEngine::requestSwitch(const Mode& target)
{
    // Asking for the mode already in use means staying there, so a switch that is waiting
    // elsewhere is dropped.
    if (target.id == m_current.id) {
        stopWaiting();
        setPending(std::nullopt);
        return;
    }
    if (m_pending && m_pending->mode.id == target.id) {
        // With a 10 s delay, a repeat 2 s in moves the deadline from 10 s to 7 s and leaves 5 s.
        // If the cut puts the deadline in the past, schedule commits at once.
        PendingSwitch shorter = *m_pending;
        shorter.deadline = shorter.deadline.addMSecs(-repeatCutMSecs);
        setPending(shorter);
        schedule();
        return;
    }
    const double delay = entryDelay ? entryDelay(target) : target.entryDelay;
    // Written as a negation so that a delay that is not a number also switches at once and never
    // reaches the rounding below.
    if (!(delay > 0)) {
        commit(target);
        return;
    }
    const auto msecs = static_cast<qint64>(std::llround(std::min(delay, longestDelay) * 1000));
    // Replaces a switch waiting for another mode; schedule then drops that one's timer.
    setPending(PendingSwitch{target, m_clock.now().addMSecs(msecs)});
    schedule();
}

void ModeEngine::cancelSwitch()
{
    stopWaiting();
    setPending(std::nullopt);
}

void ModeEngine::stopWaiting()
{
    // The raised number turns a callback from an earlier wait into a no-op, even if it still gets
    // to run.
    ++m_generation;
    m_timer.reset();
}

void ModeEngine::schedule()
{
    stopWaiting();
    if (!m_pending)
        return;
    const double remaining = m_clock.now().msecsTo(m_pending->deadline) / 1000.0;
    if (!(remaining > 0)) {
        commit(m_pending->mode);
        return;
    }
    // Read after stopWaiting has raised it, so it names this wait and no earlier one.
    const quint64 generation = m_generation;
    QPointer<ModeEngine> self(this);
    m_timer = m_clock.after(remaining, [self, generation] {
        // Commit what is pending now, not what was pending when the wait began.
        if (!self || self->m_generation != generation || !self->m_pending)
            return;
        self->commit(self->m_pending->mode);
    });
}

// Takes the mode by value: callers pass m_pending->mode or m_modes.first(), and clearing the
// pending switch or an edit from the callback would pull a reference away.
void ModeEngine::commit(Mode mode)
{
    stopWaiting();
    setPending(std::nullopt);
    // The stored mode wins over the one passed in, which may be a copy from before an edit made
    // during the wait. A mode that isn't in the list is used as given.
    const auto stored = modeWithID(mode.id);
    setCurrent(stored ? *stored : mode);
    m_defaults.setString(currentModeIDKey, mode.id);
    if (onChange) {
        const Mode current = m_current; // the callback may edit the modes
        onChange(current);
    }
}

// Common end of every edit. m_current is a copy, so it has to be refreshed from the list or it
// would go on showing the mode as it was; onEdit comes last and finds the saved state.
void ModeEngine::didEdit()
{
    if (const auto edited = modeWithID(m_current.id))
        setCurrent(*edited);
    m_store.save(m_modes);
    if (onEdit)
        onEdit();
}

// Finds the first other mode, in list order, that has the app. The current mode is passed over, so
// an app found only there has no owner here.
std::optional<Mode> ModeEngine::owner(const QString& bundleID) const
{
    for (const Mode& mode : m_modes) {
        if (mode.id != m_current.id && mode.apps.contains(bundleID))
            return mode;
    }
    return std::nullopt;
}

std::optional<Mode> ModeEngine::modeWithID(const QString& id) const
{
    for (const Mode& mode : m_modes) {
        if (mode.id == id)
            return mode;
    }
    return std::nullopt;
}

void ModeEngine::addApp(const QString& bundleID, const Mode& mode)
{
    // Only the id of `mode` counts. Starting from the stored mode keeps a caller's old copy from
    // undoing edits made since.
    auto stored = modeWithID(mode.id);
    if (!stored || stored->apps.contains(bundleID))
        return;
    stored->apps.append(bundleID);
    update(*stored);
}

void ModeEngine::addSite(const QString& site, const Mode& mode)
{
    // Sites are matched as hosts: an address or an upper-case name would never match, and an
    // empty one would match every page without a host.
    const std::optional<QString> host = Mode::siteHost(site);
    auto stored = modeWithID(mode.id);
    // The check uses the normalised host, so the same site entered in two spellings that give one
    // host is added once.
    if (!host || !stored || stored->sites.contains(*host))
        return;
    stored->sites.append(*host);
    update(*stored);
}

void ModeEngine::removeApp(const QString& bundleID, const Mode& mode)
{
    auto stored = modeWithID(mode.id);
    if (!stored)
        return;
    // Takes out every occurrence. An id that isn't in the list changes nothing, though update
    // still saves and calls onEdit.
    stored->apps.removeAll(bundleID);
    update(*stored);
}

void ModeEngine::moveApp(const QString& moved, const QString& anchor, bool after, const Mode& mode)
{
    if (moved == anchor)
        return;
    auto stored = modeWithID(mode.id);
    if (!stored || !stored->apps.contains(anchor))
        return;
    // Removed before the anchor is looked up, since the removal can shift it. In A, B, C, D,
    // moving A after C leaves B, C, D with C at 1, and inserting at 2 gives B, C, A, D. An app not
    // yet in the mode is simply added at that place.
    stored->apps.removeAll(moved);
    const qsizetype at = stored->apps.indexOf(anchor);
    stored->apps.insert(after ? at + 1 : at, moved);
    update(*stored);
}

void ModeEngine::update(const Mode& mode)
{
    // The mode is matched by id and replaced whole in its place; an unknown id changes and saves
    // nothing.
    const auto it = std::find_if(m_modes.cbegin(), m_modes.cend(),
                                 [&](const Mode& m) { return m.id == mode.id; });
    if (it == m_modes.cend())
        return;
    QList<Mode> modes = m_modes;
    modes[it - m_modes.cbegin()] = mode;
    setModes(modes);
    didEdit();
}

Mode ModeEngine::addMode()
{
    QSet<Tint> used;
    for (const Mode& mode : std::as_const(m_modes))
        used.insert(mode.tint);
    // Stays graphite when every tint is taken; otherwise the first one no mode uses is chosen.
    Tint tint = Tint::graphite;
    for (const Tint candidate : Tint::allCases()) {
        if (!used.contains(candidate)) {
            tint = candidate;
            break;
        }
    }
    Mode mode;
    mode.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    mode.name = QStringLiteral("New Mode");
    mode.symbol = QStringLiteral("star");
    mode.tint = tint;
    setModes(m_modes + QList<Mode>{mode});
    didEdit();
    return mode;
}

void ModeEngine::deleteMode(const Mode& mode)
{
    // The last mode can't be deleted: the current mode must come from somewhere, and the code
    // relies on m_modes.first().
    if (m_modes.size() < 2)
        return;
    const auto it = std::find_if(m_modes.cbegin(), m_modes.cend(),
                                 [&](const Mode& m) { return m.id == mode.id; });
    if (it == m_modes.cend())
        return;
    // Copied because `mode` may refer into m_modes, which setModes replaces before the id is used
    // again.
    const QString id = mode.id;
    QList<Mode> modes = m_modes;
    modes.removeAt(it - m_modes.cbegin());
    setModes(modes);
    if (m_pending && m_pending->mode.id == id)
        cancelSwitch();
    // The list is already shorter here, so first() is a mode that remains. The commit also drops a
    // switch still waiting for some other mode.
    if (m_current.id == id)
        commit(m_modes.first());
    didEdit();
}

void ModeEngine::moveModes(const QList<int>& offsets, int toOffset)
{
    const int count = static_cast<int>(m_modes.size());
    QList<int> indices;
    for (const int index : offsets) {
        // Positions outside the list and repeated ones are ignored, so no mode is moved twice.
        if (index >= 0 && index < count && !indices.contains(index))
            indices.append(index);
    }
    std::sort(indices.begin(), indices.end());
    // The destination counts positions in the list as it was before the move; `count` means the
    // end.
    const int destination = std::clamp(toOffset, 0, count);

    QList<Mode> moved;
    QList<Mode> rest;
    int before = 0; // moved elements that sat before the destination
    for (int i = 0; i < count; ++i) {
        if (indices.contains(i)) {
            moved.append(m_modes.at(i));
            if (i < destination)
                ++before;
        } else {
            rest.append(m_modes.at(i));
        }
    }
    QList<Mode> modes = rest;
    // Counts the unmoved modes ahead of the destination. For A, B, C, D with offsets 0 and 2 and
    // destination 3, both moved ones sat before it, so 3 - 2 = 1 and the result is B, A, C, D.
    const int at = destination - before;
    for (int i = 0; i < moved.size(); ++i)
        modes.insert(at + i, moved.at(i));
    setModes(modes);
    didEdit();
}

void ModeEngine::replaceModes(const QList<Mode>& modes)
{
    if (modes.isEmpty())
        return;
    // A waiting switch belongs to the old list, so it goes before the new one is set. The first
    // new mode then becomes current, even if the old current id is in the new list too.
    cancelSwitch();
    setModes(modes);
    commit(modes.first());
    didEdit();
}

QList<Mode> ModeEngine::seedModes() const
{
    const QHash<QString, QStringList> added = addedApps(m_defaults.value(addedAppsKey));
    QList<Mode> modes;
    for (const Mode& starter : Mode::starterTemplates()) {
        Mode mode = starter;
        for (const QString& app : added.value(starter.id)) {
            // Legacy apps follow the starter's own in their saved order, without those the starter
            // already has. A starter with no legacy entry gets an empty list and stays as it is.
            if (!starter.apps.contains(app))
                mode.apps.append(app);
        }
        modes.append(mode);
    }
    return modes;
}

QList<Mode> ModeEngine::seeding(QList<Mode> modes, const QString& flag,
                                const std::function<bool(const Mode&)>& isEmpty,
                                const std::function<void(Mode&, const Mode&)>& take)
{
    if (m_defaults.boolValue(flag).value_or(false))
        return modes;
    // Set even when no mode turns out to need filling, so the pass runs once per flag whatever it
    // finds.
    m_defaults.setBool(flag, true);
    for (Mode& mode : modes) {
        if (!isEmpty(mode))
            continue;
        // A mode without a template, such as one the user made, is left as it is.
        if (const auto source = Mode::templateWithID(mode.id))
            take(mode, *source);
    }
    return modes;
}
