#pragma once

#include "Pelorin/Models/Mode.h"
#include "Pelorin/Platform/Clock.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Defaults;
class ModeStore;

// Owns the ordered list of modes, knows the current one, and carries out switches between them:
// a switch into a mode waits out its entry delay before it commits. Every edit of the modes goes
// through here, is saved through the store and announced through `onEdit`. Main thread only.
class ModeEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<Mode> modes READ modes NOTIFY modesChanged)
    Q_PROPERTY(Mode current READ current NOTIFY currentChanged)
    Q_PROPERTY(std::optional<PendingSwitch> pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(bool hadSavedModes READ hadSavedModes CONSTANT)

public:
    // A switch waiting out its entry delay.
    struct PendingSwitch {
        Mode mode;          // the target as it was first asked for
        QDateTime deadline; // when it commits; each repeated request moves it 3 s earlier
        bool operator==(const PendingSwitch&) const = default;
    };

    // Loads the saved modes (or seeds the default ones), applies the one-time seedings and picks
    // the current mode. Calls no callback.
    ModeEngine(ModeStore& store, Defaults& defaults, Clock& clock, QObject* parent = nullptr);
    ~ModeEngine() override;

    const QList<Mode>& modes() const { return m_modes; }
    const Mode& current() const { return m_current; }
    const std::optional<PendingSwitch>& pending() const { return m_pending; }
    // True when the store gave back saved modes at start (or could not be read, so that they may
    // exist); false when the default modes were seeded.
    bool hadSavedModes() const { return m_hadSavedModes; }
    // The saved modes couldn't be read at launch: this run works from the built-in modes, and
    // modes named elsewhere (verdicts, budgets) may exist without being known here.
    bool modesUnreadable() const { return m_modesUnreadable; }
    // How many modes are saved in all, when the store gave only its first ones
    // (ModeStore::maximumModes); 0 otherwise.
    int modesSaved() const { return m_modesSaved; }
    // The names of the modes whose apps the store gave only the first of (ModeStore::maximumApps).
    const QStringList& appsCutIn() const { return m_appsCutIn; }
    // The file the saved modes are kept in; empty when they are kept in memory only.
    QString storePath() const;

    // Called after every commit with the new current mode.
    std::function<void(const Mode&)> onChange;
    // Called after every edit, once the modes have been handed to the store.
    std::function<void()> onEdit;
    // Seconds a switch into the given mode waits; by default the mode's own entry delay.
    std::function<double(const Mode&)> entryDelay;

    // Starts, shortens, replaces or abandons a delayed switch, or commits at once.
    void requestSwitch(const Mode& target);
    // Drops a waiting switch without committing it.
    void cancelSwitch();

    // The first mode other than the current one whose apps hold `bundleID`.
    std::optional<Mode> owner(const QString& bundleID) const;
    std::optional<Mode> modeWithID(const QString& id) const;

    // Edits of the engine's own copy of `mode` (found by id; nothing when there is none).
    void addApp(const QString& bundleID, const Mode& mode);
    // Adds the host that `site` names (Mode::siteHost); nothing when it names none or the mode
    // has it already.
    void addSite(const QString& site, const Mode& mode);
    void removeApp(const QString& bundleID, const Mode& mode);
    // Puts `moved` just before (or, with `after`, just after) `anchor` in the mode's apps.
    void moveApp(const QString& moved, const QString& anchor, bool after, const Mode& mode);
    // Replaces the stored mode with the same id by `mode`.
    void update(const Mode& mode);
    Mode addMode();
    // Removes the mode, unless it is the only one.
    void deleteMode(const Mode& mode);
    // A list move: the modes at `offsets` go, in their order, before the mode that was at
    // `toOffset`.
    void moveModes(const QList<int>& offsets, int toOffset);
    // Replaces every mode at once and makes the first one current; an empty list is ignored.
    void replaceModes(const QList<Mode>& modes);

Q_SIGNALS:
    void modesChanged();
    void currentChanged();
    void pendingChanged();

private:
    void setModes(const QList<Mode>& modes);
    void setCurrent(const Mode& mode);
    void setPending(const std::optional<PendingSwitch>& pending);

    // By value: the argument may be the pending switch's own mode, which the commit clears.
    void commit(Mode mode);
    void schedule();
    void stopWaiting();
    void didEdit();

    QList<Mode> seedModes() const;
    QList<Mode> seeding(QList<Mode> modes, const QString& flag,
                        const std::function<bool(const Mode&)>& isEmpty,
                        const std::function<void(Mode&, const Mode&)>& take);

    ModeStore& m_store;
    Defaults& m_defaults;
    Clock& m_clock;
    QList<Mode> m_modes;
    Mode m_current;
    std::optional<PendingSwitch> m_pending;
    bool m_hadSavedModes = false;
    bool m_modesUnreadable = false;
    int m_modesSaved = 0;
    QStringList m_appsCutIn;
    Clock::Handle m_timer;
    // Bumped whenever the wait is re-armed or dropped, so that an older wake-up never commits.
    quint64 m_generation = 0;
};
