/*
 * Records what was in use during a stretch in one mode and turns it into an offer when that mode
 * is entered again. A mode change drives it all: the ended stretch is saved if it was long enough,
 * the collected pages are cleared, and the entered mode's snapshot is taken out and compared with
 * what is open now. The check for existing files runs on a queue, so an offer may appear after the
 * mode change has returned. Notes from the model also arrive later and are matched to their
 * snapshot by mode id and save time.
 */
#include "Pelorin/Core/ModeContext.h"

#include "Pelorin/Core/ContextStore.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/AppDirectory.h"
#include "Pelorin/Platform/LanguageModel.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QFileInfo>
#include <QPointer>
#include <QSet>

PELORIN_LOGGING_CATEGORY(lcModeContext, "ModeContext")

const QString& ModeContext::noteInstructions()
{
    static const QString instructions = QStringLiteral(
        "From the window and page titles someone had open, say in at most 12 words what they "
        "were working on, like: Drafting the launch post; reading Stripe's webhook docs. No "
        "preamble.");
    return instructions;
}

ModeContext::ModeContext(Workspace& workspace, BrowserBridge& bridge, const Mode& mode,
                         AppDirectory& apps, Clock& clock, LanguageModel& model,
                         const QString& storePath, QObject* parent)
    : QObject(parent),
      m_workspace(workspace),
      m_bridge(bridge),
      m_apps(apps),
      m_clock(clock),
      m_model(model),
      m_store(std::make_unique<ContextStore>(storePath))
{
    m_stretch = Stretch{mode, m_clock.uptime()};
    // Making the context offers nothing: a snapshot of the mode current now waits for the next
    // time the mode is entered, or for a newer one.
    m_snapshots = m_store->load();
}

ModeContext::~ModeContext() = default;

void ModeContext::flush()
{
    m_store->flush();
}

// MARK: - The stretch

void ModeContext::saw(const BrowserBridge::Tab& tab)
{
    if (!tab.url)
        return;
    const QUrl& url = *tab.url;
    // Removing before adding keeps each address once and lets the latest title win: pages A, B, C
    // and a visit to B give B, A, C. It also keeps a revisit from pushing the oldest page out of a
    // full list.
    m_pages.removeIf([&](const Snapshot::Page& page) { return page.url == url; });
    m_pages.prepend({url, tab.title});
    if (m_pages.size() > maxPages)
        m_pages.removeLast();
}

void ModeContext::modeChanged(const Mode& mode)
{
    // Measured on the continuous clock: a change of the wall clock neither makes a short
    // stretch long enough nor loses a long one.
    if (m_stretch) {
        const double elapsed = m_clock.uptime() - m_stretch->since;
        qCDebug(lcModeContext).noquote()
            << QStringLiteral("Leaving %1 after %2 s with %3 pages seen")
                   .arg(Log::priv(m_stretch->mode.name))
                   .arg(qRound64(elapsed))
                   .arg(m_pages.size());
        // A stretch of exactly 120 s is saved, one of 119.9 s is not. Saving has to come before
        // the pages are cleared and before offerBack, which removes the entered mode's entry from
        // m_snapshots.
        if (elapsed >= minimumStretch)
            save(m_stretch->mode);
    }
    m_stretch = Stretch{mode, m_clock.uptime()};
    m_pages.clear();
    offerBack(mode);
}

// Gives the name used in title lines, with ".app" removed, so "Files.app" reads "Files". The app
// id stands in when the app has no location or no name is left.
QString ModeContext::appName(const QString& bundleID)
{
    const std::optional<QUrl> location = m_workspace.url(bundleID);
    if (!location)
        return bundleID;
    QString name = m_apps.name(*location).value_or(QString());
    name.remove(QStringLiteral(".app"));
    return name.isEmpty() ? bundleID : name;
}

void ModeContext::save(const Mode& mode)
{
    QStringList running;
    for (const QString& bundleID : mode.apps) {
        // Walking the mode's own list keeps its order; the second test drops an id the mode lists
        // twice.
        if (m_workspace.running().contains(bundleID) && !running.contains(bundleID))
            running.append(bundleID);
    }

    QStringList titles;
    QList<Snapshot::Document> documents;
    for (const QString& bundleID : running) {
        const QList<Workspace::AppWindow> windows = m_workspace.windows(bundleID);
        if (windows.isEmpty())
            continue;
        const QString name = appName(bundleID);
        for (const Workspace::AppWindow& window : windows) {
            titles.append(name + QStringLiteral(": ") + window.title);
            // X11 tells no window's document; a platform that does fills these.
            if (window.document
                && std::none_of(documents.cbegin(), documents.cend(),
                                [&](const Snapshot::Document& document) {
                                    // A file shown in two windows is kept once, under the app met
                                    // first, and that app is the one asked to reopen it.
                                    return document.url == *window.document;
                                }))
                documents.append({bundleID, *window.document});
        }
    }
    for (const Snapshot::Page& page : std::as_const(m_pages))
        titles.append(QStringLiteral("Page: ") + page.title);

    if (running.isEmpty() && m_pages.isEmpty())
        return; // nothing worth keeping; an earlier snapshot of the mode stays

    Snapshot snapshot;
    snapshot.modeID = mode.id;
    // The wall clock is used here because the time is compared after a restart too, when a reading
    // of the uptime would mean nothing. It also tells a late note which save it belongs to.
    snapshot.savedAt = m_clock.now();
    snapshot.apps = running;
    snapshot.documents = documents;
    snapshot.pages = m_pages;
    snapshot.titles = titles;
    m_snapshots.insert(mode.id, snapshot);
    // Written before the note is asked for, so the snapshot is stored even if the model never
    // answers; a note that arrives causes a second write.
    write();
    writeNote(snapshot);
}

