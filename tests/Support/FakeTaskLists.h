#pragma once

#include "Pelorin/Platform/TaskLists.h"

#include <QPointer>

// A task store a test scripts: reads wait until the test answers them; ticks and additions change
// `tasks` and answer when the test settles them.
class FakeTaskLists final : public TaskLists {
    Q_OBJECT
public:
    using TaskLists::TaskLists;

    void read(QObject* context, Reply reply) override;
    void complete(const QString& id, QObject* context, Done done) override;
    void add(const QString& title, QDate due, QObject* context, Done done) override;
    void watch(bool on) override { watching = on; }

    int pendingReads() const { return int(m_reads.size()); }
    // Answers the oldest read with `tasks` as they are now (none while not `reachable`). False
    // when none waits.
    bool answerRead();
    // Answers every waiting tick and addition, in order.
    void settle();

    // The store; its order is the order reads answer in.
    QList<Task> tasks;
    bool reachable = true;
    // The service refuses every write.
    bool refuses = false;
    // There is a default list for new tasks.
    bool hasDefaultList = true;
    QStringList completed;
    bool watching = false;

private:
    struct Pending {
        QPointer<QObject> context;
        std::function<void()> answer;
    };
    QList<Pending> m_reads;
    QList<Pending> m_edits;
};
