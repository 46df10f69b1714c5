#pragma once
#include <array>
#include <cstdint>

#include "scenario/OpcodeTable.h"
#include "scenario/ScenarioScript.h"

class MapScriptHost;
class MapScriptRunner;

// States of the runner, stepped once per frame.
enum MapRunnerState : std::int16_t {
    MapRunnerStopped = 0,
    MapRunnerRun = 2,
    MapRunnerTyping = 3,
    MapRunnerClickWait = 4,
    MapRunnerTimedWait = 5,
    MapRunnerLoad = 8,
    MapRunnerWindowSlide = 10,
    MapRunnerEnding = 999,
};

// A map opcode handler: the runner and the record's operands, int16 in script order.
using MapOpcodeHandler = void (*)(MapScriptRunner& runner, const std::int16_t* operands);
extern const std::array<MapOpcodeHandler, MapOpcodeCount> MapOpcodeHandlers;

// One of the runner's two portraits: its node is the strategy map scene's.
struct MapPortrait {
    std::int16_t character = 0;
    std::int16_t expression = 0;
    std::int16_t node = -1;
    std::int16_t texture = -1;  // the node's texture in video memory
    std::int16_t picture = -1;  // the system texture loaded for it
};

// Plays short map scripts over the strategy map: messages at the map's message frame, two
// portraits, sounds, flags, jumps, waits and the map's dimming. The data block of a task that
// the strategy map scene creates right after the map's own; the map starts scripts with Start
// and polls TakeDone. It reaches the map through the map task's id.
class MapScriptRunner {
  public:
    // Characters that have an expression list in the map.
    static constexpr std::int16_t FirstExpressionCharacter = 2;
    static constexpr std::int16_t LastExpressionCharacter = 58;

    // The runner behind a task id, or none when the id holds no runner task.
    static MapScriptRunner* FromTask(std::int16_t taskId);
    // What the scene start does: creates the task, hands it the two portrait nodes, Init, and
    // stores the map's task as the owner. The task id, or -1 when no task could be made.
    static std::int16_t CreateTask(std::int16_t ownerTask, std::int16_t portraitNode0,
                                   std::int16_t portraitNode1);

    void Init();
    // 1 (refused) while a script runs; else the script starts at the next update. Flags: bit 0
    // the end mode, bit 1 no dimming at the start.
    std::int16_t Start(std::int16_t script, std::int16_t flags);
    // 1 once when a script has ended.
    std::int16_t TakeDone();
    // An effect the script waited for has ended (its task, the map's brightness).
    void ClearWait() { waits_.timed = 0; }
    // The script waits for an effect task that calls ClearWait at its end.
    void WaitForEffect();
    std::int16_t PortraitTexture(std::int16_t n) const;

    void Update();
    void Step();
    void RunScript();
    // Loads map script n and makes it the map's current script. False after an error.
    bool LoadScript(std::int16_t n);
    // The map's current script (the one loaded last).
    std::int16_t CurrentScript() const;
    // Marks the current script read and loads n next; -1 ends the script.
    void JumpToScript(std::int16_t n);
    // Slides the map's message frame in (1) or out (2) over 15 frames; false when no slide
    // could start.
    bool SlideWindow(std::int16_t direction);
    // A broken or missing script: reported, and the script ends so that the map goes on.
    void Fail(ScriptError error, std::int32_t at);

    MapScriptHost* Map() const;
    // The portrait named by a 1-based script operand, or none.
    MapPortrait* PortraitAt(std::int16_t slot);
    const MapPortrait* PortraitAt(std::int16_t slot) const;

    // A start the map asked for, taken at the next update while the runner stands.
    struct StartRequest {
        std::int16_t pending = 0;
        std::int16_t script = 0;
        std::int16_t endMode = 0;  // flag bit 0
        std::int16_t noDim = 0;    // flag bit 1, kept as given
    };
    // What the running script waits for before it goes on.
    struct Waits {
        std::int16_t clickArmed = 0;  // set at the click wait, cleared by a click or Enter
        std::int16_t timed = 0;       // set while an effect or the map's dimming runs
    };

    std::int16_t State() const { return state_; }
    void SetState(std::int16_t state) { state_ = state; }
    std::int32_t Pc() const { return pc_; }
    void SetPc(std::int32_t pc) { pc_ = pc; }
    ScenarioScript& Script() { return script_; }
    ScriptError LastError() const { return lastError_; }
    const StartRequest& Request() const { return request_; }
    const Waits& Waiting() const { return waits_; }
    // The voice of the next message, -1 none.
    std::int16_t PendingVoice() const { return pendingVoice_; }

  private:
    ScenarioScript script_;
    std::int32_t pc_ = 0;
    std::int16_t state_ = MapRunnerStopped;
    // The script loaded last, for the map's field and the error texts.
    std::int16_t scriptNumber_ = 0;
    ScriptError lastError_ = ScriptError::None;
    StartRequest request_;
    Waits waits_;
    std::int16_t pendingVoice_ = -1;
    // The script a jump loads at the next step.
    std::int16_t jumpScript_ = 0;
    std::int16_t done_ = 0;
    // The strategy map's task, through which the runner finds the map.
    std::int16_t ownerTask_ = -1;
    MapPortrait portraits_[2];
};

void MapScriptRunnerTaskProc();

// The message frame's slide: 15 frames, 120 pixels in all.
struct MapWindowSlideTask {
    MapScriptRunner* owner;
    std::int16_t direction;  // 1 in, 2 out
    std::int16_t x, y;
    std::int16_t counter;
    std::int16_t frames;
    std::int16_t step;
};
void MapWindowSlideTaskProc();
