#pragma once

#include <QMutex>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

class QThread;

// A few threads that run tasks handed to them, made when work comes and ended when idle.
//
// The thread that became idle last takes the next task, so a trickle of small tasks keeps one
// thread busy and lets the others end, where a round robin would keep every one of them alive.
class WorkerPool {
public:
    WorkerPool(const QString& name, int maxThreads, std::chrono::milliseconds expiry);
    ~WorkerPool(); // runs the tasks handed out so far, then ends the threads

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // One pool for the whole program.
    static WorkerPool* shared();

    void start(std::function<void()> task);

    // Called on a pool thread before and after it waits for work elsewhere: meanwhile another
    // thread may take its place, so the work it waits for is not queued behind it.
    void releaseThread();
    void reserveThread();

    // Whether the calling thread is one of this pool's.
    bool isPoolThread() const;
    // Threads alive now, busy or idle.
    int threadCount() const;

private:
    struct Worker;

    void work(Worker* self);
    void wakeOrMakeLocked();
    void reapLocked();

    const QString m_name;
    const int m_maxThreads;
    const std::chrono::milliseconds m_expiry;

    mutable QMutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
    std::vector<Worker*> m_idle;    // the last to become idle at the back
    std::vector<Worker*> m_workers; // alive
    std::vector<QThread*> m_ended;  // to be joined and deleted
    int m_busy = 0;                 // threads counted against the limit
    bool m_stopping = false;
};
