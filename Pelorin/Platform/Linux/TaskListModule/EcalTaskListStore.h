#pragma once

#include "Pelorin/Platform/Linux/TaskListBackend.h"

#include <QHash>

typedef struct _ECalClient ECalClient;
typedef struct _ECalClientView ECalClientView;
typedef struct _ECalComponent ECalComponent;
typedef struct _ESource ESource;
typedef struct _ESourceRegistry ESourceRegistry;

// The task lists of Evolution Data Server on the session bus, through its client library: one
// client per enabled list, connected when first read; while watched, one client view per list
// whose changes come on the main loop (which iterates the default main context they were made
// in). The service is started by D-Bus activation on first use.
class EcalTaskListStore final : public TaskListBackend::Store {
public:
    explicit EcalTaskListStore(std::function<void()> changed);
    ~EcalTaskListStore() override;

    std::optional<QList<TaskLists::Task>> readAll() override;
    TaskLists::Outcome complete(const QString& id) override;
    TaskLists::Outcome add(const QString& title, QDate due) override;
    void setWatching(bool on) override;

private:
    // An enabled list that answered.
    struct List {
        QString uid;
        std::optional<QColor> color;
        ECalClient* client = nullptr;
    };

    static void onChange(void*, void*, void* data);
    static void onSourceChange(ESourceRegistry*, ESource*, void* data);
    bool ensureRegistry();
    ECalClient* clientFor(ESource* source);
    void follow(const QString& uid, ECalClient* client);
    void stopFollowing(ECalClientView* view);
    void dropViews();
    std::optional<QList<List>> connectAll();
    static std::optional<QDateTime> dueOf(ECalClient* client, ECalComponent* comp, bool& hasTime);
    static std::optional<QColor> colorOf(ESource* source);
    ECalClient* locate(const QString& id, QByteArray& uid);

    // Runs on the main thread.
    std::function<void()> m_changed;
    ESourceRegistry* m_registry = nullptr;
    // Connected clients by their list's uid.
    QHash<QString, ECalClient*> m_clients;
    QHash<QString, ECalClientView*> m_views;
    bool m_watching = false;
};
