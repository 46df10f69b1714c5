// The opcodes of map scripts. The map runner implements 36 of the first 132 opcodes; every
// other record is passed over with its operands.
#include <new>

#include "engine/KeyCode.h"
#include "engine/Random.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "scenario/AdvScene.h"
#include "scenario/CharacterParameters.h"
#include "scenario/MapScriptHost.h"
#include "scenario/MapScriptRunner.h"
#include "scenario/MessageWindow.h"
#include "scenario/ScenarioNumbers.h"

namespace {

// Colour operation of a portrait node while it fades.
constexpr std::int16_t FadeColorOp = host::gpu::ColorOpModulate;
// One message in ten gets a random voice of the first hundred.
constexpr std::int32_t RandomVoiceChance = 10;
// Taken as a remainder, so the random voice numbers run from 0 to 99.
constexpr std::int32_t RandomVoiceCount = 100;

// Script operands are signed 16-bit words, but flag numbers use the full unsigned range: an
// operand of -32768 names flag 32768, not a negative index. Handlers that take a flag operand pass
// it through here.
std::int32_t FlagNumber(std::int16_t operand) {
    return static_cast<std::uint16_t>(operand);
}

// ---- effect tasks, children of the runner's task ----

struct MapWaitTask {
    // The runner that is held up; its ClearWait is called when the time is over.
    MapScriptRunner* owner;
    std::int16_t counter;
    // Operand of the wait opcode, compared with the counter after it has been raised.
    std::int16_t frames;
};

// Counts one step on each run and ends at the limit or on a left click, whichever comes first.
// With frames = 3 it ends on the third run; with 0 or a negative number it ends on the first,
// because the counter is already 1 when it is compared.
void MapWaitTaskProc() {
    auto* wait = taskScheduler.CurrentData<MapWaitTask>();
    if (wait == nullptr) return;
    ++wait->counter;
    if (wait->counter >= wait->frames || gameState.IsButtonClicked(MouseLeft)) {
        // The owner is copied out first because wait points into the data of the task that
        // KillCurrent ends; it must not be read after that call.
        MapScriptRunner* owner = wait->owner;
        taskScheduler.KillCurrent();
        owner->ClearWait();
    }
}

// A portrait fading in or out; the script waits for it.
struct MapPortraitFadeTask {
    MapScriptRunner* owner;
    std::int16_t node;
    std::int16_t counter;
    std::int16_t frames;
    // Alpha change per run: positive when fading in, negative when fading out.
    std::int16_t step;
    std::int16_t fadeIn;
};

// Moves the alpha by one step per run and sets the exact end value on the last. StartFade
// truncates the step, so the steps alone fall short: 30 frames give 255 / 30 = 8, and 30 x 8 =
// 240. The closing SetAlpha makes up the missing 15. Above 255 frames the step is 0 and the whole
// change comes at the end.
void MapPortraitFadeTaskProc() {
    auto* fade = taskScheduler.CurrentData<MapPortraitFadeTask>();
    if (fade == nullptr) return;
    modelLayer.AddAlpha(fade->node, fade->step);
    ++fade->counter;
    if (fade->counter < fade->frames) return;
    modelLayer.SetAlpha(fade->node, fade->fadeIn ? 255 : 0);
    if (fade->fadeIn) modelLayer.SetColorOp(fade->node, FadeColorOp);
    // As in the wait task, the owner is saved before the kill, and the script is let go only once
    // the fade is finished.
    MapScriptRunner* owner = fade->owner;
    taskScheduler.KillCurrent();
    owner->ClearWait();
}

// A portrait's alpha stepping on its own; the script does not wait for it.
struct MapPortraitAlphaTask {
    std::int16_t node;
    std::int16_t counter;
    std::int16_t frames;
    // From 0 to 255, since the handler keeps only the low byte of its operand.
    std::int16_t step;
};

// Unlike the fade, this sets no end value: the portrait keeps whatever alpha the added steps have
// led to. The task holds no pointer to the runner, as it has nothing to report back.
void MapPortraitAlphaTaskProc() {
    auto* task = taskScheduler.CurrentData<MapPortraitAlphaTask>();
    if (task == nullptr) return;
    modelLayer.AddAlpha(task->node, task->step);
    ++task->counter;
    // Nothing waits for this effect, so its end lets no wait of the script go.
    if (task->counter >= task->frames) taskScheduler.KillCurrent();
}

// Shared by both fade opcodes: op[0] picks the portrait, op[1] gives the length in frames. An
// unknown portrait makes the command a no-op, and the script goes on at once.
void StartFade(MapScriptRunner& r, const std::int16_t* op, bool fadeIn) {
    MapPortrait* portrait = r.PortraitAt(op[0]);
    if (portrait == nullptr) return;
    // At least one frame, as the length is the divisor of the step below. Skipping also cuts the
    // fade to one frame, which gives a step of 255 or -255, so the end state is still reached
    // through the same task.
    std::int16_t frames = op[1] < 1 ? 1 : op[1];
    if (gameState.SkipFlag()) frames = 1;
    const auto step = static_cast<std::int16_t>(fadeIn ? 255 / frames : -(255 / frames));
    const std::int16_t id = taskScheduler.CreateTask<MapPortraitFadeTask>(
        MapPortraitFadeTaskProc, MapPortraitFadeTask{&r, portrait->node, 0, frames, step,
                                                     static_cast<std::int16_t>(fadeIn)});
    // Without a task nobody would call ClearWait, so the script must not start waiting. The
    // portrait's alpha is left as it was too.
    if (id < 0) return;
    // The fade starts from the opposite end whatever alpha the portrait had before, because the
    // step is worked out for the full range of 255.
    modelLayer.SetAlpha(portrait->node, fadeIn ? 0 : 255);
    modelLayer.SetColorOp(portrait->node, FadeColorOp);
    r.WaitForEffect();
}

// ---- handlers ----

void MapSkipOperands(MapScriptRunner&, const std::int16_t*) {}

// Reads the message block at the program counter twice: first with an empty callback to validate
// it, then to queue its lines. Afterwards it either shows the message or starts sliding the window
// in, and the runner's state tells which of the two is under way.
void MapOpMessage(MapScriptRunner& r, const std::int16_t*) {
    const ScenarioScript& script = r.Script();
    std::int32_t next = 0;
    // The whole block is checked before any of it reaches the window.
    const ScriptError error = script.ReadMessageBlock(
        r.Pc(), [](const ScriptLine&) {}, next);
    // A bad block stops here with no line queued and the program counter still on the block, so
    // the error is reported at the right place.
    if (error != ScriptError::None) {
        r.Fail(error, r.Pc());
        return;
    }
    // The runner's pending voice is the default, and the random one replaces it. The second random
    // number is drawn only when the first hits, so a message uses up one or two numbers of the
    // game's sequence.
    std::int16_t voice = r.PendingVoice();
    if (GameRand() % RandomVoiceChance == 0)
        voice = static_cast<std::int16_t>(GameRand() % RandomVoiceCount);
    messageWindow.SetVoice(voice);
    script.ReadMessageBlock(
        r.Pc(),
        [&](const ScriptLine& line) {
            // The text is passed as a pointer into the script data with its byte length.
            // Characters take two bytes, so a line of 24 bytes counts as 12 characters. Only a
            // line that ends with the stop code gets the stop mark.
            messageWindow.PushLine(script.Data() + line.textAt, line.length,
                                   line.code == LineCodeStop ? 1 : 0,
                                   static_cast<std::int16_t>(line.length / 2));
        },
        next);
    // The program counter moves past the block before the state changes, so the message is not
    // read again when the script resumes.
    r.SetPc(next);
    // Map messages never enter the backlog.
    MapScriptHost* map = r.Map();
    // With the frame hidden, the window has to slide in first. The lines stay queued in
    // messageWindow meanwhile, since nothing has been shown yet. With no map, or if the slide does
    // not start, the message is shown straight away.
    if (map != nullptr && !map->IsMessageFrameShown() && r.SlideWindow(1)) {
        r.SetState(MapRunnerWindowSlide);
        return;
    }
    messageWindow.ShowWithoutBacklog();
    r.SetState(MapRunnerTyping);
}

// Only notes the character; the picture on the map changes with the next MapOpSetExpression, which
// needs this number to be set before it.
void MapOpSetCharacter(MapScriptRunner& r, const std::int16_t* op) {
    if (MapPortrait* portrait = r.PortraitAt(op[0])) portrait->character = op[1];
}

// Turns character and expression into a picture and copies it into the portrait's texture. A
// portrait with no character (0) is left alone, so the character opcode has to come first in a
// script.
void MapOpSetExpression(MapScriptRunner& r, const std::int16_t* op) {
    MapPortrait* portrait = r.PortraitAt(op[0]);
    if (portrait == nullptr || portrait->character == 0) return;
    const std::int16_t c = portrait->character;
    const std::int16_t e = op[1];
    // Stored before the lookup, so the portrait remembers the expression even when no picture is
    // found for it.
    portrait->expression = e;
    // Characters outside this range are not looked up at all; they get -1 and end in the same
    // trace message as a missing expression.
    const bool listed = c >= MapScriptRunner::FirstExpressionCharacter &&
                        c <= MapScriptRunner::LastExpressionCharacter;
    // The map shows the story scene's single-picture expressions.
    const std::int16_t picture = listed ? AdvPortraits::ExpressionPicture(c, e) : std::int16_t{-1};
    // The picture loaded earlier stays in place, so the portrait keeps its last face.
    if (picture < 0) {
        DebugTrace("map script: character %d has no expression %d\n", c, e);
        return;
    }
    // The portrait holds one cached picture at a time: the previous one is given back before its
    // number is overwritten, as it could not be released afterwards.
    if (portrait->picture != -1) pictureCache.Release(portrait->picture);
    portrait->picture = pictureCache.LoadPicture(picture, -1);
    // The node draws from its own texture, so the loaded picture shows only after this copy. Both
    // numbers must be valid for it.
    if (portrait->picture >= 0 && portrait->texture >= 0)
        pictureCache.CopyTexture(portrait->texture, portrait->picture);
}

void MapOpShowPortrait(MapScriptRunner& r, const std::int16_t* op) {
    if (MapPortrait* portrait = r.PortraitAt(op[0])) modelLayer.Show(portrait->node);
}

void MapOpHidePortrait(MapScriptRunner& r, const std::int16_t* op) {
    if (MapPortrait* portrait = r.PortraitAt(op[0])) modelLayer.Hide(portrait->node);
}

void MapOpFadeInPortrait(MapScriptRunner& r, const std::int16_t* op) {
    StartFade(r, op, true);
}
void MapOpFadeOutPortrait(MapScriptRunner& r, const std::int16_t* op) {
    StartFade(r, op, false);
}

// Serves two opcodes, 17 and 36. Depth is fixed at 0 for both.
void MapOpSetPortraitPosition(MapScriptRunner& r, const std::int16_t* op) {
    if (MapPortrait* portrait = r.PortraitAt(op[0]))
        modelLayer.SetPosition(portrait->node, op[1], op[2], 0);
}

void MapOpPlayBgm(MapScriptRunner&, const std::int16_t* op) {
    gameState.PlayBgm(op[0], 0, 0);
}

// One-shot sounds and voices are dropped while skipping. Music and looped sounds are started
// regardless of the skip flag, since they go on playing after the skip ends.
void MapOpPlaySe(MapScriptRunner&, const std::int16_t* op) {
    if (!gameState.SkipFlag()) gameState.PlaySe(op[0]);
}

// op[0] is the number of frames. If no task can be made, the script carries on without the pause
// rather than waiting for a ClearWait that would not come.
void MapOpWait(MapScriptRunner& r, const std::int16_t* op) {
    const std::int16_t id =
        taskScheduler.CreateTask<MapWaitTask>(MapWaitTaskProc, MapWaitTask{&r, 0, op[0]});
    if (id < 0) return;
    r.WaitForEffect();
}

// Marks the script as read before ending it; MapOpEndReplay ends a script without that mark.
void MapOpEndScript(MapScriptRunner& r, const std::int16_t*) {
    gameState.SetMapScriptRead(r.CurrentScript(), 1);
    r.SetState(MapRunnerEnding);
}

void MapOpJump(MapScriptRunner& r, const std::int16_t* op) {
    r.JumpToScript(op[0]);
}

void MapOpSetFlag(MapScriptRunner&, const std::int16_t* op) {
    gameState.SetFlag(FlagNumber(op[0]));  // the second operand is not read here
}

// op[1] is the script for a set flag, op[2] the one for a clear flag. Both ways leave the current
// script, so records after this one are not reached by falling through.
void MapOpJumpIfFlag(MapScriptRunner& r, const std::int16_t* op) {
    r.JumpToScript(gameState.TestFlag(FlagNumber(op[0])) == 1 ? op[1] : op[2]);
}

void MapOpPlaySeLoop(MapScriptRunner&, const std::int16_t* op) {
    gameState.PlaySeLoop(op[0]);
}
void MapOpStopSeLoop(MapScriptRunner&, const std::int16_t* op) {
    gameState.StopSe(op[0]);
}

void MapOpPlayVoice(MapScriptRunner&, const std::int16_t* op) {
    if (!gameState.SkipFlag()) gameState.PlayVoice(op[0], 0);
}

void MapOpStopVoice(MapScriptRunner&, const std::int16_t*) {
    gameState.StopVoice();
}

void MapOpSetPortraitAlpha(MapScriptRunner& r, const std::int16_t* op) {
    if (MapPortrait* portrait = r.PortraitAt(op[0]))
        modelLayer.SetAlpha(portrait->node, op[1] & 0xff);
}

// op[1] is the step, op[2] the number of frames. There is no WaitForEffect, so the following
// records run while the alpha is still changing.
void MapOpStepPortraitAlpha(MapScriptRunner& r, const std::int16_t* op) {
    MapPortrait* portrait = r.PortraitAt(op[0]);
    if (portrait == nullptr) return;
    const std::int16_t id = taskScheduler.CreateTask<MapPortraitAlphaTask>(
        MapPortraitAlphaTaskProc,
        MapPortraitAlphaTask{portrait->node, 0, op[2], static_cast<std::int16_t>(op[1] & 0xff)});
    if (id < 0) return;
}

// Does nothing outside a replay, so the same script can go on past this record in normal play.
void MapOpEndReplay(MapScriptRunner& r, const std::int16_t*) {
    MapScriptHost* map = r.Map();
    if (map == nullptr || !map->IsReplay()) return;
    r.SetState(MapRunnerEnding);
    map->SetReplay(0);
}

// op[0] is 1 to slide the window in and 2 to slide it out. A command that asks for the state the
// frame is already in is ignored, and the text on show is then not reset.
void MapOpWindow(MapScriptRunner& r, const std::int16_t* op) {
    MapScriptHost* map = r.Map();
    if (map == nullptr) return;
    bool started = false;
    if (op[0] == 1 && !map->IsMessageFrameShown()) {
        messageWindow.Reset();
        started = r.SlideWindow(1);
    } else if (op[0] == 2 && map->IsMessageFrameShown()) {
        messageWindow.Reset();
        started = r.SlideWindow(2);
    }
    // Waits only for a slide that really began; otherwise nothing would end the wait.
    if (started) r.WaitForEffect();
}

void MapOpMapBrightness(MapScriptRunner& r, const std::int16_t* op) {
    MapScriptHost* map = r.Map();
    // The brightness task lets the script go on at its end.
    if (map != nullptr && map->StartBrightness(op[0], op[1], 0)) r.WaitForEffect();
}

void MapOpBgmOption(MapScriptRunner&, const std::int16_t* op) {
    gameState.IgnoreBgmCommand(op[0]);
}
void MapOpClearWindow(MapScriptRunner&, const std::int16_t*) {
    messageWindow.Reset();
}
void MapOpSetStage(MapScriptRunner&, const std::int16_t* op) {
    gameState.SetStageNumber(op[0]);
}

// Operands 0 to 3 describe the test and operand 4 names the flag for the result. The flag is
// written either way, so a result left by an earlier test cannot mislead a later flag jump.
void MapOpTestParameter(MapScriptRunner&, const std::int16_t* op) {
    if (TestCharacterParameter(op[0], op[1], op[2], op[3]) == 1)
        gameState.SetFlag(FlagNumber(op[4]));
    else
        gameState.ClearFlag(FlagNumber(op[4]));
}

// The operands are a list of flags, an equally long list of scripts and one default script. The
// first set flag wins. With flags 12, 7, -1 and only 7 set, the loop stops at i = 1 and jumps to
// the second script.
void MapOpJumpByFlags(MapScriptRunner& r, const std::int16_t* op) {
    const std::int16_t* flags = op;
    const std::int16_t* scripts = op + FlagListLength;
    // A -1 ends a short list. It is compared before the conversion to unsigned, so flag 65535
    // cannot be named in this list.
    for (int i = 0; i < FlagListLength && flags[i] != -1; ++i) {
        if (gameState.TestFlag(FlagNumber(flags[i]))) {
            r.JumpToScript(scripts[i]);
            return;
        }
    }
    // The default follows both lists; with lists of 4 it would be op[8].
    r.JumpToScript(op[2 * FlagListLength]);
}

void MapOpSaveLineup(MapScriptRunner&, const std::int16_t*) {
    gameState.SaveSquadLineup();
}
void MapOpRestoreLineup(MapScriptRunner&, const std::int16_t*) {
    gameState.RestoreSquadLineup();
}
void MapOpRemoveGuests(MapScriptRunner&, const std::int16_t*) {
    gameState.RemoveGuestMembers();
}
void MapOpUnlockBuildCrew(MapScriptRunner&, const std::int16_t* op) {
    gameState.UnlockBuildCrew(op[0]);
}
void MapOpUnlockTraining(MapScriptRunner&, const std::int16_t* op) {
    gameState.UnlockTrainingCourse(op[0]);
}

void MapOpCentreMapOnNode(MapScriptRunner& r, const std::int16_t* op) {
    if (MapScriptHost* map = r.Map()) map->FocusNode(op[0], FarZoom);
}

// The index in the table is the opcode itself. A new opcode needs a handler above and an entry
// here.
constexpr std::array<MapOpcodeHandler, MapOpcodeCount> BuildMapOpcodeHandlers() {
    std::array<MapOpcodeHandler, MapOpcodeCount> table{};
    // Each slot is filled first, so the runner can call any entry without a null test.
    for (MapOpcodeHandler& handler : table) handler = MapSkipOperands;
    table[0] = MapOpMessage;
    table[5] = MapOpSetCharacter;
    table[6] = MapOpSetExpression;
    table[8] = MapOpShowPortrait;
    table[9] = MapOpHidePortrait;
    table[10] = MapOpFadeInPortrait;
    table[11] = MapOpFadeOutPortrait;
    table[17] = MapOpSetPortraitPosition;
    table[21] = MapOpPlayBgm;
    table[22] = MapOpPlaySe;
    table[30] = MapOpWait;
    table[33] = MapOpEndScript;
    table[36] = MapOpSetPortraitPosition;  // no depth on the map
    table[43] = MapOpJump;
    table[46] = MapOpSetFlag;
    table[47] = MapOpJumpIfFlag;
    table[70] = MapOpPlaySeLoop;
    table[71] = MapOpStopSeLoop;
    table[72] = MapOpPlayVoice;
    table[73] = MapOpStopVoice;
    table[74] = MapOpSetPortraitAlpha;
    table[75] = MapOpStepPortraitAlpha;
    table[92] = MapOpEndReplay;
    table[93] = MapOpWindow;
    table[94] = MapOpMapBrightness;
    table[95] = MapOpBgmOption;
    table[97] = MapOpClearWindow;
    table[99] = MapOpSetStage;
    table[100] = MapOpTestParameter;
    table[102] = MapOpJumpByFlags;
    table[116] = MapOpSaveLineup;
    table[117] = MapOpRestoreLineup;
    table[118] = MapOpRemoveGuests;
    table[126] = MapOpUnlockBuildCrew;
    table[127] = MapOpUnlockTraining;
    table[131] = MapOpCentreMapOnNode;
    return table;
}

}  // namespace

// Built from constants alone, so it is ready before any global object's constructor runs.
const std::array<MapOpcodeHandler, MapOpcodeCount> MapOpcodeHandlers = BuildMapOpcodeHandlers();
