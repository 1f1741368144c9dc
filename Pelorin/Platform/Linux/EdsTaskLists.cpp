/*
 * Each request becomes a job on the serial queue, carrying its own reference to the shared state.
 * The job gets the store from that state and works on it there, and its result goes to the
 * caller's reply with the given context. Changes travel the other way: the store's callback queues
 * a call to the owner, where a timer turns a burst into one signal.
 */
#include "Pelorin/Platform/Linux/EdsTaskLists.h"

#include "Pelorin/Platform/Linux/ModuleLoader.h"
#include "Pelorin/Platform/Linux/TaskListBackend.h"
#include "Pelorin/Platform/Log.h"

#include <QPointer>

#include <utility>

namespace {

PELORIN_LOGGING_CATEGORY(lcTaskLists, "TaskLists")

const QString moduleName = QStringLiteral("pelorin-tasklists.so");

// How long a burst of changes is gathered before it is told.
constexpr int bunchMs = 150;

} // namespace

struct EdsTaskLists::State {
    QStringList paths;
    // Told of the service's changes, on the main thread.
    QPointer<EdsTaskLists> owner;
    bool loaded = false;
    std::unique_ptr<TaskListBackend::Store> store;

    // The module's client, loaded by the first job; nullptr when the module is missing.
    TaskListBackend::Store* ensureStore()
    {
        // `loaded` records that a load was tried, not that it worked. After a failure, later jobs
        // get nullptr at once, with no new search of the paths and no second warning.
        if (std::exchange(loaded, true))
            return store.get();
        QString problem;
        auto* backend = ModuleLoader::loadAs<TaskListBackend>(paths, QStringLiteral("task list"),
                                                              &problem);
        if (!backend) {
            qCWarning(lcTaskLists).noquote()
                << "The task lists are off: their module can't be loaded:" << Log::priv(problem);
            return nullptr;
        }
        // The queued call makes changeSeen run on the owner's thread, as a QTimer can only be
        // started from the thread it lives in.
        store = backend->store([owner = owner] {
            if (owner)
                QMetaObject::invokeMethod(owner.data(), &EdsTaskLists::changeSeen,
                                          Qt::QueuedConnection);
        });
        return store.get();
    }
};

EdsTaskLists::EdsTaskLists(QStringList modulePaths, QObject* parent)
    : TaskLists(parent), m_state(std::make_shared<State>())
{
    m_state->paths = std::move(modulePaths);
    m_state->owner = this;
    m_bunch.setSingleShot(true);
    m_bunch.setInterval(bunchMs);
    connect(&m_bunch, &QTimer::timeout, this, &TaskLists::changed);
}

// The state is moved into the job, not copied, so that this object keeps no reference that could
// destroy the store on the main thread.
EdsTaskLists::~EdsTaskLists()
{
    // The queue ends its work first; the views and clients go with the last job's state.
    m_queue.post([state = std::move(m_state)]() mutable { state.reset(); });
}

QStringList EdsTaskLists::defaultModulePaths()
{
#ifdef PELORIN_TASKLISTS_MODULE_BUILD_PATH
    return ModuleLoader::defaultPaths(moduleName, QStringLiteral(PELORIN_TASKLISTS_MODULE_BUILD_PATH));
#else
    return ModuleLoader::defaultPaths(moduleName, {});
#endif
}

void EdsTaskLists::changeSeen()
{
    // A running timer isn't restarted, so a steady stream of changes can't put the signal off.
    // Changes at 0, 60 and 140 ms give one signal at about 150 ms; one at 170 ms starts the next
    // wait.
    if (!m_bunch.isActive())
        m_bunch.start();
}

void EdsTaskLists::read(QObject* context, Reply reply)
{
    m_queue.run<std::optional<QList<Task>>>(
        [state = m_state]() -> std::optional<QList<Task>> {
            TaskListBackend::Store* store = state->ensureStore();
            return store ? store->readAll() : std::nullopt;
        },
        context, std::move(reply));
}

void EdsTaskLists::complete(const QString& id, QObject* context, Done done)
{
    m_queue.run<Outcome>(
        [state = m_state, id] {
            TaskListBackend::Store* store = state->ensureStore();
            return store ? store->complete(id) : Outcome::failed;
        },
        context, std::move(done));
}

void EdsTaskLists::add(const QString& title, QDate due, QObject* context, Done done)
{
    m_queue.run<Outcome>(
        [state = m_state, title, due] {
            TaskListBackend::Store* store = state->ensureStore();
            return store ? store->add(title, due) : Outcome::failed;
        },
        context, std::move(done));
}

void EdsTaskLists::watch(bool on)
{
    m_queue.post([state = m_state, on] {
        // Nothing to stop before anything was followed.
        if (!on && !state->loaded)
            return;
        if (TaskListBackend::Store* store = state->ensureStore())
            store->setWatching(on);
    });
}
