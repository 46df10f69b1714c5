#pragma once
#include <cstddef>
#include <cstdint>

#include "game/AdvSaveBlock.h"
#include "game/FlagSet.h"
#include "scenario/AdvBackground.h"
#include "scenario/AdvBacklogView.h"
#include "scenario/AdvInterpreter.h"
#include "scenario/AdvMessageFrame.h"
#include "scenario/AdvOverlays.h"
#include "scenario/AdvPortraits.h"
#include "scenario/AdvServices.h"
#include "scenario/AdvSound.h"
#include "scenario/AdvSystemMenu.h"
#include "scenario/AdvTransitions.h"

class SaveLoadScreen;

// Positions of the scene move by script operands and come back from save slots: their sums
// saturate instead of overflowing.
constexpr std::int32_t ClampedSum(std::int64_t a, std::int64_t b) {
    const std::int64_t sum = a + b;
    return sum > INT32_MAX   ? INT32_MAX
           : sum < INT32_MIN ? INT32_MIN
                             : static_cast<std::int32_t>(sum);
}
constexpr std::int16_t ClampedInt16(std::int64_t v) {
    return v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : static_cast<std::int16_t>(v);
}

// The story scene: the task data block of the scene's main task. It owns the interpreter of the
// scenario script and the components of the presentation (picture layer and view, portraits
// and name plates, message frame, backlog view, system menu, overlays, transitions, sound),
// which record into its save block, and stands between the interpreter and the message window,
// the game object and the dialogs. Opcode handlers reach the components through it. It lives
// in the task scheduler's storage and owns nothing that needs releasing.
class AdvScene final : public AdvServices {
  public:
    AdvScene();
    AdvScene(const AdvScene&) = delete;
    AdvScene& operator=(const AdvScene&) = delete;

    // The scene behind an interpreter, or none when the interpreter serves something else.
    static AdvScene* Of(AdvInterpreter& interpreter);

    // The scene's components.
    AdvInterpreter& Interpreter() { return interpreter_; }
    const AdvInterpreter& Interpreter() const { return interpreter_; }
    AdvBackground& Background() { return background_; }
    const AdvBackground& Background() const { return background_; }
    AdvMessageFrame& MessageFrame() { return messageFrame_; }
    const AdvMessageFrame& MessageFrame() const { return messageFrame_; }
    AdvBacklogView& Backlog() { return backlog_; }
    const AdvBacklogView& Backlog() const { return backlog_; }
    AdvPortraits& Portraits() { return portraits_; }
    const AdvPortraits& Portraits() const { return portraits_; }
    AdvOverlays& Overlays() { return overlays_; }
    const AdvOverlays& Overlays() const { return overlays_; }
    AdvTransitions& Transitions() { return transitions_; }
    const AdvTransitions& Transitions() const { return transitions_; }
    AdvSystemMenu& SystemMenu() { return systemMenu_; }
    const AdvSystemMenu& SystemMenu() const { return systemMenu_; }
    AdvSound& Sound() { return sound_; }
    // This scene's save/load screen (its task's data block), or none.
    SaveLoadScreen* SaveScreen() const { return saveScreen_; }
    void SetSaveScreen(SaveLoadScreen* screen) { saveScreen_ = screen; }
    // What the scene records for a save: the resume point and the presentation.
    const AdvSaveBlock& SaveBlock() const { return saveBlock_; }
    // The scene the script's end hands over to; -1 the strategy map.
    std::int16_t NextScene() const { return nextScene_; }
    void SetNextScene(std::int16_t scene) { nextScene_ = scene; }
    // The script has stopped and the next scene is requested.
    bool Ended() const { return ended_ != 0; }

    void Init();
    // The first frame: the script is loaded, and the scene rebuilt when a game resumes.
    void Begin();
    void Update();
    void RestoreState();
    void StepScript() { interpreter_.StepScript(); }
    // The player's input of one frame, after the interpreter step.
    void HandleInput();

