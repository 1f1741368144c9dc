#include "Support/FakeTaskLists.h"

void FakeTaskLists::read(QObject* context, Reply reply)
{
    m_reads.append({context, [this, reply = std::move(reply)] {
                        reply(reachable ? std::optional<QList<Task>>(tasks) : std::nullopt);
                    }});
}

void FakeTaskLists::complete(const QString& id, QObject* context, Done done)
{
    m_edits.append({context, [this, id, done = std::move(done)] {
                        if (!reachable || refuses)
                            return done(Outcome::failed);
                        const qsizetype before = tasks.size();
                        tasks.removeIf([&](const Task& task) { return task.id == id; });
                        if (tasks.size() == before)
                            return done(Outcome::missing);
                        completed.append(id);
                        done(Outcome::done);
                    }});
}

void FakeTaskLists::add(const QString& title, QDate due, QObject* context, Done done)
{
    m_edits.append({context, [this, title, due, done = std::move(done)] {
                        if (!reachable || refuses)
                            return done(Outcome::failed);
                        if (!hasDefaultList)
                            return done(Outcome::missing);
                        Task task;
                        task.id = QStringLiteral("added-%1").arg(tasks.size());
                        task.title = title;
                        task.due = due.startOfDay();
                        tasks.append(task);
                        done(Outcome::done);
                    }});
}

bool FakeTaskLists::answerRead()
{
    if (m_reads.isEmpty())
        return false;
    const Pending pending = m_reads.takeFirst();
    if (pending.context)
        pending.answer();
    return true;
}

void FakeTaskLists::settle()
{
    while (!m_edits.isEmpty()) {
        const Pending pending = m_edits.takeFirst();
        if (pending.context)
            pending.answer();
    }
}
