/*
 * Puts the process back to its start state around each test, so that tests in one program do not
 * depend on their order. RecordStartState takes a snapshot of the global objects, the working
 * folder and the environment; ResetProcessState returns to it, and ProcessStateChanges names what
 * differs from it. The installed listener runs the reset before and after each test and moves the
 * test into a fresh folder. The snapshot must be taken before anything changes the globals, since
 * whatever it finds counts as the start.
 */
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

#include "battle/AnimationManager.h"
#include "engine/Random.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Application.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/DisplayMode.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/GraphicsDeviceFrameTarget.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "host/audio/AudioDevice.h"
#include "host/audio/AudioMixer.h"
#include "host/os/Clock.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "host/os/SingleInstance.h"
#include "host/window/Keyboard.h"
#include "scenario/MapScriptHost.h"
#include "scenario/MessageWindow.h"
#include "strategy/EventRules.h"
#include "strategy/MapEffects.h"
#include "support/Process.h"
#include "ui/ConfirmDialog.h"
#include "ui/PanelManager.h"
#include "ui/UiServices.h"

extern char** environ;

namespace {

// One process-wide object: its bytes at the start (to tell whether a test left it changed) and
// how it is put back.
struct Tracked {
    // The name is what ProcessStateChanges reports. The object is watched by address, so it must
    // stay in place for the whole run.
    const char* name;
    const void* object;
    std::size_t size;
    std::function<void()> reset;
    std::vector<unsigned char> start;
};

// An object the program builds by default at static initialisation: destroyed and built
// again on the zeroed storage, exactly as the program starts with it.
template <typename T>
Tracked Renewed(const char* name, T& object) {
    return {name,
            &object,
            sizeof(T),
            [&object] {
                // The object is rebuilt at the same address, so pointers to it stay valid. Zeroing
                // in between also resets padding and members the constructor leaves unset, which
                // the byte comparison would otherwise see as changes.
                std::destroy_at(&object);
                std::memset(static_cast<void*>(&object), 0, sizeof(T));
                ::new (static_cast<void*>(&object)) T();
            },
            {}};
}

// An object that start-up fills with its own values: those are copied at the start and
// assigned back.
template <typename T>
Tracked Restored(const char* name, T& object) {
    // The copy is made when the list is built. It is shared because std::function needs a callable
    // that can be copied, and T is then copied only once.
    auto saved = std::make_shared<T>(object);
    return {name, &object, sizeof(T), [&object, saved] { object = *saved; }, {}};
}

struct StartState {
    std::vector<Tracked> objects;
    std::string workingFolder;
    std::vector<std::string> environment;
};

// Null until RecordStartState runs; it then lives until the process ends.
StartState* start = nullptr;

std::vector<Tracked> TrackedObjects() {
    std::vector<Tracked> list;
    // The scheduler first: its tasks' data goes while the objects they use still stand.
    list.push_back(Renewed("taskScheduler", taskScheduler));
    list.push_back(Renewed("gameState", gameState));
    list.push_back(Renewed("application", application));
    list.push_back(Renewed("gameWindow", gameWindow));
    list.push_back(Renewed("displayMode", displayMode));
    list.push_back(Renewed("graphicsResetHooks", graphicsResetHooks));
    list.push_back(Renewed("graphicsDeviceFrameTarget", graphicsDeviceFrameTarget));
    // This one, inputManager, soundManager and renderDevice are pointers: only where they point is
    // put back, and the objects behind them are left alone.
    list.push_back(Restored("archiveManager", archiveManager));
    list.push_back(Restored("inputManager", inputManager));
    list.push_back(Restored("soundManager", soundManager));
    list.push_back(Restored("moviePlayer", moviePlayer));
    list.push_back(Restored("graphicsDevice", graphicsDevice));
    list.push_back(Restored("volumeMixer", volumeMixer));
    list.push_back(Restored("renderDevice", renderDevice));
    list.push_back(Renewed("modelLayer", modelLayer));
    list.push_back(Renewed("meshManager", meshManager));
    list.push_back(Renewed("indexBufferPool", indexBufferPool));
    list.push_back(Renewed("pictureCache", pictureCache));
    list.push_back(Renewed("camera", camera));
    list.push_back(Renewed("panelManager", panelManager));
    list.push_back(Renewed("confirmDialog", confirmDialog));
    list.push_back(Restored("uiServices", uiServices));
    list.push_back(Renewed("messageWindow", messageWindow));
    list.push_back(Restored("mapScriptHostOf", mapScriptHostOf));
    list.push_back(Renewed("mapEffectRegistry", mapEffectRegistry));
    list.push_back(Renewed("animationManager", animationManager));
    // Taken as raw bytes from the live objects once the list is complete.
    for (Tracked& t : list) {
        const auto* bytes = static_cast<const unsigned char*>(t.object);
        t.start.assign(bytes, bytes + t.size);
    }
    return list;
}

std::vector<std::string> Environment() {
    std::vector<std::string> env;
    // Copies the strings, since later changes to the environment may replace them.
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    return env;
}

void RestoreEnvironment(const std::vector<std::string>& env) {
    // An unchanged environment is left alone, which keeps pointers from earlier getenv calls
    // valid.
    if (Environment() == env) return;
    clearenv();
    for (const std::string& entry : env) {
        // Splits at the first equals sign: "A=b=c" gives the name "A" and the value "b=c".
        const auto eq = entry.find('=');
        setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
    }
}

bool KeysHeld() {
    std::uint8_t state[256];
    host::ReadKeyboardState(state);
    for (std::uint8_t s : state)
        if (s) return true;
    return false;
}

}  // namespace