void ModeContext::write()
{
    m_store->write(m_snapshots);
}

// MARK: - The offer

void ModeContext::setOffer(const std::optional<Offer>& offer)
{
    // Each offer from makeOffer has a fresh id and so differs from the last one; this mostly
    // spares a signal when an offer that is already gone is cleared again.
    if (offer == m_offer)
        return;
    m_offer = offer;
    Q_EMIT offerChanged();
}

void ModeContext::offerBack(const Mode& mode)
{
    dismiss();
    // Raised even when the entered mode has no snapshot; otherwise a file check still running for
    // the previous mode would put up its offer here.
    const quint64 generation = ++m_offerGeneration;
    const std::optional<Snapshot> taken =
        m_snapshots.contains(mode.id) ? std::optional(m_snapshots.take(mode.id)) : std::nullopt;
    if (!taken)
        return;
    // Taken out for good: what was in use in one stretch is offered at most once.
    write();
    const Snapshot& snapshot = *taken;

    // Worked out anew at each call from what runs at that moment. Apps that no longer have a
    // location are left out, since they could not be started.
    const auto missing = [&] {
        QStringList apps;
        for (const QString& bundleID : snapshot.apps) {
            if (m_workspace.url(bundleID) && !m_workspace.running().contains(bundleID))
                apps.append(bundleID);
        }
        return apps;
    };
    if (opensApps && opensApps()) {
        // Asked to start behind the app in front; on Linux that is up to the window manager,
        // which may bring a started app forward all the same.
        for (const QString& bundleID : missing())
            m_apps.launch(bundleID);
    }

    // Documents already showing in a window of one of the snapshot's apps need no offer, so their
    // addresses are collected to be skipped below.
    QSet<QUrl> open;
    for (const QString& bundleID : snapshot.apps) {
        for (const Workspace::AppWindow& window : m_workspace.windows(bundleID)) {
            if (window.document)
                open.insert(*window.document);
        }
    }
    const QStringList missingApps = opensApps && opensApps() ? QStringList() : missing();

    QList<Snapshot::Document> closed;
    for (const Snapshot::Document& document : snapshot.documents) {
        // Only local files can be looked up on disk, so any other address is dropped here.
        if (!open.contains(document.url) && document.url.isLocalFile())
            closed.append(document);
    }
    // With no file to check, the offer is made within this call and the queue isn't needed.
    if (closed.isEmpty()) {
        makeOffer(mode, snapshot, missingApps, {});
        return;
    }

    // Whether the files are still there is asked off the main thread: a folder on a slow or
    // gone network share can keep the answer waiting.
    if (!m_files)
        m_files = std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.modecontext.files"));
    using Documents = QList<Snapshot::Document>;
    // The check works on its own copy of the list and touches no members, as it runs on another
    // thread. What makeOffer needs is copied into the second function, because the locals here are
    // gone by the time it runs.
    m_files->run<Documents>(
        [closed] {
            Documents present;
            for (const Snapshot::Document& document : closed) {
                if (QFileInfo::exists(document.url.toLocalFile()))
                    present.append(document);
            }
            return present;
        },
        this,
        [this, generation, mode, snapshot, missingApps](Documents present) {
            // A newer mode change has made its own offer (or none) since.
            if (generation == m_offerGeneration)
                makeOffer(mode, snapshot, missingApps, present);
        });
}

