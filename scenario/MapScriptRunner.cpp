/*
 * Runs a map script as a state machine inside a scheduler task: an update does one step, reads the
 * input that hurries or continues a message, and then takes up a requested script if none is
 * running. Records run back to back until a handler changes the state; typing, click waits,
 * effects, loads and frame slides hold the script in states of their own. The map is reached
 * through the owner task's id. A normal end and an error both go through the ending state, whose
 * cleanup raises the flag that TakeDone hands out.
 */
#include "scenario/MapScriptRunner.h"

#include <cstdio>
#include <new>

#include "engine/KeyCode.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/os/MessageBox.h"
#include "scenario/MapScriptHost.h"
#include "scenario/MessageWindow.h"
#include "scenario/ScenarioNumbers.h"

namespace {

// The map dims over 12 frames before a script runs.
constexpr std::int16_t DimFrames = 12;
// The key that shows the rest of a typing message at once.

}  // namespace

MapScriptRunner* MapScriptRunner::FromTask(std::int16_t taskId) {
    if (taskScheduler.ProcOf(taskId) != MapScriptRunnerTaskProc) return nullptr;
    return taskScheduler.Data<MapScriptRunner>(taskId);
}

std::int16_t MapScriptRunner::CreateTask(std::int16_t ownerTask, std::int16_t portraitNode0,
                                         std::int16_t portraitNode1) {
    const std::int16_t id = taskScheduler.CreateTask<MapScriptRunner>(MapScriptRunnerTaskProc);
    if (id < 0) return -1;
    auto* runner = taskScheduler.Data<MapScriptRunner>(id);
    runner->portraits_[0].node = portraitNode0;
    runner->portraits_[1].node = portraitNode1;
    // Init reads the textures through the portrait nodes, so both nodes must be set before it.
    runner->Init();
    runner->ownerTask_ = ownerTask;
    // The map's brightness task lets the runner go on through this id.
    if (MapScriptHost* map = runner->Map()) map->SetRunnerTask(id);
    return id;
}

void MapScriptRunner::Init() {
    request_.pending = 0;
    request_.script = 0;
    done_ = 0;
    pendingVoice_ = -1;
    jumpScript_ = 0;
    for (MapPortrait& portrait : portraits_) {
        portrait.texture = modelLayer.GetTexture(portrait.node);
        portrait.picture = pictureCache.GetRestoreSource(portrait.texture);
    }
    state_ = MapRunnerStopped;
}

std::int16_t MapScriptRunner::Start(std::int16_t script, std::int16_t flags) {
    // Refused in any state but stopped; a second call before the next update replaces the waiting
    // request.
    if (state_ != MapRunnerStopped) return 1;
    request_.pending = 1;
    request_.script = script;
    done_ = 0;
    request_.endMode = static_cast<std::int16_t>(flags & 1);
    // Holds 0 or 2, not 0 or 1: flags 3 give an endMode of 1 and a noDim of 2.
    request_.noDim = static_cast<std::int16_t>(flags & 2);
    return 0;
}

std::int16_t MapScriptRunner::TakeDone() {
    const std::int16_t result = done_;
    done_ = 0;
    return result;
}

void MapScriptRunner::WaitForEffect() {
    waits_.timed = 1;
    state_ = MapRunnerTimedWait;
}

std::int16_t MapScriptRunner::PortraitTexture(std::int16_t n) const {
    return n >= 0 && n < 2 ? portraits_[n].texture : -1;
}

MapScriptHost* (*mapScriptHostOf)(std::int16_t task) = nullptr;

// Looks the map up anew at each call, so no pointer to it is kept in the runner. The result can be
// null, and callers test for that.
MapScriptHost* MapScriptRunner::Map() const {
    return mapScriptHostOf ? mapScriptHostOf(ownerTask_) : nullptr;
}

MapPortrait* MapScriptRunner::PortraitAt(std::int16_t slot) {
    return slot >= 1 && slot <= 2 ? &portraits_[slot - 1] : nullptr;
}

