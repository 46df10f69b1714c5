// The ADV opcodes of text, choices and control flow.
#include "scenario/AdvOpcodesText.h"

#include "game/GameState.h"
#include "scenario/AdvInterpreter.h"
#include "scenario/AdvScene.h"
#include "scenario/AdvServices.h"
#include "scenario/MessageWindow.h"
#include "ui/PanelManager.h"

namespace {

// Character 25 shares its parameters with character 23.
constexpr std::int16_t SharedCharacter = 25;
constexpr std::int16_t SharedWith = 23;

// Going through uint16 keeps flag numbers above 32,767 from turning negative: the operand -25536
// is flag 40,000. In the flag lists below, -1 is tested before this conversion and ends the list,
// so flag 65,535 cannot be listed there.
std::int32_t FlagNumber(std::int16_t operand) {
    return static_cast<std::uint16_t>(operand);
}

void EndReadSkipIfRunning(AdvInterpreter& s) {
    if (s.ReadSkip()) s.EndReadSkip();
}

// Does nothing in a replay or without a scene. For character 25 the change is applied to 23, while
// the popup still receives 25. The popup also needs a non-zero clear count, so a first playthrough
// changes the parameter without showing it.
void ChangeParameterCommon(AdvInterpreter& s, const std::int16_t* op, bool popup) {
    if (gameState.ReplayMode()) return;
    AdvScene* scene = AdvScene::Of(s);
    if (scene == nullptr) return;
    const std::int16_t character = op[0] == SharedCharacter ? SharedWith : op[0];
    scene->ChangeParameter(character, op[1], op[2]);
    // The popup shows the numbers as the script gives them.
    if (popup && gameState.ClearCount() != 0) {
        scene->Overlays().FillStatusPopup(op[0], op[1], op[2]);
        scene->Overlays().ShowStatusPopup();
    }
}

}  // namespace

// Reads the block twice from the same position, first to check it and then to push its lines. It
// then either drops the message, types it at once, or lets the window frame slide in first.
void AdvOpMessage(AdvInterpreter& s, const std::int16_t*) {
    // The whole block is checked before any of it reaches the window.
    const ScenarioScript& script = s.Script();
    std::int32_t next = 0;
    // The empty callback makes this a pure check. On an error the script position still points at
    // the block, and neither the window nor the pending voice has been touched.
    ScriptError error = script.ReadMessageBlock(
        s.Pc(), [](const ScriptLine&) {}, next);
    if (error != ScriptError::None) {
        s.Fail(error, s.Pc());
        return;
    }
    // A voice started before the block belongs to this message (the backlog replays it).
    messageWindow.SetVoice(s.TakePendingVoice());
    s.CountTextBlock();
    AdvServices& services = s.Services();
    script.ReadMessageBlock(
        s.Pc(),
        [&](const ScriptLine& line) {
            // The third argument is half the line's length: 40 gives 20. The last one is 1 only
            // for a line that ends with the stop code.
            services.PushLine(script.Data() + line.textAt, line.length,
                              static_cast<std::int16_t>(line.length / 2),
                              line.code == LineCodeStop ? 1 : 0);
        },
        next);
    // Moved on before the branches below, so a dropped message is passed over just like a shown
    // one.
    s.SetPc(next);

    // The lines were already pushed, so they have to be cleared again. The state is left alone, as
    // there is nothing to type.
    if (s.TakeDropNextMessage()) {
        messageWindow.Clear();
        return;
    }
    AdvScene* scene = AdvScene::Of(s);
    if (!s.WindowParked() && s.WindowShown()) {
        if (s.WithoutBacklog())
            messageWindow.ShowWithoutBacklog();
        else
            services.Show();
        s.SetState(AdvTyping);
    }
    // Asks for the whole text at once instead of having it typed out.
    if (s.TakeResumed()) messageWindow.RequestShowAll();
    // The opposite case of the first branch: the window is parked or hidden. Only a hidden window
    // tries the slide. If there is no scene or the slide does not start, the message is shown
    // directly, so the script does not wait for a frame that is not moving.
    if (s.WindowParked() || !s.WindowShown()) {
        if (!s.WindowShown() && scene != nullptr && scene->MessageFrame().SlideIn()) {
            // The message is shown once the frame has slid in.
            s.SetState(AdvWindowReturn);
        } else {
            services.Show();
            s.SetState(AdvTyping);
        }
        s.UnparkWindow();
    }
}

