/*
 * Works out what the today card and its details show from three sources: the mode list, the drift
 * budget and the session recap. The private readers fetch these from the place's parts and return
 * empty values or 0 when there is no place. The static functions then do the sums and wording on
 * plain arguments, and the instance methods join the two. A change in a source is passed on as
 * changed(), upon which the views read the properties again.
 */
#include "Pelorin/UI/Widgets/Work/TodayFace.h"

#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/SessionRecap.h"
#include "Pelorin/UI/Kit/CardPlace.h"
#include "Pelorin/UI/Widgets/Kit/TimeFormats.h"

#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

TodayFace::TodayFace(QObject* parent) : ContextFace(parent) {}

TodayFace::~TodayFace() = default;

void TodayFace::setSize(const QString& size)
{
    // An equal size emits nothing; a new one alters the eyebrow and the summary, hence the signal.
    if (m_size == size)
        return;
    m_size = size;
    Q_EMIT changed();
}

void TodayFace::watch()
{
    follow();
    if (const DockParts* shared = parts()) {
        const DockParts& parts = *shared;
        // Each source signal is wired straight to changed(), so one signal refreshes all the
        // properties.
        follow({
            connect(&parts.engine, &ModeEngine::modesChanged, this, &TodayFace::changed),
            connect(&parts.budget, &DriftBudget::inModeChanged, this, &TodayFace::changed),
            connect(&parts.budget, &DriftBudget::usedChanged, this, &TodayFace::changed),
            connect(&parts.recap, &SessionRecap::stoppedTodayChanged, this, &TodayFace::changed),
        });
    }
    // Emitted without parts as well, since the values have then just become empty.
    Q_EMIT changed();
}

QList<Mode> TodayFace::modes() const
{
    const DockParts* shared = parts();
    if (!shared)
        return {};
    return shared->engine.modes();
}

QHash<QString, double> TodayFace::inMode() const
{
    const DockParts* shared = parts();
    if (!shared)
        return {};
    return shared->budget.inMode();
}

QHash<QString, double> TodayFace::used() const
{
    const DockParts* shared = parts();
    if (!shared)
        return {};
    return shared->budget.used();
}

int TodayFace::stoppedToday() const
{
    const DockParts* shared = parts();
    if (!shared)
        return 0;
    return shared->recap.stoppedToday();
}

double TodayFace::focused() const
{
    return focused(modes(), inMode());
}

QString TodayFace::focusedText() const
{
    return TimeFormats::duration(focused());
}

QString TodayFace::help() const
{
    return focusedText() + QStringLiteral(" in your modes today");
}

QVariantList TodayFace::topRows() const
{
    // Two maps by mode id: time spent in the mode, and time counted against its budget. The order
    // comes from the first, the budget text from the second.
    const QHash<QString, double> seconds = inMode();
    const QHash<QString, double> spent = used();
    QVariantList list;
    for (const Mode& mode : topModes(modes(), seconds).mid(0, 3)) {
        const std::optional<QString> budget = budgetText(mode, spent);
        list.append(QVariantMap{
            {QStringLiteral("name"), mode.name},
            {QStringLiteral("color"), mode.tint.color()},
            {QStringLiteral("trailing"),
             budget ? *budget : TimeFormats::duration(seconds.value(mode.id, 0.0))},
        });
    }
    return list;
}

QString TodayFace::summary() const
{
    if (m_size == QLatin1String("small"))
        return bigNumber() + QStringLiteral(" focused");
    // Any size other than "small" and "large" gets the medium wording.
    if (m_size != QLatin1String("large"))
        return eyebrow() + QStringLiteral(" · ") + focusedText() + QStringLiteral(" focused");
    QStringList parts{eyebrow(), focusedText()};
    for (const QVariant& row : topRows()) {
        const QVariantMap map = row.toMap();
        parts.append(map.value(QStringLiteral("name")).toString() + QLatin1Char(' ')
                     + map.value(QStringLiteral("trailing")).toString());
    }
    return parts.join(QStringLiteral(" · "));
}

QVariantList TodayFace::bar() const
{
    const QList<Mode> all = modes();
    // shares() returns one entry per mode in the same order, so index i fits both lists. The mode
    // list is read once to keep them matched.
    const QList<double> parts = shares(all, inMode());
    QVariantList list;
    for (qsizetype i = 0; i < all.size(); ++i) {
        list.append(QVariantMap{
            {QStringLiteral("color"), all.at(i).tint.color()},
            {QStringLiteral("share"), parts.at(i)},
        });
    }
    return list;
}

QVariantList TodayFace::rows() const
{
    const QList<Mode> all = modes();
    const QHash<QString, double> seconds = inMode();
    const QHash<QString, double> spent = used();
    const QList<double> parts = fractions(all, seconds);
    QVariantList list;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Mode& mode = all.at(i);
        list.append(QVariantMap{
            {QStringLiteral("name"), mode.name},
            {QStringLiteral("symbol"), mode.symbol},
            {QStringLiteral("color"), mode.tint.color()},
            {QStringLiteral("time"), TimeFormats::duration(seconds.value(mode.id, 0.0))},
            {QStringLiteral("fraction"), parts.at(i)},
            {QStringLiteral("budgetLine"), budgetLine(mode, spent)},
        });
    }
    return list;
}