const MapPortrait* MapScriptRunner::PortraitAt(std::int16_t slot) const {
    return slot >= 1 && slot <= 2 ? &portraits_[slot - 1] : nullptr;
}

void MapScriptRunner::Update() {
    // Handled here before Step is called, so the cleanup comes at the update after a script has
    // set the ending state.
    if (state_ == MapRunnerEnding) {
        if (MapScriptHost* map = Map()) map->SetMessageFrameShown(0);
        messageWindow.Reset();
        for (const MapPortrait& portrait : portraits_) modelLayer.Hide(portrait.node);
        state_ = MapRunnerStopped;
        // The request has stayed pending through the whole run; clearing it keeps the check below
        // from loading the same script again.
        request_.pending = 0;
        request_.script = 0;
        done_ = 1;
    } else if (state_ != MapRunnerStopped) {
        Step();
        const bool hurry = gameState.IsButtonClicked(MouseLeft) || gameState.SkipFlag();
        if (state_ == MapRunnerClickWait && (gameState.IsKeyDown(KeyEnter) || hurry)) {
            gameState.StopVoice();
            waits_.clickArmed = 0;
        } else if (state_ == MapRunnerTyping && (gameState.IsKeyDown(KeyShowAll) || hurry) &&
                   !messageWindow.IsIdle()) {
            messageWindow.RequestShowAll();
        }
    }

    if (state_ != MapRunnerStopped || !request_.pending) return;
    // On failure LoadScript has already set the ending state through Fail, so the next update
    // cleans up and reports the script done.
    if (!LoadScript(request_.script)) return;
    pc_ = 0;
    waits_.timed = 0;
    state_ = MapRunnerRun;
    if (request_.noDim) return;
    // The script starts once the map has dimmed; the map's brightness task lets it go on.
    MapScriptHost* map = Map();
    if (map != nullptr && map->StartBrightness(0, DimFrames, 0)) {
        WaitForEffect();
    }
}

void MapScriptRunner::Step() {
    switch (state_) {
        case MapRunnerRun:
            RunScript();
            break;
        case MapRunnerTyping:
            if (messageWindow.IsWaiting() || messageWindow.IsIdle()) {
                messageWindow.StartWaitCursor();
                state_ = MapRunnerClickWait;
                waits_.clickArmed = 1;
            }
            break;
        case MapRunnerClickWait:
            // Holds until Update clears the flag. Then a message that paused partway types on,
            // while a finished one lets the script run.
            if (waits_.clickArmed) break;
            if (messageWindow.IsWaiting()) {
                messageWindow.Continue();
                state_ = MapRunnerTyping;
            } else if (messageWindow.IsIdle()) {
                messageWindow.StopWaitCursor();
                state_ = MapRunnerRun;
            }
            break;
        case MapRunnerTimedWait:
            if (waits_.timed == 0) state_ = MapRunnerRun;
            break;
        case MapRunnerLoad:
            if (LoadScript(jumpScript_)) {
                pc_ = 0;
                waits_.timed = 0;
                state_ = MapRunnerRun;
            }
            break;
        case MapRunnerWindowSlide:
            // The slide task sets the shown flag when it has brought the frame in, so the text
            // starts only once the frame has arrived.
            if (MapScriptHost* map = Map(); map != nullptr && map->IsMessageFrameShown()) {
                messageWindow.ShowWithoutBacklog();
                state_ = MapRunnerTyping;
            }
            break;
        case MapRunnerEnding:
            state_ = MapRunnerStopped;
            break;
        default:
            break;
    }
}

void MapScriptRunner::RunScript() {
    while (state_ == MapRunnerRun) {
        ScriptRecord record;
        const ScriptError error = script_.ReadRecord(pc_, MapOpcodeLengths, record);
        if (error != ScriptError::None) {
            Fail(error, pc_);
            return;
        }
        // The operands are skipped even when the handler stops the loop, so a wait resumes at the
        // next record: three operands at 10 leave the position at 16 if the handler does not move
        // it.
        pc_ = record.operandsAt;
        MapOpcodeHandlers[record.opcode](*this, record.operands.data());
        // Handlers that read text have moved the position themselves; they have no operands.
        pc_ += 2 * record.operandCount;
    }
}

