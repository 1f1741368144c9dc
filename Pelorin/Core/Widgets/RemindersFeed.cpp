/*
 * Keeps the list of today's reminders in step with the task service. Reads go through read(),
 * whose answer sets both the access and the items; refresh() is the gentler entry used by signals
 * and edits, and does not ask while access is missing. Reads and completions advance m_generation,
 * so an answer overtaken by either is dropped. A failed read schedules the next try itself while
 * the feed is active.
 */
#include "Pelorin/Core/Widgets/RemindersFeed.h"

#include "Pelorin/Core/DayChange.h"
#include "Pelorin/Platform/Clock.h"

#include <QCollator>
#include <QLocale>
#include <QPointer>

#include <algorithm>

RemindersFeed::RemindersFeed(TaskLists& lists, Clock& clock, SystemWake& wake,
                             TimeZoneChange& timeZone, QObject* parent)
    : SwitchedFeed(parent), m_lists(lists), m_clock(clock), m_wake(wake), m_timeZone(timeZone)
{
}

// m_watch is set between start() and stop(), so the lists' watch is ended here only if stop()
// hasn't done it.
RemindersFeed::~RemindersFeed()
{
    if (m_watch)
        m_lists.watch(false);
}

QList<RemindersFeed::Item> RemindersFeed::itemsFrom(const QList<TaskLists::Task>& tasks,
                                                    const QDateTime& now)
{
    // The first moment of tomorrow in local time: at 14:30 on 5 March this is the start of 6
    // March. A task due exactly then is already left out. startOfDay() also copes with days on
    // which a clock change skips midnight.
    const QDateTime end = now.toLocalTime().date().addDays(1).startOfDay();
    QList<Item> items;
    for (const TaskLists::Task& task : tasks) {
        if (task.due && *task.due >= end)
            continue; // due on a later day
        Item item;
        item.id = task.id;
        item.title = task.title.isEmpty() ? QStringLiteral("Untitled") : task.title;
        item.due = task.due;
        item.hasTime = task.due && task.hasTime;
        item.listColor = task.listColor;
        items.append(item);
    }

    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numbers inside titles compare by value, so "Task 2" comes before "Task 10".
    collator.setNumericMode(true);
    std::stable_sort(items.begin(), items.end(), [&collator](const Item& a, const Item& b) {
        if (a.due && b.due)
            return *a.due < *b.due;
        // With just one of the two dated, the dated one goes first. Equal dates or titles keep the
        // order in which the service gave them.
        if (a.due || b.due)
            return bool(a.due);
        return collator.compare(a.title, b.title) < 0;
    });
    // Cut after sorting, so the longest overdue tasks stay and undated ones fall off first.
    if (items.size() > limit)
        items.resize(limit);
    return items;
}

void RemindersFeed::start()
{
    // Not refresh(): before the first answer access is notAsked, and refresh() would only empty
    // the list.
    read();
    m_watch = connect(&m_lists, &TaskLists::changed, this, &RemindersFeed::refresh);
    m_lists.watch(true);
    m_dayChange = std::make_unique<DayChange>(m_clock, m_wake, m_timeZone);
    connect(m_dayChange.get(), &DayChange::dayChanged, this, &RemindersFeed::refresh);
}

void RemindersFeed::stop()
{
    m_retry.reset();
    // A feed started again begins with the short wait, however long the last one had grown.
    m_retryDelay = firstRetrySeconds;
    m_dayChange.reset();
    disconnect(m_watch);
    m_watch = {};
    m_lists.watch(false);
}

void RemindersFeed::refresh()
{
    // Access comes back through read(), called by start(), requestAccess() and the retry timer.
    if (m_access != Access::granted) {
        setItems({});
        return;
    }
    read();
}

void RemindersFeed::requestAccess()
{
    read();
}

void RemindersFeed::read()
{
    const quint64 generation = ++m_generation;
    m_lists.read(this, [this, generation](std::optional<QList<TaskLists::Task>> tasks) {
        // A newer read under way has the last word, whether this one failed or not.
        if (generation != m_generation)
            return;
        // The service answering is the access: one that doesn't is as good as a refusal.
        setAccess(tasks ? Access::granted : Access::denied);
        // The day is taken when the answer arrives, so a read that runs past midnight is sorted by
        // the new day.
        setItems(tasks ? itemsFrom(*tasks, m_clock.now()) : QList<Item>());
        if (tasks) {
            m_retry.reset();
            m_retryDelay = firstRetrySeconds;
        } else {
            retryLater();
        }
    });
}

void RemindersFeed::retryLater()
{
    // The service may be starting, or be started later: a card left on "No calendar service"
    // would otherwise wait for "Try Again".
    if (!isActive())
        return;
    const QPointer<RemindersFeed> self(this);
    m_retry = m_clock.after(m_retryDelay, [self] {
        if (self)
            self->read();
    });
    // Doubled after scheduling, so the first wait is the short one: 10, 20, 40 and so on to 1280
    // seconds, then 1800 from there on.
    m_retryDelay = std::min(m_retryDelay * 2, longestRetrySeconds);
}

void RemindersFeed::complete(const QString& id)
{
    // A read under way can't bring the item back.
    ++m_generation;
    // Removed before the service is asked, so the card reacts at once; a failure brings the item
    // back through refresh().
    m_items.removeIf([&id](const Item& item) { return item.id == id; });
    Q_EMIT itemsChanged();
    m_lists.complete(id, this, [this](TaskLists::Outcome outcome) {
        // Done: the service tells of the change itself. Otherwise show what it holds.
        if (outcome != TaskLists::Outcome::done)
            refresh();
    });
}

void RemindersFeed::add(const QString& title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    // The new task gets the local calendar date, which puts it inside the range itemsFrom() keeps.
    const QDate today = m_clock.now().toLocalTime().date();
    m_lists.add(trimmed, today, this, [this](TaskLists::Outcome) { refresh(); });
}

void RemindersFeed::setAccess(Access access)
{
    if (access == m_access)
        return;
    m_access = access;
    Q_EMIT accessChanged();
}

// Items compare member by member, so a read that brings the same tasks doesn't make the card
// rebuild its list.
void RemindersFeed::setItems(const QList<Item>& items)
{
    if (items == m_items)
        return;
    m_items = items;
    Q_EMIT itemsChanged();
}

QString RemindersFeed::accessName() const
{
    switch (m_access) {
    case Access::granted:
        return QStringLiteral("granted");
    case Access::denied:
        return QStringLiteral("denied");
    case Access::notAsked:
        break;
    }
    return QStringLiteral("notAsked");
}

QVariantList RemindersFeed::itemList() const
{
    QVariantList list;
    for (const Item& item : m_items) {
        list.append(QVariantMap{
            {QStringLiteral("id"), item.id},
            {QStringLiteral("title"), item.title},
            {QStringLiteral("due"), item.due ? QVariant(*item.due) : QVariant()},
            {QStringLiteral("hasTime"), item.hasTime},
            {QStringLiteral("listColor"), item.listColor ? QVariant(*item.listColor) : QVariant()},
        });
    }
    return list;
}
