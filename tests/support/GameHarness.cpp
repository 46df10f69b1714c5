/*
 * Sets the global game object up for a test and drives it one frame at a time on a clock that
 * moves only when told to. The constructor saves what it replaces, wires and starts the game; the
 * destructor shuts it down and puts the saved parts back. Between them, Step moves the clock and
 * runs a frame, while key and pointer calls set the input that later frames read. The game reaches
 * back through static hooks, which find the live harness in one file-wide pointer.
 */
#include "support/GameHarness.h"

#include "app/ProgramWiring.h"
#include "engine/KeyCode.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/InputManager.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"
#include "host/os/Clock.h"
#include "host/os/File.h"
#include "host/window/Keyboard.h"
#include "support/Process.h"

namespace {

// The hooks are static and get no instance, so they look here; null while no harness lives.
GameHarness* running = nullptr;

}  // namespace

GameHarness::GameHarness(std::uint32_t startMs) {
    running = this;
    // The game works in a folder of its own, so the save file it opens or creates is the
    // test's alone.
    cwd_ = host::WorkingFolder();
    folder_ = MakeTempFolder();
    host::SetWorkingFolder(folder_.c_str());
    host::UseManualClock(startMs);
    host::ReleaseAllTestKeys();
    input_ = std::make_unique<InputManager>();
    input_->Init();
    input_->SetWindow(&gameWindow);
    inputManager = input_.get();

    // The program's calls into the higher layers and its scene table, where the test has not
    // put its own.
    savedUpperLayer_ = gameState.upperLayer;
    // Saved before the wiring, both to lay the test's own scene starts over it below and to put
    // them back in the destructor.
    for (std::int16_t s = 0; s < GameState::SceneCount; ++s)
        savedStarts_[s] = gameState.SceneStartOf(s);
    WireUpperLayers();
    GameState::UpperLayerCalls& up = gameState.upperLayer;
    const GameState::UpperLayerCalls& test = savedUpperLayer_;
    // A null call means the test set none, so the wired one stays.
    if (test.setStartingSquad) up.setStartingSquad = test.setStartingSquad;
    if (test.stopAllAnimations) up.stopAllAnimations = test.stopAllAnimations;
    if (test.initSceneServices) up.initSceneServices = test.initSceneServices;
    if (test.setTextSpeed) up.setTextSpeed = test.setTextSpeed;
    if (test.setTextAtOnce) up.setTextAtOnce = test.setTextAtOnce;
    if (test.setTextShadow) up.setTextShadow = test.setTextShadow;
    for (std::int16_t s = 0; s < GameState::SceneCount; ++s) {
        if (savedStarts_[s]) gameState.SetSceneStart(s, savedStarts_[s]);
    }
    // In place before StartUp, so a render or pointer read during start-up already comes here.
    gameState.renderHook = &GameHarness::OnRender;
    gameState.cursorHook = &GameHarness::ReadPointer;
    gameState.StartUp();
    gameState.InitEngine();
}

GameHarness::~GameHarness() {
    // Shutdown comes first, while the hooks, the input manager and the folder still exist.
    gameState.Shutdown();
    gameState.renderHook = nullptr;
    gameState.cursorHook = nullptr;
    gameState.cursorMoveHook = nullptr;
    gameState.upperLayer = savedUpperLayer_;
    for (std::int16_t s = 0; s < GameState::SceneCount; ++s)
        gameState.SetSceneStart(s, savedStarts_[s]);
    inputManager = nullptr;
    host::ReleaseAllTestKeys();
    host::UseRealClock();
    host::SetWorkingFolder(cwd_.c_str());
    RemoveFolder(folder_);
    running = nullptr;
}

void GameHarness::OnRender() {
    if (!running) return;
    ++running->renders_;
    running->renderedLastCall_ = true;
    // Render time adds to the step: with 20 ms set, Step(16) with one render moves the clock 36
    // ms.
    host::AdvanceManualClock(running->renderMs_);
}

int GameHarness::RunFrame() {
    // Cleared first, so Rendered speaks of this call alone.
    renderedLastCall_ = false;
    return gameState.RunFrame();
}

int GameHarness::Step(std::uint32_t ms) {
    host::AdvanceManualClock(ms);
    return RunFrame();
}

void GameHarness::Steps(int count, std::uint32_t ms) {
    for (int i = 0; i < count; ++i) Step(ms);
}

void GameHarness::Advance(std::uint32_t ms) {
    host::AdvanceManualClock(ms);
}

void GameHarness::HoldKey(std::uint8_t keyCode, bool down) {
    // Codes 244 to 255 fit the type but are ignored, not looked up.
    if (keyCode < 244) host::HoldTestKey(DikToVkTable[keyCode], down);
}

void GameHarness::HoldMouseButton(int button, bool down) {
    // The key-code table carries the mouse buttons behind the keys.
    if (button >= 0 && button < 4) host::HoldTestKey(DikToVkTable[KeyMouseLeft + button], down);
}

int GameHarness::ReadPointer(int& x, int& y) {
    if (!running) return -1;
    x = running->pointerX_;
    y = running->pointerY_;
    return 0;
}

void GameHarness::MovePointer(int x, int y) {
    if (running) running->SetPointer(x, y);
}

void GameHarness::FollowCursorMoves() {
    gameState.cursorMoveHook = &GameHarness::MovePointer;
}

void GameHarness::SetPointer(int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
}

// Takes two steps, 32 ms without render time, and leaves the pointer at the point.
void GameHarness::Click(int x, int y, int button) {
    SetPointer(x, y);
    HoldMouseButton(button, true);
    Step();
    HoldMouseButton(button, false);
    Step();
}

bool GameHarness::Stepped() const {
    return gameState.SteppedLastFrame();
}
