/*
 * Stands in for the scene behind the script interpreter, so that interpreter tests need no window,
 * sound or save screen. Most commands become text lines in one shared log, which keeps their order
 * across all kinds of calls. Queries return plain public fields that a test sets beforehand, and
 * no call changes those answers. Relative moves and the choice alpha go to fields of their own
 * instead of the log.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scenario/AdvInterpreter.h"
#include "scenario/AdvServices.h"

// Records what the interpreter asks of the scene; the answers are set by each test.
class FakeAdvServices : public AdvServices {
  public:
    std::vector<std::string> log;
    // These hold until the test changes them. A click set to 1 is reported at every query, for
    // whichever button is asked.
    int waiting = 0, idle = 0, voicePlaying = 0, backlogOpen = 0, clicked = 0;
    std::int16_t choice = 0, confirm = 0, saveScreenState = 0;
    float choiceX = 120, choiceY = 77;
    // Running sums of the vertical moves; the horizontal part is dropped.
    float windowDy = 0, panelDy = 0;
    // Starts at -1, which shows that no alpha has been set yet.
    std::int16_t lastAlpha = -1;
    std::vector<std::string> errors;

    void Log(std::string s) { log.push_back(std::move(s)); }
    // Compares whole entries, arguments included: "PlaySe 2" does not count "PlaySe 25".
    int Count(const std::string& s) const {
        int n = 0;
        for (const auto& e : log) n += e == s;
        return n;
    }

    void SetCurrentScript(std::int16_t n) override { Log("SetCurrentScript " + std::to_string(n)); }
    void StopVoice() override { Log("StopVoice"); }
    std::int32_t IsVoicePlaying() override { return voicePlaying; }
    void PlaySe(std::int16_t n) override { Log("PlaySe " + std::to_string(n)); }
    void SetReadSkip(std::int16_t on) override { Log("SetReadSkip " + std::to_string(on)); }
    std::int32_t IsButtonClicked(std::int16_t) override { return clicked; }
    void SetAdvSaveBlock() override { Log("SetAdvSaveBlock"); }
    void SetSaveOrigin(std::int16_t o) override { Log("SetSaveOrigin " + std::to_string(o)); }
    std::int32_t IsWaiting() override { return waiting; }
    std::int32_t IsIdle() override { return idle; }
    std::int32_t IsBacklogOpen() override { return backlogOpen; }
    void StartWaitCursor() override { Log("StartWaitCursor"); }
    void StopWaitCursor() override { Log("StopWaitCursor"); }
    void Continue() override { Log("Continue"); }
    void Show() override { Log("Show"); }
    void Reset() override { Log("Reset"); }
    void Redraw() override { Log("Redraw"); }
    void ShowAllNow() override { Log("ShowAllNow"); }
    void PushLine(const std::uint8_t*, std::int32_t length, std::int16_t chars,
                  std::int16_t stop) override {
        // Logs the byte length, the character count and the stop value; the text itself is not
        // kept.
        Log("PushLine " + std::to_string(length) + " " + std::to_string(chars) + " " +
            std::to_string(stop));
    }
    void PushChoice(const std::uint8_t*, std::int32_t length, std::int16_t chars) override {
        Log("PushChoice " + std::to_string(length) + " " + std::to_string(chars));
    }
    std::int16_t GetChoice() override { return choice; }
    void GetChoicePosition(float& x, float& y) override {
        x = choiceX;
        y = choiceY;
    }
    void MoveChoiceWindow(float x, float y) override {
        // Fractions are cut off toward zero, so 77.9 is logged as 77.
        Log("MoveChoiceWindow " + std::to_string(int(x)) + " " + std::to_string(int(y)));
    }
    void MoveChoiceWindowBy(float, float dy) override { windowDy += dy; }
    void SetChoiceAlpha(std::int16_t alpha) override { lastAlpha = alpha; }
    void StartChoiceInput() override { Log("StartChoiceInput"); }
    void MoveChoicePanel(float x, float y) override {
        Log("MoveChoicePanel " + std::to_string(int(x)) + " " + std::to_string(int(y)));
    }
    void MoveChoicePanelBy(float, float dy) override { panelDy += dy; }
    void ShowChoicePanel(std::int16_t on) override { Log("ShowChoicePanel " + std::to_string(on)); }
    std::int16_t ConfirmResult() override { return confirm; }
    void OpenSaveScreen() override { Log("OpenSaveScreen"); }
    std::int16_t SaveScreenState() override { return saveScreenState; }
    void RestoreAfterReadSkip() override { Log("RestoreAfterReadSkip"); }
    // Makes a copy, so the caller's text need not outlive the call.
    void ReportScriptError(const char* text) override { errors.emplace_back(text); }
};

// Runs the interpreter's choice through its opening until the scene answers `row`.
inline void ChooseRow(AdvInterpreter& in, FakeAdvServices& services, std::int16_t row) {
    in.BeginChoice();
    // Set before the first step and left set afterwards, so a test that opens a second choice must
    // clear it or will get the same answer at once. The value reaches the interpreter unchanged,
    // and 0 means no answer.
    services.choice = row;
    // The limit keeps a stuck choice from hanging the test. Running out of steps is not reported,
    // so callers should check State() themselves.
    for (int step = 0; step < 100 && in.State() != AdvRun; ++step) in.StepScript();
}
