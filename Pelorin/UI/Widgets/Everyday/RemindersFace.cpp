/*
 * Derives the reminders views' texts, row counts and due states from item maps and an access
 * string. The due functions share dueOf(), which reduces a missing or unusable date to "no due
 * date", and dueText() builds on isOverdue(). The moment is passed in rather than read from the
 * clock, so the results change only with the arguments.
 */
#include "Pelorin/UI/Widgets/Everyday/RemindersFace.h"

#include "Pelorin/UI/Kit/ClockFormat.h"


namespace {

// Gives nothing for a missing, null or unconvertible "due", so callers need a single check before
// comparing dates.
std::optional<QDateTime> dueOf(const QVariantMap& item)
{
    const QVariant due = item.value(QStringLiteral("due"));
    if (!due.isValid() || due.isNull())
        return std::nullopt;
    const QDateTime date = due.toDateTime();
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

} // namespace

QString RemindersFace::help(const QVariantList& items)
{
    if (items.isEmpty())
        return QStringLiteral("Reminders");
    QStringList titles;
    // mid() stops at the end of the list, so one or two items need no special case.
    for (const QVariant& item : items.mid(0, 3))
        titles.append(item.toMap().value(QStringLiteral("title")).toString());
    return titles.join(QStringLiteral(" · "));
}

QString RemindersFace::setupAction(const QString& access, const QString& size)
{
    // Any access value other than "notAsked" gets the text for a missing service, as in
    // setupMessage() and setupButton().
    if (access == QLatin1String("notAsked"))
        return QStringLiteral("Connect Reminders");
    return size == QLatin1String("small") ? QStringLiteral("No calendar service")
                                          : QStringLiteral("No calendar service is running");
}

QString RemindersFace::setupMessage(const QString& access)
{
    if (access == QLatin1String("notAsked"))
        return QStringLiteral("Pelorin shows what’s due today from your task lists, and lets you tick "
                              "it off or add one. Nothing leaves your computer.");
    return QStringLiteral("No calendar service is running. Pelorin reads your task lists from "
                          "Evolution Data Server (the package evolution-data-server), where GNOME "
                          "Calendar, Evolution and your online accounts keep them.");
}

QString RemindersFace::setupButton(const QString& access)
{
    return access == QLatin1String("notAsked") ? QStringLiteral("Allow Reminders Access")
                                               : QStringLiteral("Try Again");
}

QString RemindersFace::eyebrow(int count)
{
    return count <= 0 ? QStringLiteral("Reminders") : QStringLiteral("To do · %1").arg(count);
}

int RemindersFace::rowCount(const QString& size)
{
    if (size == QLatin1String("large"))
        return 2;
    // "small" and unknown sizes both get no rows.
    return size == QLatin1String("medium") ? 1 : 0;
}

bool RemindersFace::isOverdue(const QVariantMap& item, const QDateTime& now)
{
    const std::optional<QDateTime> due = dueOf(item);
    if (!due)
        return false;
    if (item.value(QStringLiteral("hasTime")).toBool())
        return *due < now;
    // An untimed item is compared with the start of the local day: due today at 00:00 it isn't
    // overdue at 15:00, but it is once the next day begins.
    return *due < now.toLocalTime().date().startOfDay();
}

QString RemindersFace::dueText(const QVariantMap& item, const QDateTime& now)
{
    // Comes before the time, so an item due at 9:30 reads "Overdue" at 9:31. An untimed item that
    // isn't overdue gets an empty text.
    if (isOverdue(item, now))
        return QStringLiteral("Overdue");
    const std::optional<QDateTime> due = dueOf(item);
    if (due && item.value(QStringLiteral("hasTime")).toBool()) {
        return ClockFormat::hoursAndMinutes(due->toLocalTime().time());
    }
    return {};
}

QString RemindersFace::markLabel(const QString& title)
{
    return QStringLiteral("Mark %1 as done").arg(title);
}
