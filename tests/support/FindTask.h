#pragma once
#include "engine/TaskScheduler.h"

// The data of the scene's task that runs `proc`, or null.
template <class T>
T* FindTask(TaskProc proc) {
    for (int id = 0; id < TaskScheduler::Capacity; ++id)
        if (taskScheduler.InUse(id) && taskScheduler.ProcOf(id) == proc)
            return taskScheduler.Data<T>(id);
    return nullptr;
}
