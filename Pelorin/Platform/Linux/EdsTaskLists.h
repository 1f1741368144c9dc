#pragma once

#include "Pelorin/Platform/SerialQueue.h"
#include "Pelorin/Platform/TaskLists.h"

#include <QStringList>
#include <QTimer>

#include <memory>

// The task lists of Evolution Data Server on the session bus (the store the desktop's calendar
// and to-do programs and their online accounts write to). Its calls run on the serial queue
// "app.pelorin.tasklists"; changes come from the service's client views and reach the main thread
// as `changed`, bunched. The service's client library comes with the task list module
// (pelorin-tasklists.so, see TaskListBackend), which the first job loads; without the module the
// task lists are off: reads answer none and changes fail, with one warning in the log. The
// service is started by D-Bus activation on first use; while it can't be reached, reads answer
// none.
class EdsTaskLists final : public TaskLists {
    Q_OBJECT
public:
    // `modulePaths`: where the module may be, tried in order.
    explicit EdsTaskLists(QStringList modulePaths = defaultModulePaths(), QObject* parent = nullptr);
    ~EdsTaskLists() override;

    static QStringList defaultModulePaths();

    void read(QObject* context, Reply reply) override;
    void complete(const QString& id, QObject* context, Done done) override;
    void add(const QString& title, QDate due, QObject* context, Done done) override;
    void watch(bool on) override;

    // What the queue's jobs share; lives on the queue.
    struct State;

private:
    // Tells of a change a little later, once for a burst.
    void changeSeen();

    std::shared_ptr<State> m_state;
    SerialQueue m_queue{QStringLiteral("app.pelorin.tasklists")};
    QTimer m_bunch;
};
