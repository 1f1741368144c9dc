/*
 * Lists the executable files of one folder, runs them on request and keeps the user's pinned names
 * in the defaults. Starting the feed listens to the folder and loads a listing on the queue;
 * `take` then publishes it and drops pins whose files are gone. A run moves its name from the
 * running set to the finished marks, where a timer later removes it. Run numbers tie each timer to
 * its own run.
 */
#include "Pelorin/Core/Widgets/ShortcutsRunner.h"

#include "Pelorin/Platform/ApplicationSupport.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/ToolRunner.h"
#include "Pelorin/Platform/UrlOpener.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace {

// A name that stays inside the folder: one plain file name.
bool isPlainName(const QString& name)
{
    // `run` joins the name to the folder with a slash, so a separator or ".." would lead
    // elsewhere: "../x" is refused, while "a..b" is an ordinary name.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(u'/') && !name.contains(QChar(0));
}

} // namespace

ShortcutsRunner::ShortcutsRunner(const QString& folder, Defaults& defaults, ToolRunner& tools,
                                 FolderChanges& changes, UrlOpener& opener, Clock& clock,
                                 QObject* parent)
    : SwitchedFeed(parent),
      m_folder(folder),
      m_defaults(defaults),
      m_tools(tools),
      m_changes(changes),
      m_opener(opener),
      m_clock(clock)
{
    // Only a list of texts counts; it is taken whole, however long.
    const QJsonValue stored = m_defaults.value(pinnedKey);
    if (stored.isArray()) {
        QStringList names;
        bool texts = true;
        for (const QJsonValue& entry : stored.toArray()) {
            if (!entry.isString()) {
                texts = false;
                break;
            }
            names.append(entry.toString());
        }
        // One entry of another kind discards the whole stored list: ["a", 3] leaves nothing
        // pinned, not "a".
        if (texts)
            m_pinned = names;
    }
}

ShortcutsRunner::~ShortcutsRunner() = default;

QString ShortcutsRunner::standardFolder()
{
    const QString base = ApplicationSupport::location();
    // An empty result means there is no folder at all; listening, listing, running and opening
    // each check for it.
    return base.isEmpty() ? QString() : base + QStringLiteral("/Shortcuts");
}

QString ShortcutsRunner::folderText() const
{
    const QString home = QDir::homePath();
    // The slash after the home path keeps a sibling from matching: with home "/home/u",
    // "/home/u/x" becomes "~/x" and "/home/u2/x" stays whole.
    if (!home.isEmpty() && home != QLatin1String("/") && m_folder.startsWith(home + u'/'))
        return u'~' + m_folder.mid(home.size());
    return m_folder;
}

void ShortcutsRunner::start()
{
    const QPointer<ShortcutsRunner> self(this);
    if (!m_folder.isEmpty()) {
        // Listening begins before the first listing, so a change made in between causes another
        // listing instead of being missed.
        m_listening = m_changes.listen(m_folder, this, [self] {
            if (self)
                self->load();
        });
    }
    load();
}

void ShortcutsRunner::stop()
{
    // Only the listening ends here. A listing or run already under way still delivers its result.
    m_listening.reset();
}

void ShortcutsRunner::load()
{
    // One listing at a time; changes heard meanwhile make one more.
    if (m_listing) {
        m_listAgain = true;
        return;
    }
    m_listing = true;
    const QString folder = m_folder;
    m_queue.run<std::optional<QStringList>>(
        [folder] { return folder.isEmpty() ? std::nullopt : list(folder); }, this,
        [this](std::optional<QStringList> names) {
            // Cleared before the repeat below; otherwise `load` would take the finished listing
            // for a running one and only set the flag again. Five changes heard during one listing
            // lead to a single extra one.
            m_listing = false;
            take(names);
            if (m_listAgain) {
                m_listAgain = false;
                load();
            }
        });
}

std::optional<QStringList> ShortcutsRunner::list(const QString& folder)
{
    const QFileInfo info(folder);
    // A missing folder is a known, empty list, whereas one that can't be read is a failure, which
    // makes `take` keep the previous names.
    if (!info.exists())
        return QStringList();
    if (!info.isDir() || !info.isReadable())
        return std::nullopt;
    // Files and links to files that the user may run; hidden entries are not shortcuts.
    QDirIterator entries(folder, QDir::Files | QDir::Executable);
    QStringList names;
    // The limit applies before sorting, so in a larger folder the directory's own order decides
    // which names are kept.
    while (entries.hasNext() && names.size() < listLimit) {
        entries.next();
        names.append(entries.fileName());
    }
    return sorted(names);
}

QStringList ShortcutsRunner::sorted(QStringList names)
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as numbers, so "Step 2" comes before "Step 10". The stable sort leaves names
    // that compare equal in the order they were listed.
    collator.setNumericMode(true);
    std::stable_sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    return names;
}

