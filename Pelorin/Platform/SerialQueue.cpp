#include "Pelorin/Platform/SerialQueue.h"

#include <QThread>

SerialQueue::SerialQueue(const QString& label) : m_label(label)
{
    m_thread = new QThread;
    m_thread->setObjectName(label);
    m_worker = new QObject;
    m_worker->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

SerialQueue::~SerialQueue()
{
    waitForIdle();
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void SerialQueue::post(std::function<void()> job)
{
    QMetaObject::invokeMethod(m_worker, std::move(job), Qt::QueuedConnection);
}

void SerialQueue::runAndWait(const std::function<void()>& job)
{
    if (QThread::currentThread() == m_thread) {
        job();
        return;
    }
    QMetaObject::invokeMethod(m_worker, job, Qt::BlockingQueuedConnection);
}

void SerialQueue::waitForIdle()
{
    runAndWait([] {});
}