// Read skip ends first, so that skipping stops at the question. The rows are checked and pushed in
// two passes as in AdvOpMessage, and the answer is later read through ChoiceRow by the handlers
// that branch on it.
void AdvOpChoice(AdvInterpreter& s, const std::int16_t*) {
    EndReadSkipIfRunning(s);
    s.CountTextBlock();
    // A choice that is not closed by CHOICE_END, or has no rows or too many, is broken data.
    const ScenarioScript& script = s.Script();
    std::int32_t next = 0;
    ScriptError error = script.ReadChoiceBlock(
        s.Pc(), [](const ScriptLine&) {}, next);
    if (error != ScriptError::None) {
        s.Fail(error, s.Pc());
        return;
    }
    AdvServices& services = s.Services();
    script.ReadChoiceBlock(
        s.Pc(),
        [&](const ScriptLine& line) {
            services.PushChoice(script.Data() + line.textAt, line.length,
                                static_cast<std::int16_t>(line.length / 2));
        },
        next);
    s.SetPc(next);
    messageWindow.ShowChoices();
    // Counted after the rows are pushed, because the panel height depends on it: three rows give
    // 66 * 3 + 22 = 220.
    const std::int16_t rows = messageWindow.ChoiceCount();
    if (AdvScene* scene = AdvScene::Of(s))
        panelManager.SetContentSize(scene->MessageFrame().ChoicePanel(), 408,
                                    static_cast<float>(66 * rows + 22));
    s.BeginChoice();
}

// The script counts as read only when its end is reached. A jump to another script does not pass
// through here.
void AdvOpEndScript(AdvInterpreter& s, const std::int16_t*) {
    gameState.SetScriptRead(s.ScriptNumber());
    EndReadSkipIfRunning(s);
    s.SetState(AdvEnding);
}

void AdvOpJump(AdvInterpreter& s, const std::int16_t* op) {
    s.JumpToScript(op[0]);
}

// Rows count from 1 and operands from 0, so an answer in row 2 jumps to the script in op[1].
void AdvOpJumpByChoice(AdvInterpreter& s, const std::int16_t* op) {
    // Before any choice has been answered there is no row to follow: the script runs on.
    const std::int16_t row = s.ChoiceRow();
    if (row < 1 || row > 4) return;
    s.JumpToScript(op[row - 1]);
}

void AdvOpChangeParameter(AdvInterpreter& s, const std::int16_t* op) {
    ChangeParameterCommon(s, op, true);
}

void AdvOpChangeParameterQuiet(AdvInterpreter& s, const std::int16_t* op) {
    ChangeParameterCommon(s, op, false);
}

void AdvOpSetFlag(AdvInterpreter&, const std::int16_t* op) {
    if (op[1] != 0)
        gameState.SetFlag(FlagNumber(op[0]));
    else
        gameState.ClearFlag(FlagNumber(op[0]));
}

// Both outcomes jump: op[1] is the script for a set flag, op[2] the one for a clear flag.
void AdvOpJumpIfFlag(AdvInterpreter& s, const std::int16_t* op) {
    s.JumpToScript(gameState.TestFlag(FlagNumber(op[0])) == 1 ? op[1] : op[2]);
}

void AdvOpEndReadSkip(AdvInterpreter& s, const std::int16_t*) {
    EndReadSkipIfRunning(s);
}

// Operand 1 slides the window in and 2 slides it out. Any other value, or a window already in the
// wanted state, changes nothing.
void AdvOpWindow(AdvInterpreter& s, const std::int16_t* op) {
    AdvScene* scene = AdvScene::Of(s);
    if (scene == nullptr) return;
    bool started = false;
    if (op[0] == 1 && !s.WindowShown()) {
        messageWindow.Reset();
        started = scene->MessageFrame().SlideIn(true);
    } else if (op[0] == 2 && s.WindowShown()) {
        messageWindow.Reset();
        started = scene->MessageFrame().SlideOut(true);
    }
    // Counted as a timed effect only if the slide really started, since otherwise there is no
    // movement to wait for.
    if (started) s.BeginTimedEffect();
}

