#pragma once

#include "Pelorin/Core/Widgets/SwitchedFeed.h"

#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/FolderChanges.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <optional>

class Defaults;
class ToolRunner;
class UrlOpener;

// The model of the shortcuts widget. The user's shortcuts are the executable files directly inside
// one folder, each named by its file name; it lists them (on a worker, again whenever the folder's
// entries change while a card shows), runs one on request without a shell and without arguments,
// tells which are running and how each run just ended, and keeps up to four pinned names across
// launches. Main thread only.
class ShortcutsRunner final : public SwitchedFeed {
    Q_OBJECT
    // The names in the user's sort order, or undefined until a listing has succeeded.
    Q_PROPERTY(QVariant all READ allValue NOTIFY allChanged)
    Q_PROPERTY(QStringList pinned READ pinned NOTIFY pinnedChanged)
    // Names whose run has started and not yet ended.
    Q_PROPERTY(QStringList running READ runningNames NOTIFY runningChanged)
    // Name → whether its run that ended less than 2 seconds ago succeeded.
    Q_PROPERTY(QVariantMap finished READ finishedValue NOTIFY finishedChanged)
    // The folder, with the home folder written as "~", as the user is told it.
    Q_PROPERTY(QString folderText READ folderText CONSTANT)

public:
    static constexpr int pinLimit = 4;
    static constexpr double runTimeout = 120;
    static constexpr double markSeconds = 2;
    // More entries than this are not read.
    static constexpr int listLimit = 1000;
    static inline const QString pinnedKey = QStringLiteral("pinnedShortcuts");

    ShortcutsRunner(const QString& folder, Defaults& defaults, ToolRunner& tools,
                    FolderChanges& changes, UrlOpener& opener, Clock& clock,
                    QObject* parent = nullptr);
    ~ShortcutsRunner() override;

    // "Shortcuts" in Pelorin's data folder.
    static QString standardFolder();

    QString folder() const { return m_folder; }
    QString folderText() const;
    const std::optional<QStringList>& all() const { return m_all; }
    const QStringList& pinned() const { return m_pinned; }
    const QSet<QString>& running() const { return m_running; }
    const QHash<QString, bool>& finished() const { return m_finished; }

    // Runs the named shortcut unless it is already running.
    Q_INVOKABLE void run(const QString& name);
    // Pins a name at the end (while fewer than four are pinned) or unpins it.
    Q_INVOKABLE void togglePin(const QString& name);
    // Lists the folder again.
    Q_INVOKABLE void load();
    // Makes the folder when it is missing and opens it in the file manager.
    Q_INVOKABLE void openFolder();

    // The executable files directly inside `folder`, sorted; an empty list for a missing folder,
    // none for one that can't be read. Blocks: for a worker.
    static std::optional<QStringList> list(const QString& folder);
    // Names in the order of the user's locale: case ignored, runs of digits by their value.
    static QStringList sorted(QStringList names);

Q_SIGNALS:
    void allChanged();
    void pinnedChanged();
    void runningChanged();
    void finishedChanged();

protected:
    void start() override;
    void stop() override;

private:
    void take(const std::optional<QStringList>& names);
    void ended(const QString& name, quint64 runID, bool succeeded);
    void setPinned(const QStringList& pinned);
    void storePinned();
    QVariant allValue() const;
    QStringList runningNames() const;
    QVariantMap finishedValue() const;

    const QString m_folder;
    Defaults& m_defaults;
    ToolRunner& m_tools;
    FolderChanges& m_changes;
    UrlOpener& m_opener;
    Clock& m_clock;
    SerialQueue m_queue{QStringLiteral("app.pelorin.shortcuts")};
    std::unique_ptr<FolderChanges::Listening> m_listening;
    bool m_listing = false;
    bool m_listAgain = false;

    std::optional<QStringList> m_all;
    QStringList m_pinned;
    QSet<QString> m_running;
    QHash<QString, bool> m_finished;
    QHash<QString, quint64> m_runIDs;
    quint64 m_nextRunID = 0;
    // The 2-second waits of ended runs, by run number.
    std::map<quint64, Clock::Handle> m_markWaits;
};