bool MapScriptRunner::LoadScript(std::int16_t n) {
    lastError_ = ScriptError::None;
    // Set before loading so that Fail names the script that could not be loaded.
    scriptNumber_ = n;
    if (MapScriptHost* map = Map()) map->SetCurrentScript(n);
    const ScriptError error = script_.LoadMap(archiveManager, n);
    if (error != ScriptError::None) {
        Fail(error, 0);
        return false;
    }
    return true;
}

std::int16_t MapScriptRunner::CurrentScript() const {
    const MapScriptHost* map = Map();
    return map != nullptr ? map->CurrentScript() : scriptNumber_;
}

void MapScriptRunner::JumpToScript(std::int16_t n) {
    // Marked before the test for -1, so a script that ends this way counts as read too.
    gameState.SetMapScriptRead(CurrentScript(), 1);
    if (n == -1) {
        state_ = MapRunnerEnding;
        return;
    }
    // The load waits for the next step because RunScript still adds the operand length to pc_
    // after the handler returns; the load then resets it to 0.
    jumpScript_ = n;
    state_ = MapRunnerLoad;
}

// Starts the slide from the frame's present position, fractions dropped, and leaves the runner's
// state to the caller.
bool MapScriptRunner::SlideWindow(std::int16_t direction) {
    MapScriptHost* map = Map();
    if (map == nullptr) return false;
    float x = 0, y = 0;
    map->MessageFramePosition(x, y);
    const std::int16_t id = taskScheduler.CreateTask<MapWindowSlideTask>(
        MapWindowSlideTaskProc,
        MapWindowSlideTask{this, direction, static_cast<std::int16_t>(x),
                           static_cast<std::int16_t>(y), 0, FrameSlideFrames, 0});
    if (id < 0) return false;
    return true;
}

void MapScriptRunner::Fail(ScriptError error, std::int32_t at) {
    lastError_ = error;
    char text[160];
    std::snprintf(text, sizeof text, "マップスクリプト %d の %d バイト目: %s", scriptNumber_, at,
                  ScriptErrorText(error));
    DebugTrace("%s\n", text);
    ResetDeviceBeforeBox();
    host::ShowMessageBox("ゲームの終了確認", text, host::BoxButtons::Ok, host::BoxIcon::Warning);
    gameState.ConfirmQuit();
    // The script ends so that the map, which waits for it, is not left standing.
    state_ = MapRunnerEnding;
}

void MapScriptRunnerTaskProc() {
    if (auto* runner = taskScheduler.CurrentData<MapScriptRunner>()) runner->Update();
}

void MapWindowSlideTaskProc() {
    auto* slide = taskScheduler.CurrentData<MapWindowSlideTask>();
    if (slide == nullptr) return;
    MapScriptRunner* runner = slide->owner;
    MapScriptHost* map = runner->Map();
    slide->counter = static_cast<std::int16_t>(slide->counter + 1);
    const std::int16_t n = slide->counter;
    // In: up by 15, 14, ... 1 pixels; out: down by 1, 2, ... 15; 120 pixels either way.
    slide->step = static_cast<std::int16_t>(slide->direction == 1 ? -(16 - n) : n);
    // Sliding in from y 600, the frame goes to 585, 571 and so on up to 480; sliding out from 480,
    // it goes to 481, 483 and so on back to 600.
    slide->y = static_cast<std::int16_t>(slide->y + slide->step);
    if (map != nullptr) map->PlaceMessageFrame(slide->x, slide->y);
    if (n < slide->frames) return;
    // Copied before KillCurrent because the block belongs to the task; runner and map are already
    // held in locals.
    const std::int16_t direction = slide->direction;
    taskScheduler.KillCurrent();
    // Only a timed wait is released here; a runner in the window slide state watches the shown
    // flag set below instead.
    if (runner->State() == MapRunnerTimedWait) {
        runner->ClearWait();
        runner->SetState(MapRunnerRun);
    }
    if (map != nullptr) map->SetMessageFrameShown(direction == 1 ? 1 : 0);
}