double TodayFace::focused(const QList<Mode>& modes, const QHash<QString, double>& inMode)
{
    double seconds = 0;
    for (const Mode& mode : modes) {
        // With 3900 s in a mode without a budget and 1200 s in a budgeted one, the result is 3900.
        if (mode.dailyBudget == 0)
            seconds += inMode.value(mode.id, 0.0);
    }
    return seconds;
}

QList<Mode> TodayFace::topModes(const QList<Mode>& modes, const QHash<QString, double>& inMode)
{
    QList<Mode> kept;
    for (const Mode& mode : modes) {
        // A mode without a budget needs 60 s to appear, so 59 s drops it; a budgeted mode stays
        // even at 0 s.
        if (inMode.value(mode.id, 0.0) >= 60 || mode.dailyBudget > 0)
            kept.append(mode);
    }
    std::stable_sort(kept.begin(), kept.end(), [&inMode](const Mode& a, const Mode& b) {
        return inMode.value(a.id, 0.0) > inMode.value(b.id, 0.0);
    });
    return kept;
}

std::optional<QString> TodayFace::budgetText(const Mode& mode, const QHash<QString, double>& used)
{
    if (!(mode.dailyBudget > 0))
        return std::nullopt;
    const auto spent = used.constFind(mode.id);
    // An id missing from the map counts as nothing used. With a budget of 1800 s, 1080 s used
    // gives "12m left" and 1800 s gives "used up".
    if (spent != used.constEnd() && *spent >= mode.dailyBudget)
        return QStringLiteral("used up");
    // What the drift budget reports as remaining: the budget less the time used, never below 0.
    const double remaining = std::max(mode.dailyBudget - used.value(mode.id, 0.0), 0.0);
    return TimeFormats::duration(remaining) + QStringLiteral(" left");
}

QString TodayFace::bigNumber(double focused)
{
    if (focused >= 3600 && std::isfinite(focused)) {
        // The cap keeps the conversion to qint64 within range, and infinity has gone to the plain
        // duration instead. 3900 s gives 3900 / 3600 = 1 and 300 / 60 = 5, padded to "1:05".
        const qint64 whole = qint64(std::min(std::trunc(focused), 9.0e15));
        return QStringLiteral("%1:%2").arg(whole / 3600).arg((whole % 3600) / 60, 2, 10,
                                                            QLatin1Char('0'));
    }
    return TimeFormats::duration(focused);
}

QString TodayFace::eyebrow(const QString& size, int stopped)
{
    // The large face leaves out the stopped count, whatever it is.
    if (size == QLatin1String("large"))
        return QStringLiteral("Focused today");
    if (stopped > 0)
        return QStringLiteral("Today · %1 stopped").arg(stopped);
    return QStringLiteral("Today");
}

QList<double> TodayFace::shares(const QList<Mode>& modes, const QHash<QString, double>& seconds)
{
    double total = 0;
    for (const Mode& mode : modes)
        total += seconds.value(mode.id, 0.0);
    // At least 1, so a day without time doesn't divide by zero. 3600 s and 1200 s give 0.75 and
    // 0.25.
    const double scale = std::max(total, 1.0);
    QList<double> list;
    for (const Mode& mode : modes) {
        const double own = seconds.value(mode.id, 0.0);
        list.append(own > 0 ? own / scale : 0.0);
    }
    return list;
}

double TodayFace::segmentWidth(double share, double width)
{
    // Written as a negation so that NaN ends here too, along with 0 and negative shares.
    if (!(share > 0))
        return 0;
    // A share of 0.005 in a width of 200 would be 1 point and is raised to 3.
    return std::max(3.0, width * share);
}

QList<double> TodayFace::fractions(const QList<Mode>& modes, const QHash<QString, double>& inMode)
{
    // Starting at 1 avoids a division by zero when no mode has time. 3600 s and 1800 s give 1.0
    // and 0.5.
    double longest = 1;
    for (const Mode& mode : modes)
        longest = std::max(longest, inMode.value(mode.id, 0.0));
    QList<double> list;
    for (const Mode& mode : modes)
        list.append(std::max(inMode.value(mode.id, 0.0), 0.0) / longest);
    return list;
}

QString TodayFace::budgetLine(const Mode& mode, const QHash<QString, double>& used)
{
    if (!(mode.dailyBudget > 0))
        return {};
    const double spent = used.value(mode.id, 0.0);
    const QString budget = TimeFormats::duration(mode.dailyBudget);
    // Reaching the budget exactly already counts as used up, as in budgetText().
    if (spent >= mode.dailyBudget)
        return QStringLiteral("Today's %1 are used up").arg(budget);
    return QStringLiteral("%1 of %2 budget used").arg(TimeFormats::duration(spent), budget);
}

QString TodayFace::stoppedLine(int stopped)
{
    // Only 1 takes the singular; 0 reads "0 drifts stopped".
    if (stopped == 1)
        return QStringLiteral("1 drift stopped");
    return QStringLiteral("%1 drifts stopped").arg(stopped);
}
