#pragma once

#include "Pelorin/Core/Widgets/SwitchedFeed.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/FolderChanges.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class SerialQueue;

// The model of the AI usage widget: how many tokens the coding agent used today, hour by hour
// and per model, and in its five-hour usage window that is open now. While an AI usage card
// shows it has the agent's logs read at once and then every minute, one read at a time on the
// worker "app.pelorin.aiusage", and publishes the result when it differs from the one held.
// Which logs changed between two reads it learns from `FolderChanges`, so a read with nothing new
// opens no file. Main thread only.
class AIUsage final : public SwitchedFeed {
    Q_OBJECT

public:
    // The five-hour usage window.
    struct Window {
        QDateTime start; // the start of the clock hour in which the window began
        qint64 tokens = 0;
        qint64 messages = 0;
        bool operator==(const Window&) const = default;
    };

    struct Model {
        QString name;
        qint64 tokens = 0;
        bool operator==(const Model&) const = default;
    };

    // What one read of the logs found.
    struct Summary {
        qint64 tokensToday = 0;
        qint64 outputToday = 0;
        qint64 messagesToday = 0;
        // One running total per clock hour of today, from hour 0 to the current hour.
        QList<qint64> cumulativeByHour;
        // Today's tokens per model, largest first.
        QList<Model> models;
        std::optional<Window> window;
        // A log file was met, or records are still held.
        bool hasLogs = false;
        bool operator==(const Summary&) const = default;
    };

    static constexpr double interval = 60;
    static constexpr double tolerance = 10;
    // How long a usage window stays open after the start of its first hour.
    static constexpr qint64 windowSeconds = 18000;

    // Reads the logs under `root` (the agent's own folder by default).
    AIUsage(Clock& clock, FolderChanges& changes, const QString& root = defaultRoot(),
            QObject* parent = nullptr);
    ~AIUsage() override;

    // ".claude/projects" in the home folder.
    static QString defaultRoot();

    // None until the first read has delivered.
    const std::optional<Summary>& summary() const { return m_summary; }
    // A read is under way.
    bool isReading() const { return m_isReading; }

    // Asks for one read now; does nothing while one is under way.
    Q_INVOKABLE void refresh();

    // A count in a few characters: "999", "1.5K", "10K", "1.0M", "10M", "1.0B"; a negative count
    // as a plain number.
    static QString compactCount(qint64 count);

Q_SIGNALS:
    void summaryChanged();

protected:
    void start() override;
    void stop() override;

private:
    void take(const Summary& summary);

    Clock& m_clock;
    struct Reader;
    // The scanner and the change watch; made on the main thread, used only on the queue.
    std::shared_ptr<Reader> m_reader;
    std::unique_ptr<SerialQueue> m_queue;
    std::optional<Summary> m_summary;
    bool m_isReading = false;
    Clock::Handle m_timer;
};
