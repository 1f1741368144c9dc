#pragma once

#include "Pelorin/Platform/Linux/TaskListBackend.h"

#include <QObject>

// The task list module: clients of the calendar service through libecal.
class EcalTaskListBackend final : public QObject, public TaskListBackend {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TaskListBackend_iid)
    Q_INTERFACES(TaskListBackend)

public:
    std::unique_ptr<Store> store(std::function<void()> changed) override;
};