void RecordStartState() {
    // Only the first call records; later ones keep that snapshot.
    if (start) return;
    start = new StartState;
    start->workingFolder = host::WorkingFolder();
    start->environment = Environment();
    start->objects = TrackedObjects();
}

void ResetProcessState() {
    RecordStartState();
    // Tasks go while every object is still in its used state, before the first one is rebuilt.
    taskScheduler.RemoveAll();
    for (Tracked& t : start->objects) t.reset();
    // The rule tables are not in the tracked list, so each entry is set back to its default here.
    for (int t = 0; t < rules::TableCount; ++t)
        std::fill_n(rules::Table(t), rules::TableCapacity, MapEventRule{});
    // A fixed seed gives each test the same random numbers, whichever tests ran before.
    SeedGameRand(1);
    ArchiveManager::SetCommandLine(0, nullptr);
    host::TakeFrontRequest();
    host::UseRealClock();
    host::ReleaseAllTestKeys();
    host::AudioMixer::SetManualStepping(false);
    host::SetMessageBoxPresenter(nullptr);
    host::RecordMessageBoxes(false);  // also drops queued answers
    // Recording stays on between tests, and the list is emptied next so that no test sees
    // another's boxes.
    host::RecordMessageBoxes(true);
    host::TakeRecordedBoxes();
    TakeDebugTrace();
    host::SetWorkingFolder(start->workingFolder.c_str());
    RestoreEnvironment(start->environment);
}

std::vector<std::string> ProcessStateChanges() {
    std::vector<std::string> changes;
    if (!start) return changes;
    for (const Tracked& t : start->objects) {
        // Compares the object's own bytes: a changed pointer shows, but a change in memory it
        // points to does not.
        if (std::memcmp(t.object, t.start.data(), t.size) != 0) changes.push_back(t.name);
    }
    if (host::WorkingFolder() != start->workingFolder)
        changes.push_back("the working folder (" + host::WorkingFolder() + ")");
    if (Environment() != start->environment) changes.push_back("the environment");
    if (host::IsManualClock()) changes.push_back("the manual clock");
    if (KeysHeld()) changes.push_back("held keys");
    if (host::AudioMixer::IsManualStepping()) changes.push_back("the mixer's manual stepping");
    if (host::AudioDevice::Exists()) changes.push_back("the audio device");
    if (host::AudioMixer::PlayingCount() != 0) changes.push_back("playing sound buffers");
    // Asking takes the boxes away, so a second call does not report them again.
    if (!host::TakeRecordedBoxes().empty()) changes.push_back("recorded message boxes");
    return changes;
}

namespace {

// Empty outside a test; the listener sets it at the start and clears it at the end.
std::string scratch;

// Resets the process before a test's fixture is built and after it is gone, and gives the test
// an empty working folder of its own.
class CleanProcessListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        ResetProcessState();
        scratch = MakeTempFolder();
        host::SetWorkingFolder(scratch.c_str());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // The reset leaves the scratch folder before it is removed, so the process never stands in
        // a deleted one.
        ResetProcessState();
        RemoveFolder(scratch);
        scratch.clear();
    }
};

}  // namespace

const std::string& TestScratchFolder() {
    return scratch;
}

int OpenArchives(ArchiveManager& archives, const std::string& folder) {
    // Whatever Open does to the working folder is undone, whether it succeeds or fails, and its
    // result is passed on; DemoGame takes 0 as success.
    const std::string here = host::WorkingFolder();
    const int result = archives.Open(folder.c_str());
    host::SetWorkingFolder(here.c_str());
    return result;
}

void InstallCleanProcessListener() {
    // Recorded here, before the tests run, so the first test cannot shape the snapshot. GoogleTest
    // owns the appended listener and deletes it.
    RecordStartState();
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanProcessListener);
}
