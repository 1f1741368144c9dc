#include "Pelorin/Platform/WorkerPool.h"

#include <QDeadlineTimer>
#include <QGlobalStatic>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>

namespace {

// Jobs of the serial queues are short (a file read or write, a process start, a bus or X
// request), so a few threads serve them all.
constexpr int sharedThreads = 4;
constexpr std::chrono::milliseconds sharedExpiry(2000);

struct SharedPool : WorkerPool {
    SharedPool() : WorkerPool(QStringLiteral("app.pelorin.queues"), sharedThreads, sharedExpiry) {}
};

Q_GLOBAL_STATIC(SharedPool, sharedPool)

thread_local const WorkerPool* t_pool = nullptr;

} // namespace

struct WorkerPool::Worker {
    QThread* thread = nullptr;
    QWaitCondition wake;
    bool woken = false; // handed work while idle; under the pool's mutex
};

WorkerPool::WorkerPool(const QString& name, int maxThreads, std::chrono::milliseconds expiry)
    : m_name(name), m_maxThreads(std::max(1, maxThreads)), m_expiry(expiry)
{
}

WorkerPool::~WorkerPool()
{
    std::vector<QThread*> threads;
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        for (Worker* idle : m_idle) {
            idle->woken = true;
            idle->wake.wakeOne();
        }
        m_idle.clear();
        for (Worker* worker : m_workers)
            threads.push_back(worker->thread);
        threads.insert(threads.end(), m_ended.begin(), m_ended.end());
        m_ended.clear();
    }
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
}

WorkerPool* WorkerPool::shared()
{
    return sharedPool();
}

void WorkerPool::start(std::function<void()> task)
{
    QMutexLocker lock(&m_mutex);
    reapLocked();
    m_tasks.push_back(std::move(task));
    if (m_busy < m_maxThreads)
        wakeOrMakeLocked();
}

void WorkerPool::releaseThread()
{
    QMutexLocker lock(&m_mutex);
    --m_busy;
    if (!m_tasks.empty() && m_busy < m_maxThreads)
        wakeOrMakeLocked();
}

void WorkerPool::reserveThread()
{
    QMutexLocker lock(&m_mutex);
    ++m_busy; // may pass the limit for a moment; the thread then goes idle after its task
}

bool WorkerPool::isPoolThread() const
{
    return t_pool == this;
}

int WorkerPool::threadCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_workers.size());
}

// With the mutex held, room under the limit and a task waiting.
void WorkerPool::wakeOrMakeLocked()
{
    ++m_busy;
    if (!m_idle.empty()) {
        Worker* worker = m_idle.back();
        m_idle.pop_back();
        worker->woken = true;
        worker->wake.wakeOne();
        return;
    }
    auto* worker = new Worker;
    worker->thread = QThread::create([this, worker] { work(worker); });
    worker->thread->setObjectName(m_name);
    m_workers.push_back(worker);
    worker->thread->start();
}

void WorkerPool::reapLocked()
{
    for (QThread* thread : m_ended) {
        thread->wait();
        delete thread;
    }
    m_ended.clear();
}

void WorkerPool::work(Worker* self)
{
    t_pool = this;
    QMutexLocker lock(&m_mutex);
    for (;;) {
        // Counted busy here.
        if (!m_tasks.empty() && m_busy <= m_maxThreads) {
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            task = nullptr;
            lock.relock();
            continue;
        }
        --m_busy;
        if (m_stopping)
            break;
        self->woken = false;
        m_idle.push_back(self);
        const QDeadlineTimer deadline(m_expiry);
        while (!self->woken && self->wake.wait(&m_mutex, deadline)) {
        }
        if (self->woken) {
            if (m_stopping && m_tasks.empty())
                break;
            continue; // counted busy again by whoever woke it
        }
        m_idle.erase(std::find(m_idle.begin(), m_idle.end(), self));
        break;
    }
    m_workers.erase(std::find(m_workers.begin(), m_workers.end(), self));
    if (!m_stopping)
        m_ended.push_back(self->thread);
    delete self;
}