    // Character parameters of the script: kind 0 level, 1 bond, 2 condition.
    void ChangeParameter(std::int16_t character, std::int16_t kind, std::int16_t amount);
    std::int16_t TestParameter(std::int16_t character, std::int16_t kind, std::int16_t value,
                               std::int16_t relation);

    // The yes / no question of the save prompt.
    void OpenSavePrompt();

    // The components' timed effects: their starters return true when the opcode is to end with
    // AdvInterpreter::BeginTimedEffect (wait when the switch is on, count the effect); false
    // when nothing was started (a slot or overlay outside its range, or no task left; then the
    // end values are applied at once). A 0-frame or negative duration runs as 1 frame.
    // An effect's end: the script's timed wait cleared (when the switch is on) and the effect
    // counted down, never below 0.
    void ReportEffectEnd();

    // ---- AdvServices ----
    void SetCurrentScript(std::int16_t n) override;
    void StopVoice() override;
    std::int32_t IsVoicePlaying() override;
    void PlaySe(std::int16_t n) override;
    void SetReadSkip(std::int16_t on) override;
    std::int32_t IsButtonClicked(std::int16_t button) override;
    void SetAdvSaveBlock() override;
    void SetSaveOrigin(std::int16_t origin) override;
    std::int32_t IsWaiting() override;
    std::int32_t IsIdle() override;
    std::int32_t IsBacklogOpen() override;
    void StartWaitCursor() override;
    void StopWaitCursor() override;
    void Continue() override;
    void Show() override;
    void Reset() override;
    void Redraw() override;
    void ShowAllNow() override;
    void PushLine(const std::uint8_t* text, std::int32_t length, std::int16_t chars,
                  std::int16_t stop) override;
    void PushChoice(const std::uint8_t* text, std::int32_t length, std::int16_t chars) override;
    std::int16_t GetChoice() override;
    void GetChoicePosition(float& x, float& y) override;
    void MoveChoiceWindow(float x, float y) override;
    void MoveChoiceWindowBy(float dx, float dy) override;
    void SetChoiceAlpha(std::int16_t alpha) override;
    void StartChoiceInput() override;
    void MoveChoicePanel(float x, float y) override;
    void MoveChoicePanelBy(float dx, float dy) override;
    void ShowChoicePanel(std::int16_t on) override;
    std::int16_t ConfirmResult() override;
    void OpenSaveScreen() override;
    std::int16_t SaveScreenState() override;
    void RestoreAfterReadSkip() override;
    void ReportScriptError(const char* text) override;

  private:
    AdvInterpreter interpreter_;
    // Scene to request when the script ends; -1 the strategy map.
    std::int16_t nextScene_ = -1;
    // This scene's save/load screen (its task's data block), or none.
    SaveLoadScreen* saveScreen_ = nullptr;
    std::int16_t autoInterval_ = 30;
    std::int16_t ended_ = 0;
    std::uint32_t frameCounter_ = 0;
    std::int32_t started_ = 0;
    // What a save or the options screen keeps of the scene; the components record into it.
    AdvSaveBlock saveBlock_;

    AdvMessageFrame messageFrame_;
    AdvBacklogView backlog_;
    AdvBackground background_;
    AdvSystemMenu systemMenu_;
    AdvPortraits portraits_;
    AdvOverlays overlays_;
    AdvTransitions transitions_;
    AdvSound sound_;

    // A restored block's presentation applied to the scene.
    void RestorePresentation();
};

// The story scene's start function and its main task.
void StartAdvScene();
void AdvSceneTaskProc();
// The script a scene starts with, after the substitution that game flag 50 selects.
std::int16_t SubstituteAdvScript(std::int16_t n);
// Whether a loaded game can resume the story here: the script (after the substitution the
// flags select) loads from the archive, and text block `textBlock` lies in it (0: its start).
bool AdvResumePointExists(const GameFlagSet& flags, std::int16_t script, std::int16_t textBlock);
