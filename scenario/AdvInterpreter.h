#pragma once
#include <cstdint>

#include "scenario/ScenarioScript.h"

class AdvServices;
class AdvInterpreter;

// States of the interpreter, stepped once per frame.
enum AdvState : std::int16_t {
    AdvStopped = 0,
    AdvRun = 2,
    AdvTyping = 3,
    AdvClickWait = 4,
    AdvTimedWait = 5,
    AdvChoice = 6,
    AdvEffectsWait = 7,
    AdvLoad = 8,
    AdvChoiceOpening = 9,
    AdvWindowReturn = 10,
    AdvSavePrompt = 11,
    AdvSaveScreen = 12,
    AdvEnding = 999,
};

// An opcode handler: the interpreter and the record's operands, int16 in script order. The read
// position stands behind the opcode when it runs and moves past the operands afterwards.
using AdvOpcodeHandler = void (*)(AdvInterpreter& scene, const std::int16_t* operands);

// The ADV scene's script interpreter: the loaded script, the read position and a small state
// machine that runs records until one makes it wait, then polls what it waits for. The
// opcode handlers come from a table; the scene around it is reached through AdvServices.
class AdvInterpreter {
  public:
    AdvInterpreter(AdvServices& services, const AdvOpcodeHandler* handlers);
    AdvInterpreter(const AdvInterpreter&) = delete;
    AdvInterpreter& operator=(const AdvInterpreter&) = delete;

    // One state step; once per frame.
    void StepScript();
    std::int16_t IsStopped() const { return state_ == AdvStopped ? 1 : 0; }

    // Loads script n from the scenario archive. The read position is not moved.
    void LoadScript(std::int16_t n);
    // Read position to the start; timed wait and effect count 0; run (unless nothing is loaded).
    void ResetPc();
    // The fetch loop of the run state.
    void RunScript();
    void Dispatch(const ScriptRecord& record);
    // The int16 at the read position, which moves past it.
    std::int16_t ReadWord();
    void MovePc(std::int32_t bytes);

    // Read one line at the read position, queue it in the message window and move past it.
    // Return the line's code, or -1 after an error.
    std::int16_t PushTextLine();
    std::int16_t PushChoiceLine();
    void CountTextBlock() { ++textBlockCounter; }
    void JumpToScript(std::int16_t n);
    // The resume search to text block n of the loaded script.
    void SeekTextBlock(std::int16_t n);
    void BeginReadSkip();
    void EndReadSkip();
    // The player's advance out of the click wait.
    void Advance();
    void SetAutoMode(std::int32_t on);
    void SetEffectWait(std::int16_t on) { effectWait_ = on; }
    std::int16_t EffectWait() const { return effectWait_; }
    void BeginEffect() { ++effectCount_; }
    void EndEffect() { --effectCount_; }
    std::int16_t EffectCount() const { return effectCount_; }
    void ClearTimedWait();
    // The end of an opcode that starts a timed effect: wait for it when the switch is on.
    void BeginTimedEffect();
    // A wait timer of `frames` frames (or to the next left click). The task id, or -1 when no
    // task could be made (then nothing waits).
    std::int16_t StartWait(std::int16_t frames);

    // A broken script: report it and stop.
    void Fail(ScriptError error, std::int32_t at);

    std::int16_t State() const { return state_; }
    void SetState(std::int16_t state) { state_ = state; }
    std::int32_t Pc() const { return pc_; }
    void SetPc(std::int32_t pc) { pc_ = pc; }
    ScenarioScript& Script() { return script_; }
    const ScenarioScript& Script() const { return script_; }
    AdvServices& Services() { return services_; }
    ScriptError LastError() const { return lastError_; }

    // Fields the opcodes, the scene and its input read and write.
    std::int16_t clickWaitArmed = 0;
    std::int16_t timedWait = 0;
    std::int16_t scriptNumber = 0;
    std::int16_t textBlockCounter = 0;
    std::int16_t requestedScript = 0;
    std::int32_t scriptWasRead = 0;
    std::int32_t readSkip = 0;
    std::int16_t pendingVoice = -1;
    std::int16_t choiceResult = 0;
    std::int16_t choiceOpeningCounter = 0;
    std::int16_t windowParked = 0;
    std::int32_t windowShown = 1;
    std::int32_t windowSliding = 0;
    std::int16_t dropNextMessage = 0;
    std::int16_t resumed = 0;
    std::int32_t withoutBacklog = 0;
    std::int32_t autoMode = 0;
    std::int16_t autoCounter = 0;

  private:
    void StepChoiceOpening();
    void StepChoice();
    void StepSavePrompt();

    AdvServices& services_;
    const AdvOpcodeHandler* handlers_;
    ScenarioScript script_;
    std::int32_t pc_ = 0;
    std::int16_t state_ = AdvStopped;
    ScriptError lastError_ = ScriptError::None;
    // Timed effects running, and whether their opcodes make the script wait for them.
    std::int16_t effectCount_ = 0;
    std::int16_t effectWait_ = 1;
};
