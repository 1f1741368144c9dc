#pragma once

#include "Pelorin/Platform/TaskLists.h"

#include <QtPlugin>

#include <functional>
#include <memory>

// What speaks to the calendar service's task lists through its client library. It lives in a
// module of its own (pelorin-tasklists.so) that EdsTaskLists loads when the task lists are first
// used, so that a dock without a reminders card maps none of the service's libraries.
class TaskListBackend {
public:
    // One client of the service. Every call blocks until the service answers: call them from one
    // worker, one at a time.
    class Store {
    public:
        virtual ~Store() = default;
        // The open tasks of every enabled list; none when the service can't be reached.
        virtual std::optional<QList<TaskLists::Task>> readAll() = 0;
        virtual TaskLists::Outcome complete(const QString& id) = 0;
        virtual TaskLists::Outcome add(const QString& title, QDate due) = 0;
        // Follows the lists' changes while `on`.
        virtual void setWatching(bool on) = 0;
    };

    virtual ~TaskListBackend() = default;

    // A client; `changed` runs on the main thread when a task or a list changed while watched.
    virtual std::unique_ptr<Store> store(std::function<void()> changed) = 0;
};

#define TaskListBackend_iid "app.pelorin.Pelorin.TaskListBackend/1"
Q_DECLARE_INTERFACE(TaskListBackend, TaskListBackend_iid)