void ShortcutsRunner::take(const std::optional<QStringList>& names)
{
    if (!names)
        return; // a failed listing changes nothing
    // An unset list differs from an empty one, so the first successful listing is announced even
    // when it found nothing.
    if (m_all != names) {
        m_all = names;
        Q_EMIT allChanged();
    }
    // Pins of names that are gone leave, unless the folder is empty.
    if (names->isEmpty())
        return;
    QStringList kept;
    for (const QString& name : std::as_const(m_pinned)) {
        if (names->contains(name))
            kept.append(name);
    }
    // `kept` is the pinned list with entries left out and its order unchanged, so comparing sizes
    // is enough to see a difference: [a, b, c] without b gives [a, c].
    if (kept.size() != m_pinned.size()) {
        setPinned(kept);
        storePinned();
    }
}

void ShortcutsRunner::run(const QString& name)
{
    // A name can't run twice at once, but different names may run side by side.
    if (m_running.contains(name) || !isPlainName(name) || m_folder.isEmpty())
        return;
    m_running.insert(name);
    Q_EMIT runningChanged();
    if (m_finished.remove(name))
        Q_EMIT finishedChanged();
    // The newest run number of each name is remembered, so that the timer of an earlier run can
    // tell that it has been overtaken.
    const quint64 runID = ++m_nextRunID;
    m_runIDs.insert(name, runID);

    const QPointer<ShortcutsRunner> self(this);
    // The tool's output is not used; having any, even an empty text, counts as success, and none
    // as failure.
    m_tools.runTool(m_folder + u'/' + name, {}, runTimeout, this,
                    [self, name, runID](std::optional<QString> output) {
                        if (self)
                            self->ended(name, runID, output.has_value());
                    });
}

void ShortcutsRunner::ended(const QString& name, quint64 runID, bool succeeded)
{
    m_running.remove(name);
    Q_EMIT runningChanged();
    m_finished.insert(name, succeeded);
    Q_EMIT finishedChanged();
    // The mark goes after 2 seconds, unless a newer run of the name owns it by then.
    m_markWaits[runID] = m_clock.after(markSeconds, [this, name, runID] {
        // Suppose run 1 ends at 0 s and run 2 of the same name ends at 1 s. At 2 s the first timer
        // finds number 2 and leaves the mark alone; the second removes it at 3 s.
        if (m_runIDs.value(name) == runID && m_finished.remove(name))
            Q_EMIT finishedChanged();
        // Last: this ends the wait that runs this very action.
        const quint64 done = runID;
        // Erasing the wait may destroy this closure with its captured values, so the key is a
        // local copy and nothing captured may be used afterwards.
        m_markWaits.erase(done);
    });
}

// At the limit a new name is ignored, while a pinned one can still be removed.
void ShortcutsRunner::togglePin(const QString& name)
{
    QStringList pinned = m_pinned;
    if (pinned.contains(name))
        pinned.removeOne(name);
    else if (pinned.size() < pinLimit)
        pinned.append(name);
    setPinned(pinned);
    storePinned();
}

void ShortcutsRunner::openFolder()
{
    if (m_folder.isEmpty())
        return;
    const QString folder = m_folder;
    m_queue.run<bool>(
        [folder] {
            // Pelorin's own folder, its parent, is made private first as everywhere.
            ApplicationSupport::directory();
            return QDir().mkpath(folder);
        },
        this,
        [this](bool made) {
            // `mkpath` also succeeds when the folder already exists, so it opens either way; if it
            // can't be made, nothing opens.
            if (made)
                m_opener.open(QUrl::fromLocalFile(m_folder));
        });
}

void ShortcutsRunner::setPinned(const QStringList& pinned)
{
    // Announces real changes only and doesn't save; callers follow it with `storePinned`.
    if (pinned == m_pinned)
        return;
    m_pinned = pinned;
    Q_EMIT pinnedChanged();
}

void ShortcutsRunner::storePinned()
{
    m_defaults.setValue(pinnedKey, QJsonArray::fromStringList(m_pinned));
}

QVariant ShortcutsRunner::allValue() const
{
    // An invalid value means no listing has succeeded yet, which a reader can tell apart from an
    // empty list.
    return m_all ? QVariant(*m_all) : QVariant();
}

QStringList ShortcutsRunner::runningNames() const
{
    QStringList names(m_running.cbegin(), m_running.cend());
    // Sorted so that the same running names give the same list, whatever order the set holds them
    // in.
    names.sort();
    return names;
}

QVariantMap ShortcutsRunner::finishedValue() const
{
    // True marks a run that succeeded and false one that failed; a name is absent once its mark
    // has expired or a new run has started.
    QVariantMap marks;
    for (auto it = m_finished.cbegin(); it != m_finished.cend(); ++it)
        marks.insert(it.key(), it.value());
    return marks;
}
