/*
 * Turns the usage model's last summary into the strings, numbers and lists that the AI usage card
 * binds to. Each getter works its answer out afresh from m_usage and now(), so one `changed`
 * signal is enough to make the views read everything again. It is sent when the model reports a
 * new summary, when the model is swapped and when the moment moves. Model, summary and window can
 * each be absent, and the getters test them in that order before reaching further in. The window's
 * words and ring all come down to left(), the seconds until the window ends.
 */
#include "Pelorin/UI/Widgets/Work/AIUsageFace.h"

#include "Pelorin/Core/Widgets/AIUsage.h"
#include "Pelorin/UI/Kit/ClockFormat.h"
#include "Pelorin/UI/Widgets/Kit/TimeFormats.h"

#include <QLocale>
#include <QVariantMap>

#include <algorithm>

namespace {

// Only help() uses this constant; setupAction() spells the name out in its own text, so a change
// of wording has to be made in both.
const QString agentName = QStringLiteral("Claude Code");
constexpr int shownModels = 4;

} // namespace

AIUsageFace::AIUsageFace(QObject* parent) : QObject(parent) {}

AIUsageFace::~AIUsageFace() = default;

QObject* AIUsageFace::usageObject() const
{
    return m_usage;
}

// An object of another type casts to null and so counts as no model. The old connection is dropped
// before the new one is made, or the former model would go on triggering `changed` here.
void AIUsageFace::setUsage(QObject* usage)
{
    AIUsage* typed = qobject_cast<AIUsage*>(usage);
    if (typed == m_usage)
        return;
    disconnect(m_watch);
    m_usage = typed;
    if (typed)
        m_watch = connect(typed, &AIUsage::summaryChanged, this, &AIUsageFace::changed);
    Q_EMIT usageChanged();
    Q_EMIT changed();
}

// Until a valid moment is set, the clock is read at each call, so two getters called in turn may
// then see slightly different times.
QDateTime AIUsageFace::now() const
{
    return m_now.isValid() ? m_now : QDateTime::currentDateTime();
}

void AIUsageFace::setNow(const QDateTime& now)
{
    if (now == m_now)
        return;
    m_now = now;
    Q_EMIT changed();
}

// A summary with logs gives "data" even when today's count is 0; only missing logs lead to
// "noLogs".
QString AIUsageFace::state() const
{
    if (!m_usage || !m_usage->summary())
        return QStringLiteral("reading");
    return m_usage->summary()->hasLogs ? QStringLiteral("data") : QStringLiteral("noLogs");
}

// Has words for the two set-up states only. With "data" it would still answer "No Claude Code
// yet", so callers check state() first, as summary() does.
QString AIUsageFace::setupAction() const
{
    return state() == QLatin1String("reading") ? QStringLiteral("Reading…")
                                               : QStringLiteral("No Claude Code yet");
}

QString AIUsageFace::help() const
{
    if (!m_usage || !m_usage->summary())
        return agentName + QStringLiteral(" usage");
    const AIUsage::Summary& summary = *m_usage->summary();
    return agentName + QStringLiteral(": ") + AIUsage::compactCount(summary.tokensToday)
        + QStringLiteral(" tokens in ") + QString::number(summary.messagesToday)
        + QStringLiteral(" responses today");
}

QString AIUsageFace::tokens() const
{
    return AIUsage::compactCount(m_usage && m_usage->summary() ? m_usage->summary()->tokensToday
                                                               : 0);
}

QVariantList AIUsageFace::chart() const
{
    QVariantList values;
    if (m_usage && m_usage->summary()) {
        // The totals are passed on as doubles, in the model's order; before the first read the
        // list is empty.
        for (const qint64 total : m_usage->summary()->cumulativeByHour)
            values.append(double(total));
    }
    return values;
}

bool AIUsageFace::windowOpenAt(const QDateTime& date) const
{
    if (!m_usage || !m_usage->summary() || !m_usage->summary()->window)
        return false;
    // The end itself no longer counts as open: a five-hour window from 13:00 is open at 17:59:59
    // and closed at 18:00.
    return m_usage->summary()->window->start.addSecs(AIUsage::windowSeconds) > date;
}

