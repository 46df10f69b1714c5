// Map rule tables: the input replaces the rule archive's data file (the demo index stays). A
// new game's map then loads the stage's table and the extra tables through the archive manager
// and evaluates them, so that every condition and action a rule names runs on the operands the
// input gives, and the events the rules queued are run for a few frames.
#include <memory>
#include <new>

#include "FuzzSupport.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"
#include "host/gpu/RecordingDevice.h"
#include "strategy/EventRules.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"

namespace {
ArchiveManager* archives = nullptr;
host::gpu::RecordingDevice* device = nullptr;
std::string folder;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterScratchFolder(true);
    folder = host::WorkingFolder();
    archives = new ArchiveManager;
    archiveManager = archives;
    device = new host::gpu::RecordingDevice;
    StartDrawingLayer(device);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteFile("DATA\\data09.gd", data, size);
    if (archives->Open(folder.c_str()) != 0) std::abort();
    taskScheduler.RemoveAll();
    // Every input starts from the same new game, whatever the last one's rules changed.
    std::destroy_at(&gameState);
    ::new (&gameState) GameState();
    gameState.NewGame();
    // All the extra tables on, so that each entry of the archive is read.
    for (std::int16_t t = 0; t < rules::TableCount; ++t) gameState.SetRuleTableEnabled(t, 1);
    const std::int16_t id = taskScheduler.CreateTask<StrategyMap>(StrategyMapTaskProc);
    StrategyMap* map = taskScheduler.Data<StrategyMap>(id);
    if (map == nullptr) std::abort();
    map->Init();
    map->EvaluateRules();
    map->RequestMode(MAP_MODE_EVALUATE_RULES);
    for (int frame = 0; frame < 8 && taskScheduler.InUse(id); ++frame) taskScheduler.RunFrame();
    taskScheduler.RemoveAll();
    fuzz::DropBoxes();
    return 0;
}
