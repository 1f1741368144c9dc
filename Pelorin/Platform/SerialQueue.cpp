#include "Pelorin/Platform/SerialQueue.h"

#include "Pelorin/Platform/WorkerPool.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <deque>

namespace {

// The queue whose job the calling thread is running, if any.
thread_local SerialQueue::State* t_current = nullptr;

} // namespace

struct SerialQueue::State {
    QString label;
    Threading threading = Threading::pooled;

    QMutex mutex;
    std::deque<std::function<void()>> jobs; // under mutex
    bool scheduled = false;                 // a job is handed out or running; under mutex

    // Only for a dedicated thread.
    QThread* thread = nullptr;
    QObject* worker = nullptr;
};

namespace {

void dispatch(const std::shared_ptr<SerialQueue::State>& state);

// Runs the queue's oldest job, then hands out the next one, if any.
void runNext(const std::shared_ptr<SerialQueue::State>& state)
{
    std::function<void()> job;
    {
        QMutexLocker lock(&state->mutex);
        job = std::move(state->jobs.front());
        state->jobs.pop_front();
    }
    SerialQueue::State* const outer = t_current;
    t_current = state.get();
    job();
    job = nullptr; // what the job holds goes before the next one starts
    t_current = outer;

    QMutexLocker lock(&state->mutex);
    if (state->jobs.empty())
        state->scheduled = false;
    else
        dispatch(state);
}

// Called with the mutex held and one job waiting.
void dispatch(const std::shared_ptr<SerialQueue::State>& state)
{
    state->scheduled = true;
    if (state->threading == SerialQueue::Threading::dedicated) {
        QMetaObject::invokeMethod(
            state->worker, [state] { runNext(state); }, Qt::QueuedConnection);
        return;
    }
    if (WorkerPool* pool = WorkerPool::shared()) {
        pool->start([state] { runNext(state); });
        return;
    }
    // Only while the process ends, after the pool is gone: the job runs here and now.
    state->mutex.unlock();
    runNext(state);
    state->mutex.lock();
}

} // namespace

SerialQueue::SerialQueue(const QString& label, Threading threading)
    : m_state(std::make_shared<State>())
{
    m_state->label = label;
    m_state->threading = threading;
    if (threading == Threading::dedicated) {
        m_state->thread = new QThread;
        m_state->thread->setObjectName(label);
        m_state->worker = new QObject;
        m_state->worker->moveToThread(m_state->thread);
        QObject::connect(m_state->thread, &QThread::finished, m_state->worker,
                         &QObject::deleteLater);
        m_state->thread->start();
    }
}

SerialQueue::~SerialQueue()
{
    waitForIdle();
    if (QThread* thread = m_state->thread) {
        thread->quit();
        thread->wait();
        delete thread;
        m_state->thread = nullptr;
        m_state->worker = nullptr;
    }
}

QString SerialQueue::label() const
{
    return m_state->label;
}

void SerialQueue::post(std::function<void()> job)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->jobs.push_back(std::move(job));
    if (!m_state->scheduled)
        dispatch(m_state);
}

bool SerialQueue::isCurrent() const
{
    return t_current == m_state.get();
}

void SerialQueue::runAndWait(const std::function<void()>& job)
{
    if (isCurrent()) {
        job();
        return;
    }
    QSemaphore done;
    post([&job, &done] {
        job();
        done.release();
    });
    // A job on a pool thread that waits for another queue gives its place in the pool up meanwhile,
    // so that the job it waits for can't be left behind it.
    WorkerPool* pool = WorkerPool::shared();
    if (pool && !pool->isPoolThread())
        pool = nullptr;
    if (pool)
        pool->releaseThread();
    done.acquire();
    if (pool)
        pool->reserveThread();
}

void SerialQueue::waitForIdle()
{
    runAndWait([] {});
}
