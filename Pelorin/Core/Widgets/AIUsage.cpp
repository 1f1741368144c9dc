#include "Pelorin/Core/Widgets/AIUsage.h"

#include "Pelorin/Core/AgentPings.h"
#include "Pelorin/Core/Widgets/UsageScanner.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QPointer>

struct AIUsage::Reader {
    Reader(const QString& root, FolderChanges& changes) : root(root), scanner(root), changes(changes)
    {
    }

    AIUsage::Summary scan(const QDateTime& now)
    {
        // The watch starts before the first whole look, so nothing written during it is lost.
        if (!watch && !root.isEmpty())
            watch = changes.watch(root, FolderChanges::Depth::everywhere);
        return scanner.scan(now, watch ? watch->changed() : std::nullopt);
    }

    const QString root;
    UsageScanner scanner;
    FolderChanges& changes;
    std::unique_ptr<FolderChanges::Watch> watch;
};

AIUsage::AIUsage(Clock& clock, FolderChanges& changes, const QString& root, QObject* parent)
    : SwitchedFeed(parent),
      m_clock(clock),
      m_reader(std::make_shared<Reader>(root, changes)),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.aiusage")))
{
}

AIUsage::~AIUsage()
{
    m_timer.reset();
    // Waits for a read under way; its result is dropped.
    m_queue.reset();
}

QString AIUsage::defaultRoot()
{
    return AgentPings::defaultRoot();
}

void AIUsage::start()
{
    refresh();
    const QPointer<AIUsage> self(this);
    m_timer = m_clock.every(
        interval,
        [self] {
            if (self)
                self->refresh();
        },
        tolerance);
}

void AIUsage::stop()
{
    // A read under way still publishes its summary.
    m_timer.reset();
}

void AIUsage::refresh()
{
    if (m_isReading)
        return;
    m_isReading = true;
    const QDateTime now = m_clock.now();
    const std::shared_ptr<Reader> reader = m_reader;
    m_queue->run<Summary>([reader, now] { return reader->scan(now); }, this,
                          [this](Summary summary) { take(summary); });
}

void AIUsage::take(const Summary& summary)
{
    m_isReading = false;
    if (m_summary == summary)
        return;
    m_summary = summary;
    Q_EMIT summaryChanged();
}

QString AIUsage::compactCount(qint64 count)
{
    const double n = double(count);
    if (count >= 1'000'000'000)
        return QString::asprintf("%.1fB", n / 1e9);
    if (count >= 10'000'000)
        return QString::asprintf("%.0fM", n / 1e6);
    if (count >= 1'000'000)
        return QString::asprintf("%.1fM", n / 1e6);
    if (count >= 10'000)
        return QString::asprintf("%.0fK", n / 1e3);
    if (count >= 1'000)
        return QString::asprintf("%.1fK", n / 1e3);
    return QString::number(count);
}
