#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

// A serial background queue ("app.pelorin.<component>"): jobs run one after another, in the
// order they were posted, never two at once.
//
// By default a queue holds no thread of its own: each job runs on a thread of one pool that all
// queues share, and the next job of the queue is handed to the pool when the one before it ends.
// The pool's threads go away when they have been idle a few seconds, so at rest no queue costs a
// thread. A queue whose jobs keep things that belong to the thread that made them (a SQL
// connection, a QObject with timers or notifiers, thread-local state) asks for a `dedicated`
// thread instead and keeps it for its lifetime.
class SerialQueue {
public:
    enum class Threading { pooled, dedicated };

    explicit SerialQueue(const QString& label, Threading threading = Threading::pooled);
    ~SerialQueue(); // runs what is queued first

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    QString label() const;

    void post(std::function<void()> job);

    // Runs `job` on the queue and hands its result to `done` on `context`'s thread; nothing is
    // delivered once `context` is gone.
    //
    // For a context of the main thread the result travels through the application object, which
    // outlives it, and the context is looked for only on arrival: a context destroyed on its
    // thread while the job ends on the queue could otherwise be handed an event after its
    // destructor had cleared its own.
    template <typename R>
    void run(std::function<R()> job, QObject* context, std::function<void(R)> done)
    {
        QPointer<QObject> guard(context);
        QCoreApplication* const app = QCoreApplication::instance();
        const bool onMain = context && app && context->thread() == app->thread();
        post([job = std::move(job), guard, onMain, done = std::move(done)]() mutable {
            auto result = std::make_shared<R>(job());
            if (!guard)
                return;
            auto deliver = [guard, done = std::move(done), result] {
                if (guard)
                    done(std::move(*result));
            };
            if (QCoreApplication* const receiver = onMain ? QCoreApplication::instance() : nullptr)
                QMetaObject::invokeMethod(receiver, std::move(deliver), Qt::QueuedConnection);
            else
                QMetaObject::invokeMethod(guard.data(), std::move(deliver), Qt::QueuedConnection);
        });
    }

    // Runs `job` on the queue and waits for it; from a job of this same queue it runs at once.
    // Only for start-up reads and shutdown.
    void runAndWait(const std::function<void()>& job);
    // Waits until everything posted so far has run.
    void waitForIdle();

    // True while the calling thread runs a job of this queue.
    bool isCurrent() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
