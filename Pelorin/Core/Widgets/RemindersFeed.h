#pragma once

#include "Pelorin/Core/Widgets/CalendarFeed.h"
#include "Pelorin/Core/Widgets/SwitchedFeed.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/TaskLists.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

class DayChange;
class SystemWake;
class TimeZoneChange;

// The model of the reminders widget: what is due today. While active it keeps at most 12 open
// tasks of the desktop's task lists, those due before the start of tomorrow (overdue ones
// included) and those without a due date, in display order; it reads again when the lists change
// and when the day changes, and it ticks tasks off and adds them for today. Access is granted
// while the calendar service answers. Main thread only.
class RemindersFeed final : public SwitchedFeed {
    Q_OBJECT
    // "notAsked", "granted" or "denied".
    Q_PROPERTY(QString access READ accessName NOTIFY accessChanged)
    // The items as { id, title, due (a date or null), hasTime, listColor (a colour or null) }.
    Q_PROPERTY(QVariantList items READ itemList NOTIFY itemsChanged)

public:
    using Access = CalendarFeed::Access;

    struct Item {
        QString id;
        QString title; // "Untitled" when the task has none
        std::optional<QDateTime> due;
        bool hasTime = false;
        std::optional<QColor> listColor;
        bool operator==(const Item&) const = default;
    };

    static constexpr int limit = 12;
    // While active, a read the calendar service didn't answer is tried again after these many
    // seconds, twice as long after each further failure, up to the longest.
    static constexpr double firstRetrySeconds = 10;
    static constexpr double longestRetrySeconds = 1800;

    RemindersFeed(TaskLists& lists, Clock& clock, SystemWake& wake, TimeZoneChange& timeZone,
                  QObject* parent = nullptr);
    ~RemindersFeed() override;

    // The items of `tasks` on `now`'s day: those due before tomorrow or undated, dated ones first
    // by due date, then the undated by title in file-name order, the first 12.
    static QList<Item> itemsFrom(const QList<TaskLists::Task>& tasks, const QDateTime& now);

    Access access() const { return m_access; }
    const QList<Item>& items() const { return m_items; }

    // Reads again now; without access it empties the list and reads nothing.
    Q_INVOKABLE void refresh();
    // Asks the calendar service again whether it answers, then reads (the popover's "Try
    // Again"; an active feed also asks by itself after a failure, waiting longer each time).
    Q_INVOKABLE void requestAccess();
    // Marks the task of the item with `id` done: the item leaves `items` at once; when the
    // service can't mark it, the list is read again.
    Q_INVOKABLE void complete(const QString& id);
    // Adds a task due today with `title`, trimmed; a blank title adds nothing. Reads again after.
    Q_INVOKABLE void add(const QString& title);

Q_SIGNALS:
    void accessChanged();
    void itemsChanged();

protected:
    void start() override;
    void stop() override;

private:
    // Reads whatever the access, and takes the access the answer gives.
    void read();
    // After a read the service didn't answer: ask again later while active.
    void retryLater();
    void setAccess(Access access);
    void setItems(const QList<Item>& items);
    QString accessName() const;
    QVariantList itemList() const;

    TaskLists& m_lists;
    Clock& m_clock;
    SystemWake& m_wake;
    TimeZoneChange& m_timeZone;
    Access m_access = Access::notAsked;
    QList<Item> m_items;
    // Counts reads and edits: a read's answer is taken only while its number is the latest.
    quint64 m_generation = 0;
    std::unique_ptr<DayChange> m_dayChange;
    QMetaObject::Connection m_watch;
    Clock::Handle m_retry;
    double m_retryDelay = firstRetrySeconds;
};
