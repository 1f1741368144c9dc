#include "Pelorin/Core/DriftBudget.h"

#include "Pelorin/Platform/Defaults.h"

#include <QJsonObject>

#include <algorithm>

namespace {

const QString dayKey = QStringLiteral("driftBudgetDay");
const QString usedKey = QStringLiteral("driftBudgetUsed");
const QString inModeKey = QStringLiteral("timeInModeToday");

// A dictionary of numbers; anything else (one value of another type included) reads as empty.
QHash<QString, double> secondsMap(const QJsonValue& value)
{
    QHash<QString, double> map;
    if (!value.isObject())
        return map;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isDouble())
            return {};
        map.insert(it.key(), it.value().toDouble());
    }
    return map;
}

} // namespace

DriftBudget::DriftBudget(Defaults& defaults, Clock& clock, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_day(today(clock.now()))
{
    if (m_defaults.stringValue(dayKey) == m_day) {
        m_used = secondsMap(m_defaults.value(usedKey));
        m_inMode = secondsMap(m_defaults.value(inModeKey));
    }
}

DriftBudget::~DriftBudget() = default;

QString DriftBudget::today(const QDateTime& now)
{
    return now.toLocalTime().date().toString(Qt::ISODate);
}

bool DriftBudget::isUsedUp(const Mode& mode) const
{
    return mode.dailyBudget > 0 && usedBy(mode) >= mode.dailyBudget;
}

double DriftBudget::fraction(const Mode& mode) const
{
    if (mode.dailyBudget <= 0)
        return 0;
    return std::min(usedBy(mode) / mode.dailyBudget, 1.0);
}

double DriftBudget::remaining(const Mode& mode) const
{
    return std::max(mode.dailyBudget - usedBy(mode), 0.0);
}
