/*
 * Reads agent logs step by step and sums the token use of recent replies. scan picks the files,
 * visit filters them, read cuts the newly appended bytes into lines, and parse turns a fitting
 * line into a record in m_entries. Then scan drops records that have aged out and hands the rest
 * to summarize, which depends only on its arguments and the local time zone. m_offsets and
 * m_entries carry over from scan to scan, so both must belong to the same set of logs.
 */
#include "Pelorin/Core/Widgets/UsageScanner.h"

#include "Pelorin/Core/AgentSessionLogs.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <simdjson.h>

#include <algorithm>
#include <map>
#include <string_view>

namespace {

// Cheap byte searches for these marks spare most other lines a full JSON parse; the quotes are
// part of the mark.
constexpr QByteArrayView usageMark = "\"usage\"";
constexpr QByteArrayView assistantMark = "\"assistant\"";
const QString logExtension = QStringLiteral(".jsonl");

// Sums stay at the largest count rather than wrap.
qint64 added(qint64 a, qint64 b)
{
    // An overflow needs two operands of the same sign, so the sign of b alone tells which limit
    // was passed.
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

QString text(std::string_view view)
{
    return QString::fromUtf8(view.data(), qsizetype(view.size()));
}

// The view points into memory of the parser and holds only until its next parse, so parse copies
// into a QString what it keeps.
std::optional<std::string_view> textField(simdjson::dom::object object, std::string_view key)
{
    std::string_view value;
    if (object[key].get_string().get(value) != simdjson::SUCCESS)
        return std::nullopt;
    return value;
}

// A whole number in the signed 64-bit range, exactly as written; 0 for anything else.
qint64 count(simdjson::dom::object usage, std::string_view key)
{
    int64_t value = 0;
    if (usage[key].get_int64().get(value) != simdjson::SUCCESS)
        return 0;
    return value;
}

// The start of the local clock hour that holds `time`.
QDateTime hourStart(const QDateTime& time)
{
    // Takes the local minutes, seconds and milliseconds off: at 14:37:25.500 that is 2,245,500 ms,
    // which gives 14:00. Going by local time matters in zones whose offset is not a whole hour.
    const QTime local = time.toLocalTime().time();
    return time.addMSecs(-qint64(local.minute() * 60 + local.second()) * 1000 - local.msec());
}

} // namespace

// Kept between lines so that its buffers are used again; declared here, it keeps simdjson out of
// the header.
struct UsageScanner::Parser {
    simdjson::dom::parser json;
};

UsageScanner::UsageScanner(const QString& root)
    : m_root(root), m_parser(std::make_unique<Parser>())
{
}

UsageScanner::~UsageScanner() = default;

AIUsage::Summary UsageScanner::scan(const QDateTime& now, const std::optional<QStringList>& changed)
{
    const QDateTime cutoff = now.addSecs(-lookBack);
    bool found = false;
    if (changed) {
        // A partial look cannot tell that no logs exist, so it starts from what the last whole
        // look found.
        found = m_foundLogs;
        for (const QString& path : *changed)
            found = visit(path, cutoff) || found;
    } else if (!m_root.isEmpty()) {
        // Hidden files and folders too; links to folders are not followed, so no loop.
        QDirIterator files(m_root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        // visit stands before the "or" so that it runs for every file; the other way round,
        // reading would stop after the first log found.
        while (files.hasNext())
            found = visit(files.next(), cutoff) || found;
        m_foundLogs = found;
    }
    // The same strict bound as in parse: a record exactly 48 hours old goes.
    m_entries.removeIf([&](const auto& record) { return !(record.value().time > cutoff); });
    return summarize(m_entries.values(), now, found);
}

bool UsageScanner::visit(const QString& path, const QDateTime& cutoff)
{
    // A file named just ".jsonl" is not a log.
    if (!path.endsWith(logExtension) || QFileInfo(path).fileName().size() <= logExtension.size())
        return false;
    const QFileInfo file(path);
    // Regular files only: reading a pipe could wait forever.
    if (!file.isFile())
        return false;
    const QDateTime modified = file.lastModified();
    // A log not modified since the cutoff is left unopened, yet still counts as found.
    if (modified.isValid() && modified > cutoff)
        read(path, quint64(file.size()), cutoff);
    return true;
}

void UsageScanner::read(const QString& path, quint64 size, const QDateTime& since)
{
    quint64 start = m_offsets.value(path, 0);
    if (size < start)
        start = 0; // shortened or replaced: its replies keep their keys, so none counts twice
    if (size == start)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    file.seek(qint64(start));

    // Moves only past complete lines, so an unfinished last line is read again from its start by a
    // later scan.
    quint64 consumed = start;
    QByteArray pending;
    // The bytes of an over-long line let go before its newline came.
    quint64 dropped = 0;
    while (true) {
        const QByteArray chunk = file.read(readChunk);
        if (chunk.isEmpty())
            break; // the end, or a read error: what was read up to a newline counts
        pending.append(chunk);
        const qsizetype last = pending.lastIndexOf('\n');
        if (last < 0) {
            // A line longer than a chunk grows until its newline comes, up to a bound; past it,
            // it is passed over unread.
            if (pending.size() > longestLine) {
                dropped += quint64(pending.size());
                pending.clear();
            }
            continue;
        }
        const QByteArrayView lines(pending.constData(), last);
        // With bytes dropped, the first piece is the tail of the over-long line and is skipped.
        qsizetype from = dropped > 0 ? lines.indexOf('\n') + 1 : 0;
        if (dropped > 0 && from == 0)
            from = lines.size(); // the over-long line ends at the last newline
        while (from < lines.size()) {
            qsizetype end = lines.indexOf('\n', from);
            if (end < 0)
                end = lines.size();
            // Catches an over-long line whose newline came before it was dropped: a 33 MiB line is
            // still held after eight chunks of 4 MiB, and the ninth ends it.
            if (end > from && end - from <= longestLine)
                parse(lines.sliced(from, end - from), since);
            from = end + 1;
        }
        // Dropped bytes count once their newline is found. For a 39 MiB line read from the file's
        // start, 36 MiB were dropped and the newline lies 3 MiB into the next chunk, so the offset
        // lands just behind it.
        consumed += dropped + quint64(last) + 1;
        dropped = 0;
        pending = pending.sliced(last + 1);
    }
    m_offsets.insert(path, consumed);
}

void UsageScanner::parse(QByteArrayView line, const QDateTime& since)
{
    // Both marks may also stand elsewhere in a line, so the fields themselves are checked below.
    if (!line.contains(usageMark) || !line.contains(assistantMark))
        return;
    simdjson::dom::element element;
    if (m_parser->json.parse(line.data(), size_t(line.size())).get(element) != simdjson::SUCCESS)
        return;
    simdjson::dom::object object;
    if (element.get_object().get(object) != simdjson::SUCCESS)
        return;
    if (textField(object, "type") != std::optional<std::string_view>("assistant"))
        return;
    const std::optional<std::string_view> stamp = textField(object, "timestamp");
    if (!stamp)
        return;
    const QString stampText = text(*stamp);
    const std::optional<QDateTime> time = timestamp(stampText);
    if (!time || !(*time > since))
        return;
    simdjson::dom::object message;
    simdjson::dom::object usage;
    if (object["message"].get_object().get(message) != simdjson::SUCCESS
        || message["usage"].get_object().get(usage) != simdjson::SUCCESS)
        return;
    const std::optional<std::string_view> name = textField(message, "model");
    const QString model = name ? text(*name) : QStringLiteral("unknown");
    if (model == QLatin1String("<synthetic>"))
        return;

    const qint64 output = count(usage, "output_tokens");
    const qint64 tokens =
        added(added(added(count(usage, "input_tokens"), count(usage, "cache_creation_input_tokens")),
                    count(usage, "cache_read_input_tokens")),
              output);
    const std::optional<std::string_view> id = textField(message, "id");
    const std::optional<std::string_view> request = textField(object, "requestId");
    // Lines with the same message and request ids share a key, and the one read last replaces the
    // earlier record instead of adding to it. Without a message id the time stamp takes its place.
    const QString key = (id ? text(*id) : stampText) + QLatin1Char('/')
        + (request ? text(*request) : QString());
    m_entries.insert(key, Entry{*time, tokens, output, model});
}

std::optional<QDateTime> UsageScanner::timestamp(const QString& text)
{
    // A zone offset is written with its colon.
    if (!text.endsWith(QLatin1Char('Z'))
        && (text.size() < 6 || text.at(text.size() - 3) != QLatin1Char(':')))
        return std::nullopt;
    return AgentSessionLogs::timestamp(text);
}

AIUsage::Summary UsageScanner::summarize(QList<Entry> entries, const QDateTime& now, bool hasLogs)
{
    const QDateTime localNow = now.toLocalTime();
    const QDateTime startOfToday = localNow.date().startOfDay();
    const int currentHour = localNow.time().hour();

    // The window loop below needs the entries in order of time.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.time < b.time; });

    AIUsage::Summary summary;
    summary.hasLogs = hasLogs || !entries.isEmpty();
    QList<qint64> byHour(currentHour + 1, 0);
    std::map<QString, qint64> models;
    for (const Entry& entry : std::as_const(entries)) {
        if (entry.time < startOfToday)
            continue;
        summary.tokensToday = added(summary.tokensToday, entry.tokens);
        summary.outputToday = added(summary.outputToday, entry.output);
        summary.messagesToday += 1;
        models[entry.model] = added(models[entry.model], entry.tokens);
        // A reply stamped later than the current hour, say 15:02 when it is 14:59, goes into the
        // last slot; its own hour would lie outside byHour.
        const int hour = std::min(entry.time.toLocalTime().time().hour(), currentHour);
        byHour[hour] = added(byHour[hour], entry.tokens);
    }
    qint64 running = 0;
    for (const qint64 tokens : std::as_const(byHour)) {
        running = added(running, tokens);
        summary.cumulativeByHour.append(running);
    }
    for (const auto& [name, tokens] : models)
        summary.models.append({name, tokens});
    // The map hands the models over by name, and the stable sort keeps that order among equal
    // totals.
    std::stable_sort(summary.models.begin(), summary.models.end(),
                     [](const AIUsage::Model& a, const AIUsage::Model& b) {
                         return a.tokens > b.tokens;
                     });

    std::optional<AIUsage::Window> window;
    for (const Entry& entry : std::as_const(entries)) {
        // A window opens at the full hour of its first reply and takes in all replies before its
        // end; the next reply at or after that end opens a new one.
        if (!window || entry.time >= window->start.addSecs(AIUsage::windowSeconds))
            window = AIUsage::Window{hourStart(entry.time), 0, 0};
        window->tokens = added(window->tokens, entry.tokens);
        window->messages += 1;
    }
    // Only the last window can still be open; once it has run out, the summary has none.
    if (window && now < window->start.addSecs(AIUsage::windowSeconds))
        summary.window = window;
    return summary;
}
