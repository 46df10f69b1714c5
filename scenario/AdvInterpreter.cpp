/*
 * Runs a story script as a state machine: one StepScript call makes one step of the current state.
 * In AdvRun, RunScript feeds records to the handlers, which set waits, queue text or request a
 * jump through the methods below, until one changes the state. The other states poll the services
 * or a wait_ field and go back to AdvRun once the hold is over. Errors met while loading or
 * reading go through Fail, which stops the machine.
 */
#include "scenario/AdvInterpreter.h"

#include <cstdio>

#include "engine/platform/Platform.h"
#include "game/GameState.h"
#include "scenario/AdvServices.h"
#include "scenario/AdvWaitTask.h"

namespace {
// The choice window's slide-in and fade-in, in frames.
constexpr std::int16_t ChoiceSlideFrames = 30;
// Counted from the start of the slide: frames 0 to 29 slide, 30 to 60 fade.
constexpr std::int16_t ChoiceOpeningFrames = 60;
constexpr std::int16_t ChoiceOpenSe = 236;
}  // namespace

// Keeps a reference and a pointer, not copies, so the services and the handler table must outlive
// the interpreter.
AdvInterpreter::AdvInterpreter(AdvServices& services, const AdvOpcodeHandler* handlers)
    : services_(services), handlers_(handlers) {}

void AdvInterpreter::StepScript() {
    switch (state_) {
        case AdvRun:
            RunScript();
            break;
        case AdvTyping:
            if (services_.IsWaiting() || services_.IsIdle()) {
                // In auto mode the click wait begins only once the voice has ended.
                if (reading_.autoMode && services_.IsVoicePlaying()) break;
                services_.StartWaitCursor();
                state_ = AdvClickWait;
                wait_.clickArmed = 1;
            }
            break;
        case AdvClickWait:
            // Only Advance disarms the click. After it, a waiting text continues typing, while an
            // idle one releases the script.
            if (wait_.clickArmed) break;
            if (services_.IsWaiting()) {
                services_.Continue();
                state_ = AdvTyping;
            } else if (services_.IsIdle()) {
                services_.StopWaitCursor();
                state_ = AdvRun;
            }
            break;
        case AdvTimedWait:
            if (wait_.timed == 0) state_ = AdvRun;
            break;
        case AdvChoice:
            StepChoice();
            break;
        case AdvEffectsWait:
            // The test is for exactly 0, so each BeginEffect needs one EndEffect.
            if (EffectCount() == 0) state_ = AdvRun;
            break;
        case AdvLoad:
            LoadScript(text_.requestedScript);
            // ResetPc would set AdvRun for a loaded script, so it is skipped after an error and
            // the stop made by Fail stands.
            if (lastError_ == ScriptError::None) ResetPc();
            break;
        case AdvChoiceOpening:
            StepChoiceOpening();
            break;
        case AdvWindowReturn:
            if (window_.sliding == 0) {
                services_.Show();
                state_ = AdvTyping;
            }
            break;
        case AdvSavePrompt:
            StepSavePrompt();
            break;
        case AdvSaveScreen:
            // The save screen's panel starts to slide away.
            if (services_.SaveScreenState() == 2) state_ = AdvRun;
            break;
        case AdvEnding:
            state_ = AdvStopped;
            break;
        default:
            break;
    }
}

// The panel follows the choice position, 24 pixels up and left of it, the same distance as in the
// opening (120 - 24 = 96, -388 - 24 = -412). Row 0 means no answer yet, so the state stays.
void AdvInterpreter::StepChoice() {
    choice_.row = services_.GetChoice();
    float x = 0, y = 0;
    services_.GetChoicePosition(x, y);
    services_.MoveChoicePanel(x - 24, y - 24);
    if (choice_.row != 0) {
        services_.ShowChoicePanel(0);
        state_ = AdvRun;
    }
}

void AdvInterpreter::StepChoiceOpening() {
    const std::int16_t c = choice_.openingCounter;
    if (c == 0) {
        services_.PlaySe(ChoiceOpenSe);
        services_.MoveChoiceWindow(120, -388);
        services_.MoveChoicePanel(96, -412);
        services_.ShowChoicePanel(1);
    }
    // The steps add up to 465, which takes the window from y -388 to 77.
    if (c < ChoiceSlideFrames) {
        // A slide that slows down: 30, 29, ... 1 pixels.
        services_.MoveChoiceWindowBy(0, ChoiceSlideFrames - c);
        services_.MoveChoicePanelBy(0, ChoiceSlideFrames - c);
    } else {
        // Alpha is 0 at frame 30, 127 at 45 and 255 at 60, the frame on which input starts.
        services_.SetChoiceAlpha(
            static_cast<std::int16_t>((c - ChoiceSlideFrames) * 255 / ChoiceSlideFrames));
    }
    if (c >= ChoiceOpeningFrames) {
        state_ = AdvChoice;
        services_.StartChoiceInput();
    }
    choice_.openingCounter = static_cast<std::int16_t>(c + 1);
}

