#include "Pelorin/Core/Widgets/DailyLine.h"

#include "Pelorin/Core/Widgets/DailyLineRows.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/Defaults.h"

#include <iterator>

namespace {

const QString kindKey = QStringLiteral("dailyLineKind");

// The Julian day of 31 December of year 0, the day before the era's first.
constexpr qint64 eraStart = 1721425;

template <std::size_t N>
QList<DailyLine::Line> linesOf(const DailyLineRows::Row (&rows)[N])
{
    QList<DailyLine::Line> lines;
    lines.reserve(qsizetype(N));
    for (const DailyLineRows::Row& row : rows) {
        DailyLine::Line line{QString::fromUtf8(row.text), std::nullopt};
        if (row.detail)
            line.detail = QString::fromUtf8(row.detail);
        lines.append(line);
    }
    return lines;
}

} // namespace

QString DailyLine::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::word:
        return QStringLiteral("word");
    case Kind::prompt:
        return QStringLiteral("prompt");
    case Kind::quote:
        return QStringLiteral("quote");
    }
    return QString();
}

std::optional<DailyLine::Kind> DailyLine::kindFromRawValue(const QString& name)
{
    for (const Kind kind : allKinds()) {
        if (rawValue(kind) == name)
            return kind;
    }
    return std::nullopt;
}

const QList<DailyLine::Kind>& DailyLine::allKinds()
{
    static const QList<Kind> kinds{Kind::word, Kind::prompt, Kind::quote};
    return kinds;
}

DailyLine::DailyLine(Defaults& defaults, Clock& clock, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock)
{
    m_kind = kindFromRawValue(m_defaults.stringValue(kindKey).value_or(QString()))
                 .value_or(Kind::word);
}

DailyLine::~DailyLine() = default;

void DailyLine::setKind(Kind kind)
{
    m_defaults.setString(kindKey, rawValue(kind));
    const bool changed = kind != m_kind;
    m_kind = kind;
    if (changed)
        Q_EMIT kindChanged();
    setSkip(0);
}

void DailyLine::setKindName(const QString& name)
{
    if (const std::optional<Kind> kind = kindFromRawValue(name))
        setKind(*kind);
}

int DailyLine::dayNumber(const QDateTime& date)
{
    const QDate day = date.toLocalTime().date();
    if (!day.isValid())
        return 0;
    return int(day.toJulianDay() - eraStart);
}

DailyLine::Line DailyLine::line(const QDateTime& date) const
{
    const QList<Line> table = lines(m_kind);
    const int day = dayNumber(date);
    const qint64 index = 7 * qint64(day) + (day == m_skipDay ? m_skip : 0);
    const qint64 count = table.size();
    // A day before the era counts down: keep the row within the table.
    return table.at(int(((index % count) + count) % count));
}

void DailyLine::next()
{
    const int today = dayNumber(m_clock.now());
    if (today != m_skipDay) {
        m_skipDay = today;
        setSkip(0);
    }
    setSkip(m_skip + 1);
}

QList<DailyLine::Line> DailyLine::lines(Kind kind)
{
    switch (kind) {
    case Kind::word:
        return linesOf(DailyLineRows::words);
    case Kind::prompt:
        return linesOf(DailyLineRows::prompts);
    case Kind::quote:
        return linesOf(DailyLineRows::quotes);
    }
    return {};
}

void DailyLine::setSkip(int skip)
{
    if (skip == m_skip)
        return;
    m_skip = skip;
    Q_EMIT skipChanged();
}