double AIUsageFace::left() const
{
    if (!m_usage || !m_usage->summary() || !m_usage->summary()->window)
        return 0;
    const QDateTime end = m_usage->summary()->window->start.addSecs(AIUsage::windowSeconds);
    // Milliseconds are divided as a double, so fractions of a second survive. Past the end the
    // difference is negative and becomes 0.
    return std::max<double>(0, double(now().msecsTo(end)) / 1000);
}

double AIUsageFace::windowProgress() const
{
    // Without a window left() is 0, which the formula below would turn into a full ring; this
    // return keeps it empty.
    if (!m_usage || !m_usage->summary() || !m_usage->summary()->window)
        return 0;
    // With 3h 40m left, 13200 of 18000 seconds, this gives about 0.27. A moment before the
    // window's start would come out negative and is held at 0.
    return std::clamp(1 - left() / double(AIUsage::windowSeconds), 0.0, 1.0);
}

QString AIUsageFace::ringText() const
{
    const qint64 seconds = qint64(left());
    // Whole units, rounded down: 13200 seconds give "3h", 3599 give "59m", and less than a minute,
    // or no window, gives "0m".
    return seconds < 3600 ? QString::number(seconds / 60) + QLatin1Char('m')
                          : QString::number(seconds / 3600) + QLatin1Char('h');
}

QString AIUsageFace::ringHelp() const
{
    return QStringLiteral("Five-hour window resets in ") + TimeFormats::duration(left());
}

QString AIUsageFace::windowTokens() const
{
    if (!m_usage || !m_usage->summary() || !m_usage->summary()->window)
        return {};
    return AIUsage::compactCount(m_usage->summary()->window->tokens);
}

QString AIUsageFace::resetsText() const
{
    return QStringLiteral("resets in ") + TimeFormats::duration(left());
}

QString AIUsageFace::summary() const
{
    if (state() != QLatin1String("data"))
        return setupAction();
    QString text = tokens() + QStringLiteral(" tokens today");
    // A window that has ended stays in the summary until the next read, so its part is added only
    // while it is open at now().
    if (windowActive())
        text += QStringLiteral(" · window ") + resetsText();
    return text;
}

QVariantList AIUsageFace::figures() const
{
    if (!m_usage || !m_usage->summary())
        return {};
    const AIUsage::Summary& summary = *m_usage->summary();
    // Follows the default locale's grouping, so the details show the full number where the card
    // shows compactCount's short form.
    const QLocale locale;
    const auto row = [&](const QString& label, qint64 value) {
        return QVariantMap{{QStringLiteral("label"), label},
                           {QStringLiteral("value"), locale.toString(value)}};
    };
    return {row(QStringLiteral("Tokens today"), summary.tokensToday),
            row(QStringLiteral("Output tokens"), summary.outputToday),
            row(QStringLiteral("Responses"), summary.messagesToday)};
}

QString AIUsageFace::windowTimes() const
{
    if (!m_usage || !m_usage->summary() || !m_usage->summary()->window)
        return {};
    const QDateTime start = m_usage->summary()->window->start.toLocalTime();
    const QDateTime end = start.addSecs(AIUsage::windowSeconds);
    const QLocale locale;
    return ClockFormat::hoursAndMinutes(start.time(), locale) + QStringLiteral(" – ")
           + ClockFormat::hoursAndMinutes(end.time(), locale);
}

QString AIUsageFace::windowLine() const
{
    if (!m_usage || !m_usage->summary() || !m_usage->summary()->window)
        return {};
    const AIUsage::Window& window = *m_usage->summary()->window;
    return AIUsage::compactCount(window.tokens) + QStringLiteral(" tokens in ")
        + QString::number(window.messages) + QStringLiteral(" responses · ") + resetsText();
}

QVariantList AIUsageFace::modelRows() const
{
    QVariantList rows;
    if (!m_usage || !m_usage->summary())
        return rows;
    for (const AIUsage::Model& model : m_usage->summary()->models) {
        // Nothing is sorted here: the rows are the first four in the summary's order, so the model
        // has to put the heaviest first.
        if (rows.size() == shownModels)
            break;
        rows.append(QVariantMap{{QStringLiteral("name"), model.name},
                                {QStringLiteral("tokens"), AIUsage::compactCount(model.tokens)}});
    }
    return rows;
}

// Returns nothing to the caller; new figures reach the views through summaryChanged, which
// setUsage() tied to `changed`.
void AIUsageFace::refresh()
{
    if (m_usage)
        m_usage->refresh();
}