// Any result other than 1 or -1 leaves the state alone, so the prompt is polled again on the next
// step.
void AdvInterpreter::StepSavePrompt() {
    const std::int16_t result = services_.ConfirmResult();
    if (result == 1) {
        services_.SetAdvSaveBlock();
        services_.SetSaveOrigin(1);
        services_.OpenSaveScreen();
        state_ = AdvSaveScreen;
    } else if (result == -1) {
        state_ = AdvRun;
    }
}

void AdvInterpreter::LoadScript(std::int16_t n) {
    // A script that cannot be had leaves nothing to run; the old bytes are not played again.
    lastError_ = ScriptError::None;
    ScriptError error = script_.LoadScenario(archiveManager, n);
    // Set before the error check because Fail prints this number.
    text_.scriptNumber = n;
    text_.block = 0;
    if (error != ScriptError::None) {
        Fail(error, 0);
        return;
    }
    // Taken at load, before JumpToScript marks this script on leaving it, so it tells of earlier
    // readings.
    text_.scriptWasRead = gameState.ScriptRead(n);
    services_.SetCurrentScript(n);
}

void AdvInterpreter::ResetPc() {
    pc_ = 0;
    wait_.timed = 0;
    wait_.effectCount = 0;
    // After a failed load there is nothing to run; the failure has been reported.
    state_ = script_.Size() > 0 ? AdvRun : AdvStopped;
}

// Many records can run in one step; a handler yields the frame only by leaving AdvRun.
void AdvInterpreter::RunScript() {
    while (state_ == AdvRun) {
        ScriptRecord record;
        ScriptError error = script_.ReadRecord(pc_, AdvOpcodeLengths, record);
        if (error != ScriptError::None) {
            Fail(error, pc_);
            return;
        }
        // Must precede Dispatch: handlers that read text start from here.
        pc_ = record.operandsAt;
        Dispatch(record);
    }
}

// The opcode indexes the table unchecked, so the table needs an entry for each opcode ReadRecord
// accepts. Operands take two bytes each: three of them move the position by 6, on top of any move
// the handler made.
void AdvInterpreter::Dispatch(const ScriptRecord& record) {
    handlers_[record.opcode](*this, record.operands.data());
    // Handlers that read text have moved the position themselves; they have no operands.
    pc_ += 2 * record.operandCount;
}

// A failed read also gives 0, a valid word; only the stopped state and LastError tell them apart.
std::int16_t AdvInterpreter::ReadWord() {
    std::int16_t word = 0;
    if (!script_.WordAt(pc_, word)) {
        Fail(ScriptError::Truncated, pc_);
        return 0;
    }
    pc_ += 2;
    return word;
}

void AdvInterpreter::MovePc(std::int32_t bytes) {
    // Summed in 64 bits so a large offset cannot wrap. The end itself is allowed: with size 100
    // and position 90, 10 is accepted and 11 fails without moving.
    const std::int64_t to = static_cast<std::int64_t>(pc_) + bytes;
    if (to < 0 || to > script_.Size()) {
        Fail(ScriptError::Truncated, pc_);
        return;
    }
    pc_ = static_cast<std::int32_t>(to);
}

std::int16_t AdvInterpreter::PushTextLine() {
    ScriptLine line;
    ScriptError error = script_.ReadLine(pc_, line);
    if (error != ScriptError::None) {
        Fail(error, pc_);
        return -1;
    }
    // The third argument counts two-byte units: 20 bytes give 10. The last is 1 only for a line
    // with the stop code.
    services_.PushLine(script_.Data() + line.textAt, line.length,
                       static_cast<std::int16_t>(line.length / 2),
                       line.code == LineCodeStop ? 1 : 0);
    pc_ = line.next;
    return line.code;
}

std::int16_t AdvInterpreter::PushChoiceLine() {
    ScriptLine line;
    ScriptError error = script_.ReadLine(pc_, line);
    if (error != ScriptError::None) {
        Fail(error, pc_);
        return -1;
    }
    services_.PushChoice(script_.Data() + line.textAt, line.length,
                         static_cast<std::int16_t>(line.length / 2));
    pc_ = line.next;
    return line.code;
}

// The script being left is marked first, so a jump to itself counts as read and keeps read skip
// on. Loading waits for the next step, where ResetPc discards the operand bytes Dispatch still
// adds.
void AdvInterpreter::JumpToScript(std::int16_t n) {
    gameState.SetScriptRead(text_.scriptNumber);
    if (reading_.readSkip && !gameState.ScriptRead(n)) EndReadSkip();
    text_.requestedScript = n;
    state_ = AdvLoad;
}

