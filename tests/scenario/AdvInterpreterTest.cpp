/*
 * Runs scripts through the interpreter without a scene and checks the states it passes through. A
 * test writes records into the in-memory archive, and Start loads them through the global
 * archiveManager. StepScript then dispatches them through a handler table, and the fake services
 * log the resulting calls as text. Between steps the test plays the outside world by setting the
 * fake's fields, such as idle, choice or confirm, so the order of those assignments and the steps
 * is what is being tested. The archive pointer, the read marks and the task scheduler are globals
 * shared between tests, so they are set up and cleared around their use.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FakeAdvServices.h"
#include "ScriptBytes.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"
#include "scenario/AdvInterpreter.h"
#include "scenario/AdvOpcodeHandlers.h"
#include "scenario/AdvServices.h"

namespace {

// Scripts served from memory in place of the scenario archive.
class MemoryArchive : public ArchiveManager {
  public:
    // Keyed by script number. Tests overwrite an entry and load again, so a changed script takes
    // effect only at the next load.
    std::map<int, std::vector<std::uint8_t>> entries;
    // Returns the byte count, or 0 with the buffer reset when the entry is missing or the
    // allocation fails. MissingScriptsAreReported relies on that 0 becoming LoadFailed.
    std::uint32_t LoadScenarioScript(std::int16_t entry, ArchiveBuffer& out) override {
        auto it = entries.find(entry);
        if (it == entries.end() || !out.Allocate(static_cast<std::uint32_t>(it->second.size()))) {
            out.Reset();
            return 0;
        }
        std::copy(it->second.begin(), it->second.end(), out.Data());
        return out.Size();
    }
};

// Minimal text and control handlers, enough to drive the states the way the opcodes do.
void TestMessage(AdvInterpreter& s, const std::int16_t*) {
    // Counted before any line is pushed, so the first message of a script runs as block 1. The
    // resume search depends on this, because it leaves the count one short.
    s.CountTextBlock();
    for (;;) {
        std::int16_t code;
        // A marker here means a line code with no text before it. The marker is one byte and the
        // code a word, which is why passing over a whole record head below takes 3.
        if (s.Script().IsMarkerAt(s.Pc())) {
            s.MovePc(1);
            code = s.ReadWord();
        } else {
            code = s.PushTextLine();
        }
        // A failed line has already stopped the interpreter. Going on to SetState(AdvTyping) would
        // overwrite that stop and hide the error.
        if (code < 0 || s.State() == AdvStopped) return;
        // Only the end code leaves the loop. With lines coded 3 and then 1, the first pass pushes
        // a stop line and goes round again, and the second breaks out.
        if (code == LineCodeEndBlock) break;
        while (s.Script().IsMarkerAt(s.Pc())) s.MovePc(3);
    }
    s.Services().Show();
    s.SetState(AdvTyping);
}
// Rows are pushed until a marker appears, and that marker must belong to CHOICE_END. In the
// "choice not closed" case the record after the row is 33 instead of 32, so the script fails there
// and no choice is opened.
void TestChoice(AdvInterpreter& s, const std::int16_t*) {
    s.CountTextBlock();
    while (!s.Script().IsMarkerAt(s.Pc()) && s.State() != AdvStopped) s.PushChoiceLine();
    if (s.State() == AdvStopped) return;
    s.MovePc(1);
    if (s.ReadWord() != OpcodeNumber(Opcode::CHOICE_END)) {
        s.Fail(ScriptError::ChoiceNotClosed, s.Pc());
        return;
    }
    s.BeginChoice();
}
void TestEndScript(AdvInterpreter& s, const std::int16_t*) {
    s.SetState(AdvEnding);
}
void TestJump(AdvInterpreter& s, const std::int16_t* ops) {
    s.JumpToScript(ops[0]);
}
void TestWait(AdvInterpreter& s, const std::int16_t* ops) {
    // A negative result means no wait was started, so the script must not be held for a timer that
    // will never release it.
    if (s.StartWait(ops[0]) < 0) return;
    s.WaitForTimer();
}
void TestSavePrompt(AdvInterpreter& s, const std::int16_t*) {
    s.CountTextBlock();
    s.SetState(AdvSavePrompt);
}

// Starts from a copy of the real table and replaces six entries, so the other opcodes in these
// tests still run their real handlers.
std::array<AdvOpcodeHandler, AdvOpcodeCount> TestHandlers() {
    std::array<AdvOpcodeHandler, AdvOpcodeCount> table = AdvOpcodeHandlers;
    table[OpcodeNumber(Opcode::MESSAGE)] = TestMessage;
    table[OpcodeNumber(Opcode::CHOICE)] = TestChoice;
    table[OpcodeNumber(Opcode::END_SCRIPT)] = TestEndScript;
    table[OpcodeNumber(Opcode::JUMP)] = TestJump;
    table[OpcodeNumber(Opcode::WAIT)] = TestWait;
    table[OpcodeNumber(Opcode::SAVE_PROMPT)] = TestSavePrompt;
    return table;
}

class AdvInterpreterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        archiveManager = &archive;
        gameState.ScriptsRead().ClearAll();
    }
    void TearDown() override {
        // The global points at a member of this fixture, so it must be cleared before the fixture
        // is destroyed.
        archiveManager = nullptr;
        gameState.ScriptsRead().ClearAll();
    }
    // Loads script n as the scene's start does.
    void Start(std::int16_t n) {
        adv->LoadScript(n);
        adv->ResetPc();
    }

    MemoryArchive archive;
    FakeAdvServices services;
    // Declared before adv, as is services, because the interpreter is built on both. Members are
    // destroyed in reverse order, so they also outlive it.
    std::array<AdvOpcodeHandler, AdvOpcodeCount> handlers = TestHandlers();
    std::unique_ptr<AdvInterpreter> adv =
        std::make_unique<AdvInterpreter>(services, handlers.data());
};

TEST_F(AdvInterpreterTest, MessageWithAStopLineWaitsForTwoClicks) {
    // Three two-byte characters and a single byte make 7 bytes. The expected character count is 3,
    // so the odd byte adds nothing to it.
    const std::string seven = std::string(SjA) + std::string(SjA) + std::string(SjI) + "x";
    archive.entries[1] = ScriptBytes().Rec(0).Line(seven, 3).Line(SjA, 1).Rec(33).bytes;
    Start(1);
    EXPECT_EQ(services.Count("SetCurrentScript 1"), 1);

    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvTyping);
    EXPECT_EQ(services.Count("PushLine 7 3 1"), 1);  // 7 bytes, 3 characters, stop
    EXPECT_EQ(services.Count("PushLine 2 1 0"), 1);
    EXPECT_EQ(adv->TextBlock(), 1);

    adv->StepScript();  // still typing
    EXPECT_EQ(adv->State(), AdvTyping);
    // The fake now reports the window halted at the stop line. The block is not finished, so the
    // click after this continues the same message, while the later idle state ends it.
    services.waiting = 1;
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvClickWait);
    EXPECT_EQ(adv->ClickWaitArmed(), 1);
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvClickWait);

    adv->Advance();
    EXPECT_EQ(services.Count("StopVoice"), 1);
    // Advance only releases the click wait. The change of state and the call to Continue come with
    // the next step.
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvTyping);
    EXPECT_EQ(services.Count("Continue"), 1);

    services.waiting = 0;
    services.idle = 1;
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvClickWait);
    adv->Advance();
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvRun);
    EXPECT_EQ(services.Count("StopWaitCursor"), 1);

    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvEnding);
    adv->StepScript();
    EXPECT_EQ(adv->IsStopped(), 1);
    EXPECT_TRUE(services.errors.empty());
}

TEST_F(AdvInterpreterTest, RecordsWithoutEffectRunOnInTheSameFrame) {
    // Line codes and CHOICE_END met as records, and MAP_BRIGHTNESS with its two operands.
    archive.entries[1] =
        ScriptBytes().Rec(1).Rec(2).Rec(3).Rec(32).Rec(94, {0x23, 0x23}).Rec(33).bytes;
    Start(1);
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvEnding);
    // Ending exactly at the script's size shows that the two operands were stepped over and not
    // taken for records.
    EXPECT_EQ(adv->Pc(), static_cast<std::int32_t>(archive.entries[1].size()));
    EXPECT_TRUE(services.errors.empty());
}

TEST_F(AdvInterpreterTest, AutoModeWaitsForTheVoiceAndAdvanceNeedsTheClickWait) {
    archive.entries[1] = ScriptBytes().Rec(0).Line(SjA, 1).Rec(33).bytes;
    Start(1);
    adv->StepScript();
    adv->SetAutoMode(1);
    // The text is finished but the voice is not. In auto mode that keeps the state at typing until
    // the voice ends.
    services.idle = 1;
    services.voicePlaying = 1;
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvTyping);
    adv->Advance();  // not in the click wait: nothing
    EXPECT_EQ(services.Count("StopVoice"), 0);
    services.voicePlaying = 0;
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvClickWait);

    // An open backlog blocks Advance, so the wait stays armed until it closes.
    services.backlogOpen = 1;
    adv->Advance();
    EXPECT_EQ(adv->ClickWaitArmed(), 1);
    services.backlogOpen = 0;
    adv->Advance();
    EXPECT_EQ(adv->ClickWaitArmed(), 0);
}

TEST_F(AdvInterpreterTest, JumpLoadsTheNextScriptOneStepLaterAndSkipFollowsReadMarks) {
    archive.entries[1] = ScriptBytes().Rec(43, {2}).bytes;
    archive.entries[2] = ScriptBytes().Rec(43, {3}).bytes;
    archive.entries[3] = ScriptBytes().Rec(33).bytes;
    gameState.SetScriptRead(2);
    Start(1);
    // Script 1 itself is unread, yet the skip starts. The read mark is consulted at the jump, for
    // the script being entered.
    adv->BeginReadSkip();
    EXPECT_EQ(services.Count("SetReadSkip 1"), 1);

    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvLoad);
    EXPECT_EQ(gameState.ScriptRead(1), 1);  // the script left is marked read
    EXPECT_EQ(adv->ReadSkip(), 1);          // script 2 was read: skipping goes on
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvRun);
    EXPECT_EQ(adv->ScriptNumber(), 2);
    EXPECT_EQ(adv->ScriptWasRead(), 1);

    // The skip ends in the jump step itself, one step before script 3 is loaded.
    adv->StepScript();  // to script 3, never read: the skip ends
    EXPECT_EQ(adv->ReadSkip(), 0);
    EXPECT_EQ(services.Count("RestoreAfterReadSkip"), 1);
    EXPECT_EQ(services.Count("SetReadSkip 0"), 1);
    adv->StepScript();
    EXPECT_EQ(adv->ScriptWasRead(), 0);
    adv->EndReadSkip();  // not skipping: nothing
    EXPECT_EQ(services.Count("RestoreAfterReadSkip"), 1);
}

TEST_F(AdvInterpreterTest, BrokenScriptsStopWithAnError) {
    struct Case {
        const char* name;
        ScriptBytes bytes;
        ScriptError error;
    };
    const Case cases[] = {
        {"text at a record boundary", ScriptBytes().Raw(SjA).Rec(33), ScriptError::MissingMarker},
        {"unknown opcode", ScriptBytes().Rec(145).Rec(33), ScriptError::UnknownOpcode},
        {"truncated operands", ScriptBytes().Rec(22, {5}).Rec(43).Raw("\x01"),
         ScriptError::Truncated},
        {"runs off the end", ScriptBytes().Rec(22, {5}), ScriptError::Truncated},
        {"message never ended", ScriptBytes().Rec(0).Line(SjA, 2), ScriptError::Truncated},
        {"choice not closed", ScriptBytes().Rec(31).Line(SjA, 1).Rec(33),
         ScriptError::ChoiceNotClosed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table's own handlers pass over text, so its MESSAGE and CHOICE are checked too.
        const AdvOpcodeHandler* tables[] = {handlers.data(), AdvOpcodeHandlers.data()};
        // Both tables must report the same error for the same bytes. The fake is shared between
        // runs, so its errors are cleared first, while the interpreter is new each time.
        for (const AdvOpcodeHandler* table : tables) {
            services.errors.clear();
            archive.entries[1] = c.bytes.bytes;
            AdvInterpreter interpreter(services, table);
            interpreter.LoadScript(1);
            interpreter.ResetPc();
            for (int step = 0; step < 3; ++step) interpreter.StepScript();
            EXPECT_EQ(interpreter.LastError(), c.error);
            EXPECT_EQ(interpreter.IsStopped(), 1);
            // Three steps are run but one error is expected, so a stopped interpreter must not
            // report again.
            EXPECT_EQ(services.errors.size(), 1u);
        }
    }
}

TEST_F(AdvInterpreterTest, MissingScriptsAreReported) {
    // The jump only requests the load. The missing entry is discovered in the following step.
    adv->JumpToScript(9);
    adv->StepScript();
    EXPECT_EQ(adv->LastError(), ScriptError::LoadFailed);
    EXPECT_EQ(adv->IsStopped(), 1);
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_NE(services.errors[0].find("9"), std::string::npos);

    archiveManager = nullptr;
    Start(1);  // load and reset, as the scene's start does: one report, nothing runs
    EXPECT_EQ(adv->LastError(), ScriptError::NoArchive);
    EXPECT_EQ(adv->IsStopped(), 1);
    // Stepping after the stop adds nothing: the two errors are the failed load of script 9 and the
    // absent archive.
    adv->StepScript();
    EXPECT_EQ(services.errors.size(), 2u);
}

TEST_F(AdvInterpreterTest, ChoiceOpensOverSixtyFramesThenReadsThePick) {
    archive.entries[1] = ScriptBytes().Rec(31).Line(SjA, 1).Line(SjI, 1).Rec(32).Rec(33).bytes;
    Start(1);
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvChoiceOpening);
    EXPECT_EQ(services.Count("PushChoice 2 1"), 2);
    int steps = 0;
    // The limit of 100 turns an opening that never finishes into a failed count instead of a hang.
    while (adv->State() == AdvChoiceOpening && steps < 100) {
        adv->StepScript();
        ++steps;
    }
    EXPECT_EQ(steps, 61);
    EXPECT_EQ(services.Count("PlaySe 236"), 1);
    EXPECT_EQ(services.Count("MoveChoiceWindow 120 -388"), 1);
    EXPECT_EQ(services.Count("MoveChoicePanel 96 -412"), 1);
    EXPECT_EQ(services.Count("ShowChoicePanel 1"), 1);
    // Both parts drop by 465: the window from -388 to 77 and the panel from -412 to 53. This keeps
    // the panel 24 above the window, just as 96 is 24 left of 120.
    EXPECT_EQ(services.windowDy, 465);
    EXPECT_EQ(services.panelDy, 465);
    EXPECT_EQ(services.lastAlpha, 255);
    EXPECT_EQ(services.Count("StartChoiceInput"), 1);

    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvChoice);
    EXPECT_EQ(services.Count("MoveChoicePanel 96 53"), 1);  // follows the window, 24 up-left
    services.choice = 2;
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvRun);
    EXPECT_EQ(adv->ChoiceRow(), 2);
    EXPECT_EQ(services.Count("ShowChoicePanel 0"), 1);
}

TEST_F(AdvInterpreterTest, ResumeSearchSkipsTheSavePromptAndCountsTheFoundBlockAgain) {
    archive.entries[1] = ScriptBytes().Rec(107).Rec(0).Line(SjA, 1).Rec(33).bytes;
    adv->LoadScript(1);
    adv->ResetPc();
    adv->SeekTextBlock(1);
    // Position 3 is the MESSAGE record, just past the 3-byte save prompt. The count stays at 0
    // because running the message raises it to 1.
    EXPECT_EQ(adv->Pc(), 3);
    EXPECT_EQ(adv->TextBlock(), 0);
    EXPECT_EQ(adv->Resumed(), 1);
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvTyping);
    EXPECT_EQ(adv->TextBlock(), 1);

    adv->ResetPc();
    // The script has no third block, so the search stops the interpreter with an error and does
    // not settle on an earlier block.
    adv->SeekTextBlock(3);
    EXPECT_EQ(adv->LastError(), ScriptError::BlockNotFound);
    EXPECT_EQ(adv->IsStopped(), 1);
}

TEST_F(AdvInterpreterTest, TimedEffectsAndTheEffectsWait) {
    archive.entries[1] = ScriptBytes().Rec(33).bytes;
    Start(1);
    adv->BeginTimedEffect();
    EXPECT_EQ(adv->State(), AdvTimedWait);
    EXPECT_EQ(adv->EffectCount(), 1);
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvTimedWait);
    // An effect reports its end in two parts: one releases the held script, the other lowers the
    // effect count.
    adv->ClearTimedWait();
    adv->EndEffect();
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvRun);

    // With effect waiting off, an effect is still counted but does not hold the script. The later
    // AdvEffectsWait state is what waits for that count to fall.
    adv->SetEffectWait(0);
    adv->BeginTimedEffect();  // runs on
    EXPECT_EQ(adv->State(), AdvRun);
    adv->SetState(AdvEffectsWait);
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvEffectsWait);
    adv->EndEffect();
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvRun);
}

TEST_F(AdvInterpreterTest, SavePromptAndWindowReturn) {
    archive.entries[1] = ScriptBytes().Rec(107).Rec(107).Rec(33).bytes;
    Start(1);
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvSavePrompt);
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvSavePrompt);
    // The answer is 1 for yes and -1 for no. Until one is given, the prompt state holds.
    services.confirm = 1;
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvSaveScreen);
    EXPECT_EQ(services.Count("SetAdvSaveBlock"), 1);
    EXPECT_EQ(services.Count("SetSaveOrigin 1"), 1);
    EXPECT_EQ(services.Count("OpenSaveScreen"), 1);
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvSaveScreen);
    services.saveScreenState = 2;
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvRun);

    services.confirm = -1;
    // The first step runs the second prompt record and the next reads the refusal, so the save
    // screen count stays at 1.
    adv->StepScript();
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvRun);
    EXPECT_EQ(services.Count("OpenSaveScreen"), 1);

    adv->SetState(AdvWindowReturn);
    adv->SetWindowSliding(true);
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvWindowReturn);
    adv->SetWindowSliding(false);
    adv->StepScript();
    EXPECT_EQ(adv->State(), AdvTyping);
    // The prompts never call Show, so this single call comes from the window's return, made once
    // the slide has ended.
    EXPECT_EQ(services.Count("Show"), 1);
}

TEST_F(AdvInterpreterTest, WaitEndsAfterItsFramesOrAtAClick) {
    // The wait runs as a task on the real scheduler, so RunFrame counts its time and StepScript
    // only notices that it is over.
    taskScheduler.Init();
    for (int frames : {0, 1, 3}) {
        archive.entries[1] = ScriptBytes().Rec(30, {frames}).Rec(33).bytes;
        Start(1);
        adv->StepScript();
        ASSERT_EQ(adv->State(), AdvTimedWait);
        int updates = 0;
        while (adv->TimedWait() && updates < 10) {
            taskScheduler.RunFrame();
            ++updates;
        }
        // A wait of 0 still takes one update, because the task has to run once to end itself.
        // Waits of 1 and 3 take exactly that many.
        EXPECT_EQ(updates, frames == 0 ? 1 : frames) << frames;
        EXPECT_EQ(taskScheduler.NodeCount(), 0);
        adv->StepScript();
        EXPECT_EQ(adv->State(), AdvRun);
    }
    archive.entries[1] = ScriptBytes().Rec(30, {100}).Rec(33).bytes;
    Start(1);
    adv->StepScript();
    taskScheduler.RunFrame();
    EXPECT_EQ(adv->TimedWait(), 1);
    // Only one of the 100 frames has passed, so the release in the next frame can only come from
    // the click.
    services.clicked = 1;
    taskScheduler.RunFrame();
    EXPECT_EQ(adv->TimedWait(), 0);
    taskScheduler.RemoveAll();
}

}  // namespace
