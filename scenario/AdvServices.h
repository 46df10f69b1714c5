#pragma once
#include <cstdint>

// What the ADV interpreter asks of the scene around it: the message window with its choice
// window, the choice panel, the confirmation dialog and save screen, the game object's sound,
// input and hand-over calls, and the presentation that the read-text skip left unshown. The
// ADV scene implements it by forwarding to those objects; tests implement it with recorders.
class AdvServices {
  public:
    virtual ~AdvServices() = default;

    // Game object.
    virtual void SetCurrentScript(std::int16_t n) = 0;
    virtual void StopVoice() = 0;
    virtual std::int32_t IsVoicePlaying() = 0;
    virtual void PlaySe(std::int16_t n) = 0;
    virtual void SetReadSkip(std::int16_t on) = 0;
    virtual std::int32_t IsButtonClicked(std::int16_t button) = 0;
    // Registers this scene's save block with the game object, and where the save came from.
    virtual void SetAdvSaveBlock() = 0;
    virtual void SetSaveOrigin(std::int16_t origin) = 0;

    // Message window.
    virtual std::int32_t IsWaiting() = 0;
    virtual std::int32_t IsIdle() = 0;
    virtual std::int32_t IsBacklogOpen() = 0;
    virtual void StartWaitCursor() = 0;
    virtual void StopWaitCursor() = 0;
    virtual void Continue() = 0;
    virtual void Show() = 0;
    virtual void Reset() = 0;
    virtual void Redraw() = 0;
    virtual void ShowAllNow() = 0;
    // `text` holds `length` bytes, of which the window takes `chars` two-byte characters.
    virtual void PushLine(const std::uint8_t* text, std::int32_t length, std::int16_t chars,
                          std::int16_t stop) = 0;
    virtual void PushChoice(const std::uint8_t* text, std::int32_t length, std::int16_t chars) = 0;

    // Choice window.
    virtual std::int16_t GetChoice() = 0;
    virtual void GetChoicePosition(float& x, float& y) = 0;
    virtual void MoveChoiceWindow(float x, float y) = 0;
    virtual void MoveChoiceWindowBy(float dx, float dy) = 0;
    virtual void SetChoiceAlpha(std::int16_t alpha) = 0;
    virtual void StartChoiceInput() = 0;

    // The panel that frames the choice rows.
    virtual void MoveChoicePanel(float x, float y) = 0;
    virtual void MoveChoicePanelBy(float dx, float dy) = 0;
    virtual void ShowChoicePanel(std::int16_t on) = 0;

    // Confirmation dialog (1 yes, -1 no, 0 not yet) and the scene's save screen.
    virtual std::int16_t ConfirmResult() = 0;
    virtual void OpenSaveScreen() = 0;
    virtual std::int16_t SaveScreenState() = 0;

    // At the end of the read-text skip: name plates and expressions loaded again, the recorded
    // background shown, the recorded music and looped sound effects started.
    virtual void RestoreAfterReadSkip() = 0;

    // A broken or missing script: the scene reports it as broken game data.
    virtual void ReportScriptError(const char* text) = 0;
};
