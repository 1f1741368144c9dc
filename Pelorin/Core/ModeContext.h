#pragma once

#include "Pelorin/Core/BrowserBridge.h"
#include "Pelorin/Models/Mode.h"
#include "Pelorin/Platform/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class AppDirectory;
class ContextStore;
class LanguageModel;
class SerialQueue;
class Workspace;

// What the user had open in each mode, kept when they leave it and offered back when they return.
// The time between two mode changes is a stretch; a stretch of at least two minutes leaves a
// snapshot of the mode's running apps, their windows' titles and documents, and the pages of the
// mode seen in the browser. One snapshot per mode is kept in Contexts.json; entering the mode
// again takes it out and offers what is no longer open on the dock's context card, which goes by
// itself 20 s later (4 s after the pointer leaves it). The language model adds a short note on
// what the user was doing. Main thread only.
class ModeContext final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasOffer READ hasOffer NOTIFY offerChanged)
    Q_PROPERTY(bool isHovered READ isHovered WRITE setIsHovered NOTIFY isHoveredChanged)

public:
    // What was in use when a stretch in one mode ended.
    struct Snapshot {
        // A file open in a window of one of the mode's apps.
        struct Document {
            QString bundleID; // the app whose window showed it
            QUrl url;         // a file URL
            bool operator==(const Document&) const = default;
        };
        // A page of the mode seen in the browser.
        struct Page {
            QUrl url;
            QString title; // may be empty
            bool operator==(const Page&) const = default;
        };

        QString modeID;
        QDateTime savedAt; // wall-clock time
        std::optional<QString> note;
        QStringList apps; // the mode's running apps, in the mode's order
        QList<Document> documents;
        QList<Page> pages; // newest first, at most `maxPages`
        // "<app>: <window title>" per titled window, then "Page: <title>" per page.
        QStringList titles;
        bool operator==(const Snapshot&) const = default;
    };

    // What is offered back on entering a mode.
    struct Offer {
        QUuid id; // new for every offer; the card's identity
        Mode mode;
        Snapshot snapshot;
        QStringList missingApps; // installed, not running; empty when they were started already
        QList<Snapshot::Document> missingDocuments; // not open, and the file is still there
        bool operator==(const Offer&) const = default;
    };

    // The shortest stretch that leaves a snapshot, in seconds.
    static constexpr double minimumStretch = 120;
    static constexpr int maxPages = 8;
    // Pages alone are offered once the snapshot is this old, in seconds.
    static constexpr double pagesOfferedAfter = 600;
    static constexpr double shownFor = 20;
    static constexpr double shownAfterHover = 4;
    // Title lines the note is asked about.
    static constexpr int noteTitles = 20;
    static const QString& noteInstructions();

    // `mode`: the current mode, whose stretch begins now. `storePath`: Contexts.json; empty keeps
    // the snapshots in memory only. Reads the file.
    ModeContext(Workspace& workspace, BrowserBridge& bridge, const Mode& mode, AppDirectory& apps,
                Clock& clock, LanguageModel& model, const QString& storePath,
                QObject* parent = nullptr);
    ~ModeContext() override; // finishes the last write of the file

    // Whether bringing a context back starts its apps by themselves (then they are not offered);
    // unset: no.
    std::function<bool()> opensApps;

    // A tab seen in the current mode: its page moves to the front of the stretch's pages.
    void saw(const BrowserBridge::Tab& tab);
    // The user is now in `mode`: the stretch that ended leaves its snapshot when it was long
    // enough, and the entered mode's snapshot is offered back.
    void modeChanged(const Mode& mode);

    const std::optional<Offer>& offer() const { return m_offer; }
    bool hasOffer() const { return m_offer.has_value(); }
    void setOffer(const std::optional<Offer>& offer);

    // The pointer rests on the context card: the offer stays until it leaves.
    bool isHovered() const { return m_isHovered; }
    void setIsHovered(bool hovered);

    // Brings back the offer's apps, documents and pages, and takes the offer away.
    void restore();
    // Takes the offer away without bringing anything back.
    void dismiss();

    // For tests: the stored snapshots and the pages of the stretch.
    const QHash<QString, Snapshot>& snapshots() const { return m_snapshots; }
    const QList<Snapshot::Page>& pages() const { return m_pages; }
    // Waits until the file is written as it stands now.
    void flush();

    // The prompt of the note: the first `noteTitles` title lines, one a line.
    static QString notePrompt(const QStringList& titles);
    // The model's answer without blanks, line breaks and double quotes at either end.
    static QString trimmedNote(const QString& answer);

Q_SIGNALS:
    void offerChanged();
    void isHoveredChanged();

private:
    struct Stretch {
        Mode mode;        // as it was when the stretch began
        double since = 0; // on the continuous clock
    };

    void save(const Mode& mode);
    void write();
    void offerBack(const Mode& mode);
    // Finishes the offer once the documents whose files exist are known.
    void makeOffer(const Mode& mode, const Snapshot& snapshot, const QStringList& missingApps,
                   const QList<Snapshot::Document>& missingDocuments);
    void scheduleHide(double seconds);
    void writeNote(const Snapshot& snapshot);
    QString appName(const QString& bundleID);

    Workspace& m_workspace;
    BrowserBridge& m_bridge;
    AppDirectory& m_apps;
    Clock& m_clock;
    LanguageModel& m_model;
    std::unique_ptr<ContextStore> m_store;
    std::unique_ptr<SerialQueue> m_files; // file checks of the documents offered back
    QHash<QString, Snapshot> m_snapshots;
    std::optional<Stretch> m_stretch;
    QList<Snapshot::Page> m_pages;
    std::optional<Offer> m_offer;
    bool m_isHovered = false;
    Clock::Handle m_hideTask;
    // Counts the offers begun: a file check that comes back for an older one is dropped.
    quint64 m_offerGeneration = 0;
};
