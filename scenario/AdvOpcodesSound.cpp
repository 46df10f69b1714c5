// The ADV opcodes of music, sound effects, voices, waits and the hand-over to the next scene.
#include "scenario/AdvOpcodesSound.h"

#include "engine/SceneId.h"
#include "game/GameState.h"
#include "game/ScreenEntry.h"
#include "scenario/AdvInterpreter.h"
#include "scenario/AdvScene.h"

namespace {

// The scene's sound, which records what a load restarts; none when the interpreter serves no
// scene.
AdvSound* SoundOf(AdvInterpreter& s) {
    AdvScene* scene = AdvScene::Of(s);
    return scene ? &scene->Sound() : nullptr;
}

void HandOver(AdvInterpreter& s, std::int16_t next) {
    if (AdvScene* scene = AdvScene::Of(s)) scene->SetNextScene(next);
}

}  // namespace

void AdvOpPlayBgm(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvSound* sound = SoundOf(s))
        sound->PlayBgm(op[0]);
    else if (!gameState.ReadSkip())
        gameState.PlayBgm(op[0], 0, 0);
}

void AdvOpPlaySe(AdvInterpreter&, const std::int16_t* op) {
    if (!gameState.SkipFlag()) gameState.PlaySe(op[0]);
}

void AdvOpSetEffectWait(AdvInterpreter& s, const std::int16_t* op) {
    s.SetEffectWait(op[0]);
}

void AdvOpWait(AdvInterpreter& s, const std::int16_t* op) {
    // Without a wait task nothing would ever clear the wait: the script goes on at once.
    if (s.StartWait(op[0]) < 0) return;
    s.WaitForTimer();
}

void AdvOpWaitEffects(AdvInterpreter& s, const std::int16_t*) {
    if (s.EffectCount() <= 0) return;
    s.WaitForEffects();
}

void AdvOpStopBgm(AdvInterpreter& s, const std::int16_t*) {
    if (AdvSound* sound = SoundOf(s))
        sound->StopBgm();
    else
        gameState.StopBgm();
}

void AdvOpPlaySeLoop(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvSound* sound = SoundOf(s))
        sound->PlaySeLoop(op[0]);
    else if (op[0] != -1 && !gameState.ReadSkip())
        gameState.PlaySeLoop(op[0]);
}

void AdvOpStopSeLoop(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvSound* sound = SoundOf(s))
        sound->StopSeLoop(op[0]);
    else if (op[0] != -1 && !gameState.ReadSkip())
        gameState.StopSe(op[0]);
}

void AdvOpPlayVoice(AdvInterpreter& s, const std::int16_t* op) {
    if (!gameState.SkipFlag()) gameState.PlayVoice(op[0], 0);
    // Also while skipping: the backlog can still replay the voice of the next message.
    s.SetPendingVoice(op[0]);
}

void AdvOpStopVoice(AdvInterpreter&, const std::int16_t*) {
    gameState.StopVoice();
}

void AdvOpEndReplay(AdvInterpreter& s, const std::int16_t*) {
    if (!gameState.ReplayMode()) return;
    s.EndReadSkip();
    s.SetState(AdvEnding);
}

void AdvOpBgmOption(AdvInterpreter&, const std::int16_t* op) {
    gameState.IgnoreBgmCommand(op[0]);
}

void AdvOpCharacterScreen(AdvInterpreter& s, const std::int16_t* op) {
    gameState.SetFocusCharacter(op[0]);
    gameState.SetScreenEntry(EntryFromStory);
    gameState.SetReturnScene(SceneAdv);
    gameState.SetAdvScript(op[1]);
    HandOver(s, SceneCharacterStatus);
}

void AdvOpFormationScreen(AdvInterpreter& s, const std::int16_t* op) {
    const std::int16_t back = op[0] == 0 ? SceneAdv : op[0] == 1 ? SceneBattle : SceneStrategyMap;
    gameState.SetReturnScene(back);
    gameState.SetAdvScript(op[1]);
    gameState.SetScreenEntry(EntryFormation);
    HandOver(s, SceneSquadFormation);
}

void AdvOpPlayMovie(AdvInterpreter& s, const std::int16_t* op) {
    s.EndReadSkip();
    gameState.SetScriptAfterMovie(op[0]);
    HandOver(s, SceneOpeningMovie);
}

void AdvOpToTitle(AdvInterpreter& s, const std::int16_t*) {
    s.EndReadSkip();
    HandOver(s, SceneTitle);
}

void AdvOpShowEnding(AdvInterpreter& s, const std::int16_t* op) {
    s.EndReadSkip();
    gameState.SetEndingNumber(op[0]);
    // A replayed scene shows the ending again but finishes no game: a clear recorded here
    // would unlock the third route and change the next game's flags 2 and 50.
    if (!gameState.ReplayMode()) gameState.RecordGameCleared();
    HandOver(s, SceneEnding);
}
