#pragma once

#include "engine/TaskScheduler.h"
#include "strategy/StrategyMap.h"

// A fresh map task as the scene start makes it (the task tree emptied first), initialised;
// none when no task could be made.
inline StrategyMap* NewMapTask() {
    taskScheduler.RemoveAll();
    const std::int16_t id = taskScheduler.CreateTask<StrategyMap>(StrategyMapTaskProc);
    if (id < 0) return nullptr;
    auto* map = taskScheduler.Data<StrategyMap>(id);
    map->Init();
    return map;
}
