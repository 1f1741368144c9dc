#include "Pelorin/Core/AgentSessionLogs.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view userType = "user";
constexpr std::string_view assistantType = "assistant";
constexpr std::string_view titleType = "custom-title";
constexpr std::string_view promptType = "last-prompt";

QString text(std::string_view view)
{
    return QString::fromUtf8(view.data(), qsizetype(view.size()));
}

// A text field of an object; none when missing or not text.
std::optional<QString> textField(simdjson::dom::object object, std::string_view key)
{
    std::string_view value;
    if (object[key].get_string().get(value) != simdjson::SUCCESS)
        return std::nullopt;
    return text(value);
}

} // namespace

struct AgentSessionLogs::Parsers {
    // Skims a line for its "type" only; builds no document.
    simdjson::ondemand::parser skim;
    // Parses and checks a deciding line whole.
    simdjson::dom::parser full;
    // A file's tail, followed by the padding the parsers read past the end.
    std::vector<char> buffer =
        std::vector<char>(size_t(AgentPings::tailBytes) + simdjson::SIMDJSON_PADDING);
};

AgentSessionLogs::AgentSessionLogs() : m_parsers(std::make_unique<Parsers>()) {}

AgentSessionLogs::~AgentSessionLogs() = default;

namespace {

std::chrono::file_clock::time_point fileTime(const QDateTime& since)
{
    return std::chrono::file_clock::from_sys(std::chrono::system_clock::time_point(
        std::chrono::milliseconds(since.toMSecsSinceEpoch())));
}

} // namespace

QList<AgentPings::State> AgentSessionLogs::read(const QString& root, const QDateTime& since)
{
    QList<AgentPings::State> states;
    if (root.isEmpty())
        return states;
    const auto after = fileTime(since);

    // Errors come back as codes (an iterator's plain increment would throw, and nothing must
    // throw on the worker): a folder that goes away while it is listed ends its listing.
    const fs::directory_iterator end;
    std::error_code error;
    for (fs::directory_iterator project(fs::path(QFile::encodeName(root).toStdString()), error);
         !error && project != end; project.increment(error)) {
        std::error_code listing;
        for (fs::directory_iterator file(project->path(), listing); !listing && file != end;
             file.increment(listing))
            readFile(*file, after, states);
    }
    return states;
}

QList<AgentPings::State> AgentSessionLogs::read(const QStringList& files, const QDateTime& since)
{
    QList<AgentPings::State> states;
    const auto after = fileTime(since);
    for (const QString& path : files) {
        std::error_code error;
        const fs::directory_entry file(fs::path(QFile::encodeName(path).toStdString()), error);
        if (!error)
            readFile(file, after, states);
    }
    return states;
}

void AgentSessionLogs::readFile(const std::filesystem::directory_entry& file,
                                std::chrono::file_clock::time_point after,
                                QList<AgentPings::State>& states)
{
    const fs::path& path = file.path();
    // The name ends in ".jsonl" after a stem of its own, as in "<session>.jsonl".
    const std::string& name = path.native();
    const std::string_view fileName = std::string_view(name).substr(name.rfind('/') + 1);
    if (fileName.size() <= 6 || !fileName.ends_with(".jsonl"))
        return;
    std::error_code status;
    // Regular files only: a pipe would hold the reader forever.
    if (!file.is_regular_file(status) || status)
        return;
    const fs::file_time_type modified = file.last_write_time(status);
    if (status || !(modified > after))
        return;

    QFile log(QFile::decodeName(name.c_str()));
    if (!log.open(QIODevice::ReadOnly))
        return;
    const qint64 size = log.size();
    const qint64 start = size > AgentPings::tailBytes ? size - AgentPings::tailBytes : 0;
    if (start > 0 && !log.seek(start))
        log.seek(0);
    char* data = m_parsers->buffer.data();
    const qint64 got = log.read(data, AgentPings::tailBytes);
    log.close();
    if (got < 0)
        return;
    std::fill_n(data + got, simdjson::SIMDJSON_PADDING, '\0');
    const QString session =
        QFile::decodeName(QByteArray(fileName.data(), qsizetype(fileName.size() - 6)));
    if (std::optional<AgentPings::State> state = statePadded(data, size_t(got), session))
        states.append(*state);
}

std::optional<AgentPings::State> AgentSessionLogs::state(QByteArrayView tail,
                                                         const QString& session)
{
    const simdjson::padded_string padded(tail.data(), size_t(tail.size()));
    return statePadded(padded.data(), padded.size(), session);
}

