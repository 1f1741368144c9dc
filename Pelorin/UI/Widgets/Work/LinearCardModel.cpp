/*
 * Turns the polled list of Linear issues into the strings, symbols and rows that the card and its
 * popover show. The instance methods reach the data through issues(), directly or by way of
 * count(), and have a form for when there is none. Nothing is cached: a property read works its
 * answer out again from what the feed holds at that moment. The static helpers map a priority
 * number or state type to its look and use no other state.
 */
#include "Pelorin/UI/Widgets/Work/LinearCardModel.h"

#include "Pelorin/Core/Widgets/ServiceFeed.h"
#include "Pelorin/Platform/SkeletonFormat.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>

using LinearFeed = ServiceFeed<QList<Linear::Issue>>;

// Null when nothing is polled, when the feed carries another type than LinearFeed, or when it has
// no value. The pointer is borrowed, so callers use it at once and don't store it.
const QList<Linear::Issue>* LinearCardModel::issues() const
{
    const auto* feed = dynamic_cast<const LinearFeed*>(polled());
    return feed && feed->value() ? &*feed->value() : nullptr;
}

QString LinearCardModel::help() const
{
    // A loaded but empty list isn't null: it reads "0 open issues assigned to you".
    if (!issues())
        return QStringLiteral("Linear");
    return QString::number(count()) + QStringLiteral(" open issues assigned to you");
}

int LinearCardModel::count() const
{
    return issues() ? int(issues()->size()) : 0;
}

QString LinearCardModel::smallLabel() const
{
    return count() == 1 ? QStringLiteral("ISSUE") : QStringLiteral("ISSUES");
}

QString LinearCardModel::eyebrow() const
{
    return count() > 0 ? QStringLiteral("Linear · ") + QString::number(count())
                             + QStringLiteral(" open")
                       : QStringLiteral("Linear");
}

QVariantList LinearCardModel::rows() const
{
    QVariantList list;
    if (!issues())
        return list;
    // A day that was never set is an invalid QDate; the system's current date then stands in.
    const QDate today = m_today.isValid() ? m_today : QDate::currentDate();
    const QLocale locale;
    for (const Linear::Issue& issue : *issues()) {
        const PrioritySymbol priority = prioritySymbol(issue.priority);
        QVariantMap row{{QStringLiteral("identifier"), issue.identifier},
                        {QStringLiteral("title"), issue.title},
                        {QStringLiteral("url"), issue.url},
                        {QStringLiteral("prioritySymbol"), priority.name},
                        {QStringLiteral("priorityFill"), priority.value},
                        {QStringLiteral("priorityName"), priorityName(issue.priority)},
                        {QStringLiteral("urgent"), issue.priority == 1},
                        {QStringLiteral("stateSymbol"), stateSymbol(issue.stateType)},
                        {QStringLiteral("started"), issue.stateType == QLatin1String("started")},
                        {QStringLiteral("detail"), issue.identifier + QStringLiteral(" · ") + issue.state},
                        {QStringLiteral("due"), QString()},
                        {QStringLiteral("overdue"), false}};
        // The row already holds an empty "due" and a false "overdue", so the keys exist without a
        // due date too; insert() replaces them here.
        if (issue.due) {
            const QTimeZone zone = QTimeZone::systemTimeZone();
            // The day is taken in the same zone as the text below, so both agree: 23:30 UTC on the
            // 14th is the 15th at UTC+2.
            const QDate day = issue.due->toTimeZone(zone).date();
            // The abbreviated month name and the day number, as the locale orders them.
            row.insert(
                QStringLiteral("due"),
                QStringLiteral("· due ")
                    + SkeletonFormat::format(*issue.due, QStringLiteral("MMMd"), locale, zone));
            // Strictly earlier, so an issue due today isn't overdue yet.
            row.insert(QStringLiteral("overdue"), day < today);
        }
        list.append(row);
    }
    return list;
}

LinearCardModel::PrioritySymbol LinearCardModel::prioritySymbol(qint64 priority)
{
    switch (priority) {
    case 1:
        return {QStringLiteral("exclamationmark.square.fill"), -1};
    case 2:
        return {QStringLiteral("cellularbars"), 1.0};
    case 3:
        return {QStringLiteral("cellularbars"), 0.66};
    case 4:
        return {QStringLiteral("cellularbars"), 0.33};
    default:
        return {QStringLiteral("minus"), -1};
    }
}

QString LinearCardModel::priorityName(qint64 priority)
{
    static const QStringList names{QStringLiteral("No priority"), QStringLiteral("Urgent"),
                                   QStringLiteral("High"), QStringLiteral("Medium"),
                                   QStringLiteral("Low")};
    // Clamped before the narrowing to int, which keeps the index inside the five names: -1 gives
    // "No priority", 9 gives "Low".
    return names.at(int(std::clamp<qint64>(priority, 0, 4)));
}

QString LinearCardModel::stateSymbol(const QString& stateType)
{
    if (stateType == QLatin1String("started"))
        return QStringLiteral("circle.lefthalf.filled");
    if (stateType == QLatin1String("backlog") || stateType == QLatin1String("triage"))
        return QStringLiteral("circle.dashed");
    return QStringLiteral("circle");
}
