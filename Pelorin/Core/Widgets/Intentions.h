#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class Clock;
class SerialQueue;
struct Mode;

// What the user means to finish in each mode (one intention per mode), and what was finished
// today. Kept in "Intentions.json" in the Application Support folder; each change is written at
// once, on the worker "app.pelorin.intentions". A member of the file that can't be read is
// skipped; a file that can't be read at all is set aside before anything is written in its
// place. Main thread only.
class Intentions final : public QObject {
    Q_OBJECT

public:
    struct Intention {
        QString text; // never empty, no blanks at either end
        QDateTime since;
        bool operator==(const Intention&) const = default;
    };

    // A finished intention.
    struct Done {
        QString text;
        QString mode; // the name of the mode it was finished in, as it was then
        QDateTime at;
        // The id of that mode; none for entries written before ids were recorded.
        std::optional<QString> modeID;
        bool operator==(const Done&) const = default;
    };

    // `path` empty: "Intentions.json" in the Application Support folder.
    explicit Intentions(Clock& clock, const QString& path = {}, QObject* parent = nullptr);
    ~Intentions() override; // finishes the writes still queued

    // Each mode's intention, by mode id.
    const QHash<QString, Intention>& current() const { return m_current; }
    std::optional<Intention> intention(const QString& modeID) const;
    // Sets the mode's intention to `text` trimmed (its time starts again, also for the same
    // text), or clears it when nothing remains; then saves.
    void set(const QString& text, const QString& modeID);
    // Marks the mode's intention finished now; nothing when it has none.
    void complete(const Mode& mode);
    // The intentions finished during the current calendar day, oldest first.
    QList<Done> doneToday() const;

    // Waits until every write posted so far has run.
    void flush();

    // Dates in the file count seconds from 2001-01-01 00:00 UTC.
    static double dateNumber(const QDateTime& date);
    static QDateTime fromDateNumber(double seconds);

Q_SIGNALS:
    void currentChanged();
    void doneChanged();

private:
    void load();
    void save();

    Clock& m_clock;
    QString m_path;
    QHash<QString, Intention> m_current;
    QList<Done> m_done;
    // The file on disk could not be read: set it aside before the first write. Cleared by the
    // worker once it is.
    std::shared_ptr<std::atomic_bool> m_setAside = std::make_shared<std::atomic_bool>(false);
    std::unique_ptr<SerialQueue> m_queue;
};
