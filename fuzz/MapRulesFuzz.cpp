// Map rule tables: the input replaces the rule archive's data file (the demo index stays). A
// new game's map then loads the stage's table and the extra tables through the archive manager
// and evaluates them, so that every condition and action a rule names runs on the operands the
// input gives, and the events the rules queued are run for a few frames.
//
// Building the map's scene (its textures, sprites and meshes) costs far more than the rules, and
// does not depend on them: it is built once, and the map, the game data and the drawing layer
// are put back to that state after each input. What an input's actions create is released
// then, so that memory stays flat; should an action have released part of the scene itself, the
// scene is built anew.
#include <memory>
#include <new>
#include <vector>

#include "FuzzSupport.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"
#include "host/gpu/RecordingDevice.h"
#include "strategy/EventRules.h"
#include "strategy/MapEffects.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"

namespace {

ArchiveManager* archives = nullptr;
host::gpu::RecordingDevice* device = nullptr;
std::string folder;

// The game data an input's rules can change, as a new game has it. A new game costs more than
// all the rest of an input (every character is built from the tables), so the game object
// stays and these go back; the record tables it read are the demo data's and never change.
struct GameData {
    CharacterTable characters;
    SquadTable squads;
    BaseTable bases;
    OrderQueues queues;
    Resources resources;
    HandOverState handOver;
    GameFlagSet flags;
    StoryState story;
    EventPictureSet pictures;
    ScriptReadSet scripts;
    MapScriptReadSet mapScripts;

