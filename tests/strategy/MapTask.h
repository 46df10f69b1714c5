#pragma once
#include <new>

#include "engine/TaskScheduler.h"
#include "strategy/StrategyMap.h"

// A fresh map task as the scene start makes it (the task tree emptied first), initialised;
// none when no task could be made.
inline StrategyMap* NewMapTask() {
    taskScheduler.RemoveAll();
    const std::int16_t id = taskScheduler.Create(StrategyMapTaskProc, sizeof(StrategyMap));
    if (id < 0) return nullptr;
    auto* map = new (taskScheduler.GetData(id)) StrategyMap();
    map->Init();
    return map;
}
