#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The desktop's task lists (the to-dos its calendar service keeps): the open tasks of every
// enabled list, ticking one off and adding one to the default list.
class TaskLists : public QObject {
    Q_OBJECT
public:
    struct Task {
        // Finds the task again for `complete`; opaque to the caller.
        QString id;
        // As stored; may be empty.
        QString title;
        // The due moment; for a task due on a day (no time), the start of that day here.
        std::optional<QDateTime> due;
        // The due date carries a time of day.
        bool hasTime = false;
        // The colour of the task's list, if it has one.
        std::optional<QColor> listColor;
        bool operator==(const Task&) const = default;
    };

    enum class Outcome {
        done,
        // No task has that id (any more).
        missing,
        // The service refused or could not be reached.
        failed,
    };

    // The open tasks, or none when the service can't be reached.
    using Reply = std::function<void(std::optional<QList<Task>> tasks)>;
    using Done = std::function<void(Outcome outcome)>;

    using QObject::QObject;

    // Reads the tasks that are not completed, of every enabled list; answers once on `context`'s
    // thread (never once it is gone).
    virtual void read(QObject* context, Reply reply) = 0;
    // Marks the task done, answering as `read` does.
    virtual void complete(const QString& id, QObject* context, Done done) = 0;
    // Adds a task with `title` due on `due` (a day, no time) to the default list; `missing` when
    // there is no default list.
    virtual void add(const QString& title, QDate due, QObject* context, Done done) = 0;
    // Follows the service's changes while `on`.
    virtual void watch(bool on) = 0;

Q_SIGNALS:
    // A task or a list changed: read again.
    void changed();
};