void ModeContext::makeOffer(const Mode& mode, const Snapshot& snapshot,
                            const QStringList& missingApps,
                            const QList<Snapshot::Document>& missingDocuments)
{
    const double age = double(snapshot.savedAt.msecsTo(m_clock.now())) / 1000.0;
    // Pages by themselves count only after a break: a snapshot 599 s old with nothing else missing
    // gives no offer, one of 600 s does. A missing app or document is offered at any age. Without
    // an offer the snapshot is still gone, since offerBack has already taken it out.
    const bool oldPages = !snapshot.pages.isEmpty() && age >= pagesOfferedAfter;
    if (missingApps.isEmpty() && missingDocuments.isEmpty() && !oldPages)
        return;
    qCDebug(lcModeContext).noquote()
        << QStringLiteral("Offering %1 back: apps %2, %3 documents, %4 pages")
               .arg(Log::priv(mode.name), Log::priv(missingApps.join(QLatin1Char(','))))
               .arg(missingDocuments.size())
               .arg(snapshot.pages.size());
    setOffer(Offer{QUuid::createUuid(), mode, snapshot, missingApps, missingDocuments});
    // Has to follow setOffer, because scheduleHide starts no wait while there is no offer.
    scheduleHide(shownFor);
}

void ModeContext::scheduleHide(double seconds)
{
    m_hideTask.reset();
    if (!m_offer)
        return;
    m_hideTask = m_clock.after(seconds, [this] {
        // A wait can begin while the pointer already counts as resting on the card, as when a file
        // check ends late. The offer then stays, and setIsHovered(false) starts the shorter wait.
        if (!m_isHovered)
            setOffer(std::nullopt);
    });
}

void ModeContext::setIsHovered(bool hovered)
{
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    if (hovered)
        m_hideTask.reset();
    else
        scheduleHide(shownAfterHover);
    Q_EMIT isHoveredChanged();
}

void ModeContext::dismiss()
{
    m_hideTask.reset();
    setOffer(std::nullopt);
    // Comes after the offer is cleared, so the scheduleHide it leads to finds nothing to hide and
    // starts no new wait.
    setIsHovered(false);
}

void ModeContext::restore()
{
    if (!m_offer)
        return;
    // A copy, because dismiss empties m_offer before the apps and documents are opened.
    const Offer offer = *m_offer;
    dismiss();

    for (const QString& bundleID : offer.missingApps) {
        // An app that has a missing document is started by openWith below, so launching it here as
        // well would ask for it twice.
        const bool opensWithDocument = std::any_of(
            offer.missingDocuments.cbegin(), offer.missingDocuments.cend(),
            [&](const Snapshot::Document& document) { return document.bundleID == bundleID; });
        if (!opensWithDocument && m_workspace.url(bundleID))
            m_apps.launch(bundleID);
    }
    for (const Snapshot::Document& document : offer.missingDocuments) {
        // The app's location is asked for again, as it may have been removed while the offer was
        // showing.
        if (document.url.isLocalFile() && m_workspace.url(document.bundleID))
            m_apps.openWith(document.bundleID, {document.url});
    }
    // The bridge opens only http and https pages; others were never the browser's to reopen.
    QList<QUrl> pages;
    for (const Snapshot::Page& page : offer.snapshot.pages)
        pages.append(page.url);
    m_bridge.open(pages);
}

// MARK: - The note

QString ModeContext::notePrompt(const QStringList& titles)
{
    // A shorter list is used whole. Window lines come before page lines in a snapshot, so the
    // pages are the first to be cut.
    return titles.mid(0, noteTitles).join(QLatin1Char('\n'));
}

// Trims from both ends until a character that is neither a blank nor a quote, leaving those inside
// alone. An answer made up only of such characters ends with start equal to end and gives an empty
// note.
QString ModeContext::trimmedNote(const QString& answer)
{
    const auto trimmed = [](QChar c) { return c.isSpace() || c == QLatin1Char('"'); };
    qsizetype start = 0;
    qsizetype end = answer.size();
    while (start < end && trimmed(answer.at(start)))
        ++start;
    while (end > start && trimmed(answer.at(end - 1)))
        --end;
    return answer.mid(start, end - start);
}

void ModeContext::writeNote(const Snapshot& snapshot)
{
    // Apps running without any window, and no pages seen, make a snapshot without titles, which
    // leaves nothing to ask about.
    if (!m_model.isAvailable() || snapshot.titles.isEmpty())
        return;
    // The answer may come after this object is gone, so the callback holds a guarded pointer
    // instead of `this`.
    const QPointer<ModeContext> self(this);
    m_model.respond(
        noteInstructions(), notePrompt(snapshot.titles), LanguageModel::Options{},
        [self, modeID = snapshot.modeID,
         savedAt = snapshot.savedAt](const std::optional<QString>& answer, const QString& error) {
            if (!self)
                return;
            if (!answer) {
                qCCritical(lcModeContext).noquote()
                    << QStringLiteral("Model couldn't write a note: %1").arg(Log::priv(error));
                return;
            }
            // Only the snapshot it was asked for: a newer save or an offer may have replaced it.
            const auto it = self->m_snapshots.find(modeID);
            if (it == self->m_snapshots.end() || it->savedAt != savedAt)
                return;
            // The iterator points into m_snapshots itself, so the note lands in the entry that
            // write() stores.
            it->note = trimmedNote(*answer);
            self->write();
        });
}
