/*
 * Makes a new libecal store for each call and hands it the change callback.
 */
#include "Pelorin/Platform/Linux/TaskListModule/EcalTaskListBackend.h"

#include "Pelorin/Platform/Linux/TaskListModule/EcalTaskListStore.h"

std::unique_ptr<TaskListBackend::Store> EcalTaskListBackend::store(std::function<void()> changed)
{
    return std::make_unique<EcalTaskListStore>(std::move(changed));
}
