#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QThread;

// A serial background queue ("app.pelorin.<component>"): jobs run one after another on one
// thread of their own, in the order they were posted.
class SerialQueue {
public:
    explicit SerialQueue(const QString& label);
    ~SerialQueue(); // runs what is queued, then stops the thread

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    QString label() const { return m_label; }

    void post(std::function<void()> job);

    // Runs `job` on the queue and hands its result to `done` on `context`'s thread; nothing is
    // delivered once `context` is gone.
    template <typename R>
    void run(std::function<R()> job, QObject* context, std::function<void(R)> done)
    {
        QPointer<QObject> guard(context);
        post([job = std::move(job), guard, done = std::move(done)]() mutable {
            auto result = std::make_shared<R>(job());
            if (!guard)
                return;
            QMetaObject::invokeMethod(
                guard.data(),
                [guard, done = std::move(done), result] {
                    if (guard)
                        done(std::move(*result));
                },
                Qt::QueuedConnection);
        });
    }

    // Runs `job` on the queue and waits for it. Only for start-up reads and shutdown.
    void runAndWait(const std::function<void()>& job);
    // Waits until everything posted so far has run.
    void waitForIdle();

private:
    QString m_label;
    QThread* m_thread = nullptr;
    QObject* m_worker = nullptr;
};
