#include "strategy/StrategyMap.h"

#include <new>

#include "engine/TaskScheduler.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "scenario/MapScriptRunner.h"
#include "scenario/MessageWindow.h"

namespace {

// The message text's place inside the frame.
constexpr std::int16_t FrameTextX = 32, FrameTextY = 8;
// The map's tint when dimmed and when bright.
constexpr int DimLevel = 128, BrightLevel = 255;
// Camera distances of the two zooms.
constexpr float NearDistance = 400, FarDistance = 600;

}  // namespace

StrategyMap* StrategyMap::FromTask(std::int16_t taskId) {
    if (taskScheduler.ProcOf(taskId) != StrategyMapTaskProc) return nullptr;
    return static_cast<StrategyMap*>(taskScheduler.GetData(taskId));
}

void StrategyMap::Init() {
    *this = StrategyMap{};
}

void StrategyMap::PlaceMessageFrame(std::int16_t x, std::int16_t y) {
    for (std::int16_t node : frameNodes) modelLayer.SetPosition(node, x, y, 0);
    messageWindow.MoveTo(static_cast<std::int16_t>(x + FrameTextX),
                         static_cast<std::int16_t>(y + FrameTextY));
    frameX = x;
    frameY = y;
}

void StrategyMap::MessageFramePosition(float& x, float& y) const {
    x = frameX;
    y = frameY;
}

bool StrategyMap::StartBrightness(std::int16_t direction, std::int16_t frames, std::int16_t mode) {
    const std::int16_t id = taskScheduler.Create(MapBrightnessTaskProc, sizeof(MapBrightnessTask));
    if (id < 0) return false;
    new (taskScheduler.GetData(id)) MapBrightnessTask{this, 0, frames, mode, direction};
    return true;
}

void StrategyMap::TintMap(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    tint[0] = red;
    tint[1] = green;
    tint[2] = blue;
}

void StrategyMap::FocusNode(std::int16_t node, std::int16_t zoom) {
    std::int32_t position[2] = {};
    gameState.MapNodePosition(node, position);
    cameraX = static_cast<float>(position[0]);
    cameraY = static_cast<float>(position[1]);
    if (zoom == 0) camera.SetDistance(NearDistance);
    if (zoom == 1) camera.SetDistance(FarDistance);
}

void StrategyMapTaskProc() {}

void MapBrightnessTaskProc() {
    auto* task = static_cast<MapBrightnessTask*>(taskScheduler.GetCurrentData());
    if (task == nullptr) return;
    StrategyMap* map = task->map;
    // A ramp of no frames ends at its first step.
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
    const std::int16_t runNext = task->runNext;
    taskScheduler.KillCurrent();
    if (runNext == 1) {
        map->RunNextEvent();
    } else if (MapScriptRunner* runner = MapScriptRunner::FromTask(map->runnerTask)) {
        runner->ClearWait();
    }
}