// Searches from the current position. For n = 5 the block is set to 4, and CountTextBlock makes it
// 5.
void AdvInterpreter::SeekTextBlock(std::int16_t n) {
    std::int32_t at = 0;
    ScriptError error = script_.SeekTextBlock(pc_, n, at);
    if (error != ScriptError::None) {
        Fail(error, pc_);
        return;
    }
    pc_ = at;
    state_ = AdvRun;
    // The record found counts itself again when it runs.
    text_.block = static_cast<std::int16_t>(n - 1);
    text_.resumed = 1;
}

void AdvInterpreter::BeginReadSkip() {
    services_.StopVoice();
    text_.dropNextMessage = 0;
    services_.SetReadSkip(1);
    reading_.readSkip = 1;
}

// Does nothing when read skip is off, so callers need not check first.
void AdvInterpreter::EndReadSkip() {
    if (!reading_.readSkip) return;
    services_.Reset();
    services_.Redraw();
    services_.ShowAllNow();
    services_.SetReadSkip(0);
    reading_.readSkip = 0;
    services_.RestoreAfterReadSkip();
}

// Only disarms the click; StepScript makes the state change. Outside the click wait the call is
// dropped, not remembered.
void AdvInterpreter::Advance() {
    if (services_.IsBacklogOpen()) return;
    if (state_ != AdvClickWait) return;
    services_.StopVoice();
    wait_.clickArmed = 0;
}

void AdvInterpreter::SetAutoMode(std::int32_t on) {
    reading_.autoMode = on;
    reading_.autoCounter = 0;
}

// The count runs in every state and restarts even when Advance is refused, so the next try comes a
// full interval later.
void AdvInterpreter::StepAutoMode(std::int16_t interval) {
    if (++reading_.autoCounter >= interval) {
        Advance();
        reading_.autoCounter = 0;
    }
}

// With the switch off, BeginTimedEffect sets no wait, so the flag is left to whoever set it.
void AdvInterpreter::ClearTimedWait() {
    if (wait_.effectWait) wait_.timed = 0;
}

void AdvInterpreter::BeginTimedEffect() {
    if (EffectWait() == 1) {
        wait_.timed = 1;
        state_ = AdvTimedWait;
    }
    // Counted even without a wait, so that a later WaitForEffects can still hold for this effect.
    BeginEffect();
}

// Starts the timer only; WaitForTimer is what holds the script.
std::int16_t AdvInterpreter::StartWait(std::int16_t frames) {
    return StartAdvWaitTask(*this, frames);
}

void AdvInterpreter::WaitForTimer() {
    wait_.timed = 1;
    state_ = AdvTimedWait;
}

void AdvInterpreter::WaitForEffects() {
    wait_.timed = 1;
    state_ = AdvEffectsWait;
}

// The counter must be 0, since StepChoiceOpening places the window and panel only on that frame.
void AdvInterpreter::BeginChoice() {
    choice_.row = 0;
    choice_.openingCounter = 0;
    state_ = AdvChoiceOpening;
}

void AdvInterpreter::ParkWindow() {
    window_.shown = 0;
    window_.parked = 1;
}

void AdvInterpreter::EndWindowSlide(bool shown) {
    // AdvWindowReturn polls this flag before it shows the text again.
    window_.sliding = 0;
    window_.shown = shown ? 1 : 0;
}

// Also clears withoutBacklog, so a caller must read WithoutBacklog before this.
bool AdvInterpreter::TakeResumed() {
    if (text_.resumed != 1) return false;
    text_.resumed = 0;
    text_.withoutBacklog = 0;
    return true;
}

bool AdvInterpreter::TakeDropNextMessage() {
    if (!text_.dropNextMessage) return false;
    text_.dropNextMessage = 0;
    return true;
}

// -1 means no voice; a second call returns it until another is set.
std::int16_t AdvInterpreter::TakePendingVoice() {
    const std::int16_t voice = text_.pendingVoice;
    text_.pendingVoice = -1;
    return voice;
}

// The timed wait and effect count are left to ResetPc. Nothing runs until another state is set.
void AdvInterpreter::ResetForScene() {
    text_ = TextState{};
    reading_ = ReadingState{};
    window_ = WindowState{};
    wait_.effectWait = 1;
    state_ = AdvStopped;
}

// Stopping ends the RunScript loop after the current handler, provided that handler sets no other
// state afterwards.
void AdvInterpreter::Fail(ScriptError error, std::int32_t at) {
    lastError_ = error;
    state_ = AdvStopped;
    char text[160];
    std::snprintf(text, sizeof text, "スクリプト %d の %d バイト目: %s", text_.scriptNumber, at,
                  ScriptErrorText(error));
    DebugTrace("%s\n", text);
    services_.ReportScriptError(text);
}