void AdvOpClearWindow(AdvInterpreter&, const std::int16_t*) {
    messageWindow.Reset();
}

// The flag in op[4] is written either way, so no earlier value survives. Without a scene the test
// counts as failed and the flag is cleared.
void AdvOpTestParameter(AdvInterpreter& s, const std::int16_t* op) {
    AdvScene* scene = AdvScene::Of(s);
    const std::int16_t holds = scene ? scene->TestParameter(op[0], op[1], op[2], op[3]) : 0;
    if (holds == 1)
        gameState.SetFlag(FlagNumber(op[4]));
    else
        gameState.ClearFlag(FlagNumber(op[4]));
}

// Mode 0 asks for at least one set flag, mode 1 for all of them; any other mode counts as not met.
// With flags 5, 9, -1 and only 5 set, mode 0 jumps to op[8] and mode 1 to op[9]. The list starts
// at op[1], so it can hold at most seven flags before it would run into the targets.
void AdvOpJumpIfFlags(AdvInterpreter& s, const std::int16_t* op) {
    const std::int16_t mode = op[0];
    const std::int16_t* flags = op + 1;
    bool holds = false;
    if (mode == 0) {
        for (int i = 0; i < FlagListLength && flags[i] != -1; ++i) {
            if (gameState.TestFlag(FlagNumber(flags[i]))) {
                holds = true;
                break;
            }
        }
    } else if (mode == 1) {
        int listed = 0;
        holds = true;
        for (int i = 0; i < FlagListLength && flags[i] != -1; ++i) {
            ++listed;
            if (!gameState.TestFlag(FlagNumber(flags[i]))) {
                holds = false;
                break;
            }
        }
        // With no flag listed, mode 1 would otherwise hold without a test. An empty list thus
        // leads to op[9] in both modes.
        if (listed == 0) holds = false;
    }
    s.JumpToScript(holds ? op[8] : op[9]);
}

// Flags and scripts are parallel lists, and the first set flag in list order wins: with flags 5
// and 9 both set, a list 5, 9, -1 jumps to scripts[0]. The operand behind both lists is the target
// when none is set.
void AdvOpJumpByFlags(AdvInterpreter& s, const std::int16_t* op) {
    const std::int16_t* flags = op;
    const std::int16_t* scripts = op + FlagListLength;
    for (int i = 0; i < FlagListLength && flags[i] != -1; ++i) {
        if (gameState.TestFlag(FlagNumber(flags[i]))) {
            s.JumpToScript(scripts[i]);
            return;
        }
    }
    s.JumpToScript(op[2 * FlagListLength]);
}

// Only leaves a request; AdvOpMessage acts on it after it has read its block.
void AdvOpDropNextMessage(AdvInterpreter& s, const std::int16_t*) {
    s.DropNextMessage();
}

// In a replay the read skip still ends and the block is still counted, but the state stays as it
// is and the script runs on.
void AdvOpSavePrompt(AdvInterpreter& s, const std::int16_t*) {
    EndReadSkipIfRunning(s);
    s.CountTextBlock();
    // A replayed scene saves nothing, as its system menu offers no save either.
    if (gameState.ReplayMode()) return;
    if (AdvScene* scene = AdvScene::Of(s)) scene->OpenSavePrompt();
    s.SetState(AdvSavePrompt);
}

// Stores the opposite of flag op[0] in flag op[1]. Naming the same flag twice toggles it.
void AdvOpSetFlagNot(AdvInterpreter&, const std::int16_t* op) {
    if (gameState.TestFlag(FlagNumber(op[0])) == 1)
        gameState.ClearFlag(FlagNumber(op[1]));
    else
        gameState.SetFlag(FlagNumber(op[1]));
}

// Writes the flag in both cases, so a later jump can rely on it without clearing it first.
void AdvOpTestInPlay(AdvInterpreter&, const std::int16_t* op) {
    if (gameState.CharacterInPlay(op[0]) != 0)
        gameState.SetFlag(FlagNumber(op[1]));
    else
        gameState.ClearFlag(FlagNumber(op[1]));
}
