// The brightness ramp that the strategy map lends its map scripts: a task that dims or brightens
// the whole map over some frames, then runs the next map event or lets the script go on.
#include <cstdint>

#include "engine/TaskScheduler.h"
#include "scenario/MapScriptRunner.h"
#include "strategy/StrategyMap.h"

namespace {

// The map's tint when dimmed and when bright.
constexpr int DimLevel = 128, BrightLevel = 255;

}  // namespace

bool StrategyMap::StartBrightness(std::int16_t direction, std::int16_t frames, std::int16_t mode) {
    // Made while the map's or the runner's task runs, it runs after that task in each walk.
    return taskScheduler.CreateTask<MapBrightnessTask>(
               MapBrightnessTaskProc, MapBrightnessTask{this, 0, frames, mode, direction}) >= 0;
}

void MapBrightnessTaskProc() {
    auto* task = taskScheduler.CurrentData<MapBrightnessTask>();
    if (task == nullptr) return;
    StrategyMap* map = task->map;
    // A ramp of no frames (or fewer) ends at its first step instead of dividing by zero.
    const int frames = task->frames < 1 ? 1 : task->frames;
    task->counter = static_cast<std::int16_t>(task->counter + 1);
    const int n = task->counter;
    if (n < frames) {
        const auto level =
            static_cast<std::uint8_t>(task->direction == 1 ? n * 127.0 / frames + DimLevel
                                                           : BrightLevel - n * 128.0 / frames);
        map->TintMap(level, level, level);
        return;
    }
    const auto level = static_cast<std::uint8_t>(task->direction == 1 ? BrightLevel : DimLevel);
    map->TintMap(level, level, level);
    if (task->direction == 1) map->GreyActedMarkers();
    const std::int16_t runNext = task->runNext;
    taskScheduler.KillCurrent();
    if (runNext == 1) {
        map->RunNextEvent();
    } else if (MapScriptRunner* runner = MapScriptRunner::FromTask(map->RunnerTask())) {
        runner->ClearWait();
    }
}