std::optional<AgentPings::State> AgentSessionLogs::statePadded(const char* data, size_t size,
                                                               const QString& session)
{
    // The lines from the last to the first: the last message record outside a side chain
    // decides, the last title record gives the title and the last prompt record the prompt, so
    // the reading stops once all three are found.
    bool deciding = false;
    bool titleSeen = false;
    bool promptSeen = false;
    std::optional<QString> title;
    std::optional<QString> prompt;
    bool anyLine = false;

    const char* const begin = data;
    const char* end = data + size;
    const size_t capacity = size + simdjson::SIMDJSON_PADDING;
    // The deciding record's values are copied out before the full parser is used again.
    QString timestampText;
    bool hasTimestamp = false;
    bool finished = false;
    QString cwd;
    QString entrypoint = QStringLiteral("cli");

    while (end > begin && !(deciding && titleSeen && promptSeen)) {
        const char* lineEnd = end;
        const char* lineStart = lineEnd;
        while (lineStart > begin && lineStart[-1] != '\n')
            --lineStart;
        end = lineStart > begin ? lineStart - 1 : begin;
        const size_t length = size_t(lineEnd - lineStart);
        if (length == 0)
            continue;
        anyLine = true;
        const size_t room = capacity - size_t(lineStart - begin);

        // Skim: which kind of record, if one still wanted.
        std::string_view type;
        {
            simdjson::ondemand::document document;
            if (m_parsers->skim.iterate(lineStart, length, room).get(document) != simdjson::SUCCESS)
                continue;
            simdjson::ondemand::object object;
            if (document.get_object().get(object) != simdjson::SUCCESS)
                continue;
            if (object.find_field_unordered("type").get_string().get(type) != simdjson::SUCCESS)
                continue;
        }
        const bool message = type == userType || type == assistantType;
        if ((message && deciding) || (type == titleType && titleSeen)
            || (type == promptType && promptSeen)
            || (!message && type != titleType && type != promptType))
            continue;

        // A wanted record: the whole line must be a JSON object.
        simdjson::dom::element element;
        if (m_parsers->full.parse(lineStart, length, false).get(element) != simdjson::SUCCESS)
            continue;
        simdjson::dom::object object;
        if (element.get_object().get(object) != simdjson::SUCCESS)
            continue;
        std::string_view fullType;
        if (object["type"].get_string().get(fullType) != simdjson::SUCCESS || fullType != type)
            continue;

        if (message) {
            bool sidechain = false;
            if (object["isSidechain"].get_bool().get(sidechain) == simdjson::SUCCESS && sidechain)
                continue;
            deciding = true;
            if (std::optional<QString> stamp = textField(object, "timestamp")) {
                timestampText = *stamp;
                hasTimestamp = true;
            }
            if (!hasTimestamp || !timestamp(timestampText))
                return std::nullopt; // no readable time: no state
            simdjson::dom::object body;
            std::string_view stopReason;
            finished = type == assistantType
                && object["message"].get_object().get(body) == simdjson::SUCCESS
                && body["stop_reason"].get_string().get(stopReason) == simdjson::SUCCESS
                && stopReason == "end_turn";
            cwd = textField(object, "cwd").value_or(QString());
            entrypoint = textField(object, "entrypoint").value_or(QStringLiteral("cli"));
        } else if (type == titleType) {
            titleSeen = true;
            title = textField(object, "customTitle");
        } else {
            promptSeen = true;
            prompt = textField(object, "lastPrompt");
        }
    }
    if (!anyLine || !deciding)
        return std::nullopt;

    AgentPings::State state;
    state.finished = finished;
    state.ping.session = session;
    state.ping.project = lastComponent(cwd);
    if (title)
        state.ping.title = title->trimmed();
    else if (prompt)
        state.ping.title = leading(*prompt, 60).trimmed();
    state.ping.entrypoint = entrypoint;
    state.ping.at = *timestamp(timestampText);
    return state;
}

std::optional<QDateTime> AgentSessionLogs::timestamp(const QString& text)
{
    // A full date and time with a zone, as the agent writes them ("2026-03-02T09:00:05.123Z").
    static const QRegularExpression form(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:?\d{2})$)"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString AgentSessionLogs::leading(const QString& text, int count)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    qsizetype position = 0;
    while (taken < count) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0)
            return text;
        position = next;
        ++taken;
    }
    return text.left(position);
}

QString AgentSessionLogs::lastComponent(const QString& path)
{
    QString trimmed = path;
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}