    __attribute__((no_sanitize("coverage"))) void Take() {
        characters = gameState.Characters();
        squads = gameState.Squads();
        bases = gameState.Bases();
        queues = gameState.Queues();
        resources = gameState.ResourceState();
        handOver = gameState.HandOver();
        flags = gameState.GameFlags();
        story = gameState.Story();
        pictures = gameState.EventPicturesSeen();
        scripts = gameState.ScriptsRead();
        mapScripts = gameState.MapScriptsRead();
    }
    __attribute__((no_sanitize("coverage"))) void Put() const {
        gameState.Characters() = characters;
        gameState.Squads() = squads;
        gameState.Bases() = bases;
        gameState.Queues() = queues;
        gameState.ResourceState() = resources;
        gameState.HandOver() = handOver;
        gameState.GameFlags() = flags;
        gameState.Story() = story;
        gameState.EventPicturesSeen() = pictures;
        gameState.ScriptsRead() = scripts;
        gameState.MapScriptsRead() = mapScripts;
        gameState.ClearEventQueue();
        gameState.ClearBacklog();
    }
};

// The state right after the map's scene was built.
struct Baseline {
    StrategyMap map;
    GameData game;
    ModelLayer layer;
    Camera view;
    MapEffectRegistry effects;
    std::vector<TextureSlot> textures;
    std::vector<VertexBufferSlot> meshes;
    std::vector<IndexBufferSlot> indices;
};
Baseline* baseline = nullptr;

void FreshGame() {
    // Every input starts from the same new game, whatever the last one's rules changed.
    std::destroy_at(&gameState);
    ::new (&gameState) GameState();
    gameState.NewGame();
    // All the extra tables on, so that each entry of the archive is read.
    for (std::int16_t t = 0; t < rules::TableCount; ++t) gameState.SetRuleTableEnabled(t, 1);
}

void OpenArchives() {
    if (archives->Open(folder.c_str()) != 0) std::abort();
}

// Records a pool's slots; they are put back through the first slot's address, so the pool
// must hold them in one array.
template <class Slot, class SlotOf>
void Record(std::vector<Slot>& out, int capacity, SlotOf slotOf) {
    out.clear();
    for (int i = 0; i < capacity; ++i) {
        const Slot* slot = slotOf(static_cast<std::int16_t>(i));
        if (slot != slotOf(0) + i) std::abort();
        out.push_back(*slot);
    }
}

// Builds the map's scene on an empty drawing layer and records it.
void BuildBaseline() {
    taskScheduler.RemoveAll();
    FreshGame();
    const std::int16_t id = taskScheduler.CreateTask<StrategyMap>(StrategyMapTaskProc);
    StrategyMap* map = taskScheduler.Data<StrategyMap>(id);
    if (map == nullptr) std::abort();
    map->Init();
    delete baseline;
    baseline = new Baseline{*map, {}, modelLayer, camera, mapEffectRegistry, {}, {}, {}};
    baseline->game.Take();
    // The scene build starts no task of its own; a map restored into a new task is whole.
    taskScheduler.RemoveAll();
    Record(baseline->textures, PictureCache::Capacity,
           [](std::int16_t id) { return pictureCache.SlotOf(id); });
    Record(baseline->meshes, MeshManager::Capacity,
           [](std::int16_t id) { return meshManager.SlotOf(id); });
    Record(baseline->indices, IndexBufferPool::Capacity,
           [](std::int16_t id) { return indexBufferPool.SlotOf(id); });
}

// Puts one pool back as it was after the scene build: what the input created is released, and
// the scene's own records get their counts and sizes back. False when the input released a
// resource of the scene (its record then stays empty).
// The harness's own loops carry no coverage: they would only add noise to what the fuzzer
// measures, and cost more than the rules themselves.
template <class Slot, class Handle, class Release, class Keep>
__attribute__((no_sanitize("coverage"))) bool RestorePool(Slot* slots, std::vector<Slot>& saved,
                                                          Handle Slot::*handle, Release release,
                                                          Keep keep) {
    bool whole = true;
    Slot* kept = saved.data();
    const std::size_t count = saved.size();
    for (std::size_t i = 0; i < count; ++i) {
        Slot& slot = slots[i];
        if (slot.used && !kept[i].used && keep(slot)) {
            kept[i] = slot;
            continue;
        }
        if (slot.*handle != 0 && slot.*handle != kept[i].*handle) release(slot.*handle);
        if (kept[i].used && (!slot.used || slot.*handle != kept[i].*handle)) {
            slot.*handle = 0;
            slot.used = 0;
            whole = false;
            continue;
        }
        slot = kept[i];
    }
    return whole;
}

// An archive picture an input loaded stays loaded (its decoding costs more than the rest of
// an input): the harness holds one reference, so that later loads of the picture share it as
// they would share a picture the scene holds. There are only so many pictures in the data.
__attribute__((no_sanitize("coverage"))) bool KeepPicture(TextureSlot& slot) {
    if (slot.picture < 0 || slot.pool != host::gpu::PoolSystem) return false;
    slot.referenceCount = 1;
    return true;
}

// Back to the state after the scene build; false when the scene must be built again.
bool RestoreScene() {
    taskScheduler.RemoveAll();
    bool whole = RestorePool<TextureSlot>(
        pictureCache.SlotOf(0), baseline->textures, &TextureSlot::texture,
        [](host::gpu::TextureHandle h) { renderDevice->ReleaseTexture(h); }, KeepPicture);
    whole &= RestorePool<VertexBufferSlot>(
        meshManager.SlotOf(0), baseline->meshes, &VertexBufferSlot::buffer,
        [](host::gpu::VertexBufferHandle h) { renderDevice->ReleaseVertexBuffer(h); },
        [](const VertexBufferSlot&) { return false; });
    whole &= RestorePool<IndexBufferSlot>(
        indexBufferPool.SlotOf(0), baseline->indices, &IndexBufferSlot::buffer,
        [](host::gpu::IndexBufferHandle h) { renderDevice->ReleaseIndexBuffer(h); },
        [](const IndexBufferSlot&) { return false; });
    modelLayer = baseline->layer;
    camera = baseline->view;
    mapEffectRegistry = baseline->effects;
    device->ClearRecord();
    return whole;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterScratchFolder(true);
    folder = host::WorkingFolder();
    archives = new ArchiveManager;
    archiveManager = archives;
    device = new host::gpu::RecordingDevice;
    StartDrawingLayer(device);
    OpenArchives();
    BuildBaseline();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteFile("DATA\\data09.gd", data, size);
    OpenArchives();
    baseline->game.Put();
    const std::int16_t id = taskScheduler.CreateTask<StrategyMap>(StrategyMapTaskProc);
    StrategyMap* map = taskScheduler.Data<StrategyMap>(id);
    if (map == nullptr) std::abort();
    *map = baseline->map;
    map->LoadRuleTables();
    map->EvaluateRules();
    map->RequestMode(MAP_MODE_EVALUATE_RULES);
    // The lead-in is skipped (as when a battle set-up is taken up again): the frames then run
    // the evaluation mode and the events the rules queued, not only the map's fade-in.
    map->SkipLeadIn();
    for (int frame = 0; frame < 8 && taskScheduler.InUse(id); ++frame) taskScheduler.RunFrame();
    if (!RestoreScene()) {
        // Everything left goes, and the scene is built as at the start.
        modelLayer.ReleaseAll();
        meshManager.ReleaseAll();
        indexBufferPool.ReleaseAll();
        pictureCache.ReleaseAll();
        BuildBaseline();
    }
    fuzz::DropBoxes();
    return 0;
}
