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
    void CountTextBlock() { ++text_.block; }
    void JumpToScript(std::int16_t n);
    // The resume search to text block n of the loaded script.
    void SeekTextBlock(std::int16_t n);
    void BeginReadSkip();
    void EndReadSkip();
    // The player's advance out of the click wait.
    void Advance();
    void SetAutoMode(std::int32_t on);
    // One frame of auto mode: advances once `interval` frames have passed.
    void StepAutoMode(std::int16_t interval);
    void SetEffectWait(std::int16_t on) { wait_.effectWait = on; }
    std::int16_t EffectWait() const { return wait_.effectWait; }
    void BeginEffect() { ++wait_.effectCount; }
    void EndEffect() { --wait_.effectCount; }
    std::int16_t EffectCount() const { return wait_.effectCount; }
    void ClearTimedWait();
    // The end of an opcode that starts a timed effect: wait for it when the switch is on.
    void BeginTimedEffect();
    // A wait timer of `frames` frames (or to the next left click). The task id, or -1 when no
    // task could be made (then nothing waits).
    std::int16_t StartWait(std::int16_t frames);
    // Holds the script until the wait timer ends, or until no timed effect runs.
    void WaitForTimer();
    void WaitForEffects();
    // The wait timer's end.
    void EndTimedWait() { wait_.timed = 0; }

    // The choice: its rows are queued; the window opens and the player answers.
    void BeginChoice();
    // The row answered, 1..4; 0 before an answer.
    std::int16_t ChoiceRow() const { return choice_.row; }

    // The message window as the script sees it.
    bool WindowShown() const { return window_.shown != 0; }
    bool WindowParked() const { return window_.parked != 0; }
    // The frame or a panel over it moves: the scene takes no input meanwhile.
    bool WindowSliding() const { return window_.sliding != 0; }
    void SetWindowSliding(bool on) { window_.sliding = on ? 1 : 0; }
    // The frame waits below the screen until the first message slides it in.
    void ParkWindow();
    void UnparkWindow() { window_.parked = 0; }
    // The frame's slide ended, shown or hidden.
    void EndWindowSlide(bool shown);

    // Where the text stands, for the save block and the resume.
    std::int16_t ScriptNumber() const { return text_.scriptNumber; }
    std::int16_t TextBlock() const { return text_.block; }
    std::int16_t RequestedScript() const { return text_.requestedScript; }
    bool ScriptWasRead() const { return text_.scriptWasRead != 0; }
    // The message found by the resume search: shown at once, and left out of the backlog
    // when the scene comes back from the options screen.
    bool Resumed() const { return text_.resumed != 0; }
    bool WithoutBacklog() const { return text_.withoutBacklog != 0; }
    void KeepResumedOutOfBacklog() { text_.withoutBacklog = 1; }
    // True once for the resumed message; the resume is over then.
    bool TakeResumed();
    void DropNextMessage() { text_.dropNextMessage = 1; }
    bool TakeDropNextMessage();
    // A voice started before a message belongs to that message.
    void SetPendingVoice(std::int16_t voice) { text_.pendingVoice = voice; }
    std::int16_t PendingVoice() const { return text_.pendingVoice; }
    std::int16_t TakePendingVoice();

    // How the player reads.
    bool AutoMode() const { return reading_.autoMode != 0; }
    bool ReadSkip() const { return reading_.readSkip != 0; }

    bool ClickWaitArmed() const { return wait_.clickArmed != 0; }
    bool TimedWait() const { return wait_.timed != 0; }

    // The state a scene starts from.
    void ResetForScene();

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

    // What holds the script: the click it waits for, a wait timer, the timed effects running
    // and whether their opcodes make the script wait for them.
    struct WaitState {
        std::int16_t clickArmed = 0;
        std::int16_t timed = 0;
        std::int16_t effectCount = 0;
        std::int16_t effectWait = 1;
    };
    // The choice on screen: the row answered and the frames of its opening.
    struct ChoiceState {
        std::int16_t row = 0;
        std::int16_t openingCounter = 0;
    };
    struct WindowState {
        std::int16_t parked = 0;
        std::int32_t shown = 1;
        std::int32_t sliding = 0;
    };
    // The loaded script, the text block reached and what the next message carries.
    struct TextState {
        std::int16_t scriptNumber = 0;
        std::int16_t block = 0;
        std::int16_t requestedScript = 0;
        std::int32_t scriptWasRead = 0;
        std::int16_t resumed = 0;
        std::int32_t withoutBacklog = 0;
        std::int16_t dropNextMessage = 0;
        std::int16_t pendingVoice = -1;
    };
    struct ReadingState {
        std::int32_t autoMode = 0;
        std::int16_t autoCounter = 0;
        std::int32_t readSkip = 0;
    };
    WaitState wait_;
    ChoiceState choice_;
    WindowState window_;
    TextState text_;
    ReadingState reading_;
};
