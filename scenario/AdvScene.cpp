/*
 * Runs the story scene from its first frame to the request for the next scene. Init resets the
 * save block and builds the presentation; Update then counts frames, has Begin load the script,
 * steps the interpreter and, once that stops, picks the scene that follows. The components record
 * what they show in the shared save block, so a resume fetches a stored block and replays it
 * through their setters. That replay needs nodes already created by Init and a script already
 * loaded. The remaining methods pass the interpreter's requests on to the game state, the message
 * window, the panels and the dialogs.
 */
#include "scenario/AdvScene.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "engine/SceneId.h"
#include "engine/platform/Application.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "host/os/MessageBox.h"
#include "scenario/AdvOpcodeHandlers.h"
#include "scenario/CharacterParameters.h"
#include "scenario/MessageWindow.h"
#include "ui/ConfirmDialog.h"
#include "ui/PanelManager.h"
#include "ui/SaveLoadScreen.h"

namespace {

// Game flag 8: the script's end stops every sound; game flag 50 selects the substituted scripts.
constexpr std::int32_t FlagStopSoundsAtEnd = 8;
constexpr std::int32_t FlagSubstituteScripts = 50;
// Where the four portraits stand when the scene starts.
constexpr std::int16_t PortraitHome[AdvPortraits::PortraitCount][2] = {
    {-64, 80}, {96, 80}, {240, 80}, {400, 80}};
// The yes / no question "save here?".
constexpr std::int16_t SavePromptQuestion = 7;
// The scene fades in over its first 32 frames before the script starts.
constexpr std::uint32_t FadeInFrames = 32;

// Scripts the substitution replaces, as (first script, replacement, count) runs in table order.
struct SubstitutionRun {
    std::int16_t from, to, count;
};
// The source ranges do not overlap, so the order of the runs does not affect the result. The
// replacements fill 891..954 without a gap, and none of them lies in a source range.
constexpr SubstitutionRun SubstitutionRuns[] = {
    {31, 891, 1},  {163, 892, 28}, {8, 920, 1},   {191, 921, 6}, {17, 927, 1},
    {197, 928, 8}, {14, 936, 1},   {205, 937, 2}, {10, 939, 1},  {207, 940, 15},
};

}  // namespace

// A script inside a run keeps its distance from the run's start: 165 lies in {163, 892, 28}, which
// covers 163..190, and becomes 892 + 2 = 894. A number in no run, such as 222, comes back
// unchanged. So does a number that was already replaced, which makes a second pass harmless.
std::int16_t SubstituteAdvScript(std::int16_t n) {
    for (const SubstitutionRun& run : SubstitutionRuns) {
        if (n >= run.from && n < run.from + run.count)
            return static_cast<std::int16_t>(run.to + (n - run.from));
    }
    return n;
}

bool AdvResumePointExists(const GameFlagSet& flags, std::int16_t script, std::int16_t textBlock) {
    // The scene's start loads the script and seeks the block the same way; what fails here
    // would end the game there.
    const std::int16_t n = flags.Test(FlagSubstituteScripts) ? SubstituteAdvScript(script) : script;
    // The check loads into a script object of its own, which is released on every return path.
    const auto loaded = std::make_unique<ScenarioScript>();
    if (loaded->LoadScenario(archiveManager, n) != ScriptError::None) return false;
    // Block 0 is the script's start, which Begin reaches without seeking, so a successful load is
    // enough.
    if (textBlock == 0) return true;
    std::int32_t at = 0;
    return loaded->SeekTextBlock(0, textBlock, at) == ScriptError::None;
}

// Members are constructed in the order the header declares them, not in the order of this list.
// saveBlock_ must stay declared ahead of the components that are handed a reference to it. The
// interpreter is built first and receives a scene whose other members do not exist yet.
AdvScene::AdvScene()
    : interpreter_(*this, AdvOpcodeHandlers.data()),
      messageFrame_(*this),
      backlog_(*this),
      background_(*this, saveBlock_),
      systemMenu_(*this, saveBlock_),
      portraits_(*this, saveBlock_),
      overlays_(*this, saveBlock_),
      transitions_(*this, saveBlock_),
      sound_(saveBlock_) {}

// The cast on a pointer gives null when the interpreter's services are not an AdvScene, so callers
// have to test the result.
AdvScene* AdvScene::Of(AdvInterpreter& interpreter) {
    return dynamic_cast<AdvScene*>(&interpreter.Services());
}

void AdvScene::Init() {
    interpreter_.ResetForScene();
    nextScene_ = -1;
    sound_.Clear();
    // Music carries on into the scene from the options and the character status screens.
    const std::int16_t previous = gameState.PreviousScene();
    if (previous != SceneOptions && previous != SceneCharacterStatus) gameState.StopBgm();
    // These are the values of a fresh start. On a resume, RestoreState later replaces them with
    // the stored block, after the nodes below have been created.
    saveBlock_.blackedOut = 0;
    saveBlock_.scrollRunning = saveBlock_.swayRunning = saveBlock_.shakeRunning = 0;
    saveBlock_.pulseRunning = 0;
    saveBlock_.sceneGhost = 0;
    autoInterval_ = 30;
    ended_ = 0;
    saveBlock_.shear = 0;
    saveBlock_.isEventPicture = 0;
    // -1 stands for no picture; both restore paths skip the background then.
    saveBlock_.backgroundNumber = -1;
    for (PortraitSlot& slot : saveBlock_.portraitSlots) {
        slot.character = -1;
        slot.picture = slot.secondPicture = -1;
    }
    saveBlock_.sceneOffsetX = saveBlock_.sceneOffsetY = 0;
    saveBlock_.portraitOffsetX = saveBlock_.portraitOffsetY = 0;
    saveBlock_.zoomX = saveBlock_.zoomY = 1.0f;
    saveBlock_.cameraX = saveBlock_.cameraY = 0;
    saveBlock_.cameraRequestX = saveBlock_.cameraRequestY = 0;
    saveBlock_.insetLeft = saveBlock_.insetTop = saveBlock_.insetRight = saveBlock_.insetBottom = 0;
    // Must be 0 here: the first Update raises it to 1, and only that value triggers Begin.
    frameCounter_ = 0;
    started_ = 0;
    // The presentation, in draw order.
    background_.Create();
    background_.MapBackground();
    // The overlays are created in two groups, one before and one after the portraits, so that
    // their draw order encloses them.
    overlays_.Create(0);
    portraits_.CreatePortraits();
    overlays_.Create(1);
    portraits_.CreateNamePlates();
    for (std::int16_t slot = 0; slot < AdvPortraits::PortraitCount; ++slot) {
        portraits_.ShowPortrait(slot, 0);
        portraits_.SetPortraitDepth(slot, 0);
        portraits_.SetPortraitHeight(slot, AdvPortraits::NeutralHeight);
        portraits_.SetPortraitFilter(slot, host::gpu::FilterPoint);
        if (slot < 2) portraits_.SetSecondHalf(slot, 0, -1);
        portraits_.SetPortraitPosition(slot, PortraitHome[slot][0], PortraitHome[slot][1]);
    }
    // The camera's step derives each portrait's screen position from its world position and depth,
    // so it follows the loop that sets them.
    background_.SetCamera(0, 44);
    messageFrame_.CreateChoicePanel();
    messageFrame_.Create();
    panelManager.RaiseAll();
}

void AdvScene::Begin() {
    std::int16_t n = gameState.AdvScript();
    if (gameState.TestFlag(FlagSubstituteScripts)) n = SubstituteAdvScript(n);
    // The script has to be loaded before RestoreState, which seeks the resume block in it.
    interpreter_.LoadScript(n);
    interpreter_.ResetPc();
    if (gameState.ResumeTextBlock() != 0) {
        RestoreState();
    } else {
        // The frame waits below the screen; the first message slides it in.
        interpreter_.ParkWindow();
        messageFrame_.Place(0, 512);
    }
}

// Frame 1 runs Begin, frames 1 to 32 return early, and frame 33 sets started_ and takes the first
// script step in the same call.
void AdvScene::Update() {
    ++frameCounter_;
    // Read before the early returns, so the skip also registers during the fade-in.
    if (interpreter_.ReadSkip()) gameState.SetSkipFlag(1);
    if (!started_) {
        if (frameCounter_ == 1) Begin();
        if (frameCounter_ <= FadeInFrames) return;
        started_ = 1;
    }
    if (ended_) return;
    if (interpreter_.State() != AdvStopped) {
        StepScript();
        HandleInput();
        // The block always carries the resume point, whoever stores it.
        saveBlock_.scriptNumber = interpreter_.ScriptNumber();
        saveBlock_.textBlockCounter = interpreter_.TextBlock();
    }
    // The state is tested again because the step above may have stopped the script; its end is
    // then handled in the same frame.
    if (interpreter_.State() == AdvStopped) {
        // Set before the error return as well, so this block runs once per scene whichever way the
        // script ended.
        ended_ = 1;
        // A broken script has confirmed the quit: no scene follows on from its state.
        if (interpreter_.LastError() != ScriptError::None) return;
        if (gameState.TestFlag(FlagStopSoundsAtEnd)) {
            sound_.StopAll();
            // The flag is used up here; otherwise the next script's end would stop the sounds too.
            gameState.ClearFlag(FlagStopSoundsAtEnd);
        }
        // Replay mode wins over a scene set through SetNextScene, which in turn wins over the
        // strategy map.
        std::int16_t scene = nextScene_;
        if (scene == -1) scene = SceneStrategyMap;
        if (gameState.ReplayMode()) scene = SceneReplay;
        gameState.RequestScene(scene, 0);
    }
}

// Fetches the stored block, seeks the script to the resume point, puts this scene's ids back and
// only then rebuilds the picture. If neither source is pending, the block keeps Init's values and
// no seek takes place.
void AdvScene::RestoreState() {
    const std::int16_t block = gameState.ResumeTextBlock();
    // The live slots hold this scene's node and texture ids; the stored block does not.
    PortraitSlot live[AdvSaveBlock::PortraitSlotCount];
    // Has to be copied before either branch below writes over the block.
    std::copy(std::begin(saveBlock_.portraitSlots), std::end(saveBlock_.portraitSlots), live);
    if (gameState.HasPendingAdvSaveBlock()) {
        // Back from the options screen through the system menu: the message shown again does
        // not go into the backlog a second time.
        gameState.TakeAdvSaveBlock(&saveBlock_);
        interpreter_.SeekTextBlock(block);
        interpreter_.KeepResumedOutOfBacklog();
    } else if (gameState.SlotImagePending()) {
        // A loaded game: the slot image's block comes into this scene's block.
        gameState.SetAdvSaveBlock(&saveBlock_);
        gameState.RestoreSlotImage();
        interpreter_.SeekTextBlock(block);
    }
    // Only ids and loaded pictures come from the live slots; character, position, scale, tint and
    // the rest stay as stored. A stored node id would otherwise name whatever holds that number in
    // this scene.
    for (int i = 0; i < AdvSaveBlock::PortraitSlotCount; ++i) {
        PortraitSlot& p = saveBlock_.portraitSlots[i];
        const PortraitSlot& l = live[i];
        p.mainNode = l.mainNode;
        p.secondNode = l.secondNode;
        p.ghostNode = l.ghostNode;
        p.secondGhostNode = l.secondGhostNode;
        p.texture = l.texture;
        p.secondTexture = l.secondTexture;
        p.picture = l.picture;
        p.secondPicture = l.secondPicture;
        p.plateNode = l.plateNode;
    }
    RestorePresentation();
    // The options screen's return leaves the sound playing.
    if (gameState.PreviousScene() != SceneOptions) {
        sound_.Restart();
    }
}

void AdvScene::RestorePresentation() {
    AdvSaveBlock& b = saveBlock_;
    // The setters below record into the live block while it is being replayed, so every value is
    // read from this copy.
    const AdvSaveBlock saved = b;
    if (saved.backgroundNumber >= 0) {
        if (saved.isEventPicture)
            background_.ShowEventPicture(saved.backgroundNumber, 0);
        else
            background_.ShowBackground(saved.backgroundNumber);
    }
    background_.SetSceneOffset(static_cast<std::int16_t>(saved.sceneOffsetX),
                               static_cast<std::int16_t>(saved.sceneOffsetY));
    // The requested position is passed in, not cameraX / cameraY, since SetCamera takes a request.
    background_.SetCamera(saved.cameraRequestX, saved.cameraRequestY);
    if (saved.blackedOut) background_.BlackOut();
    background_.TintBackground(saved.backgroundTint[0], saved.backgroundTint[1],
                               saved.backgroundTint[2]);
    for (std::int16_t slot = 0; slot < AdvPortraits::PortraitCount; ++slot) {
        const PortraitSlot& p = saved.portraitSlots[slot];
        portraits_.SetPortraitCharacter(slot, p.character);
        portraits_.ShowPortrait(slot, static_cast<std::int16_t>(p.shown));
        portraits_.SetPortraitFilter(slot, p.filter);
        // The picture of an expression depends on single-picture or two-picture mode. A slot with
        // a second half therefore waits for the last loop, where SetSecondHalf comes first.
        if (p.secondHalf == 0) portraits_.SetPortraitExpression(slot, p.expression);
        portraits_.SetPortraitDepth(slot, p.depth);
        portraits_.SetPortraitHeight(slot, p.height);
        portraits_.SetPortraitRotation(slot, p.rotation);
        portraits_.SetPortraitScale(slot, p.scaleX, p.scaleY);
        portraits_.SetPortraitOrigin(slot, p.originX, p.originY);
        // The recorded position includes the portrait offset, so it is taken off before the
        // setter: 260 with an offset of 20 gives 240. The difference is formed in 64 bits and
        // saturates, so 40000 becomes 32767 instead of wrapping.
        portraits_.SetPortraitPosition(slot,
                                       ClampedInt16(std::int64_t{p.x} - saved.portraitOffsetX),
                                       ClampedInt16(std::int64_t{p.y} - saved.portraitOffsetY));
        if (p.plateShown) {
            // ShowNamePlate takes no slot and relies on the speaker selected just before.
            portraits_.SelectSpeaker(slot);
            portraits_.ShowNamePlate();
        }
    }
    // The tint is set for all portraits together, so slot 0's copy serves for the four.
    const std::uint8_t* tint = saved.portraitSlots[0].tint;
    portraits_.TintPortraits(tint[0], tint[1], tint[2]);
    // Slots 4..15 have no portrait, only a character and its name plate.
    for (std::int16_t slot = AdvPortraits::PortraitCount; slot < AdvSaveBlock::PortraitSlotCount;
         ++slot) {
        const PortraitSlot& p = saved.portraitSlots[slot];
        portraits_.SetPortraitCharacter(slot, p.character);
        if (p.plateShown) {
            portraits_.SelectSpeaker(slot);
            portraits_.ShowNamePlate();
        }
    }
    for (std::int16_t slot = 0; slot < 2; ++slot) {
        const PortraitSlot& p = saved.portraitSlots[slot];
        portraits_.SetSecondHalf(slot, p.secondHalf, -1);
        if (p.secondHalf) portraits_.SetPortraitExpression(slot, p.expression);
    }
    background_.RestartBackgroundMotions();
    overlays_.Restore();
    if (saved.sceneGhost != 0) background_.SetSceneGhost(saved.sceneGhost);
}

// The call does not say which effect ended: any end clears the timed wait and takes one from the
// count.
void AdvScene::ReportEffectEnd() {
    interpreter_.ClearTimedWait();
    // A count already taken back (a new script resets it) must not go below 0, or a later
    // wait for all effects would never end.
    if (interpreter_.EffectCount() > 0) interpreter_.EndEffect();
}

// The level is read, summed and set, while bond and condition take the amount as a difference. An
// unknown kind changes nothing.
void AdvScene::ChangeParameter(std::int16_t character, std::int16_t kind, std::int16_t amount) {
    switch (kind) {
        case 0:
            gameState.SetCharacterLevel(
                character, static_cast<std::int16_t>(gameState.CharacterLevel(character) + amount),
                0);
            break;
        case 1:
            gameState.AddCharacterBond(character, amount);
            break;
        case 2:
            gameState.AddCharacterCondition(character, amount);
            break;
        default:
            break;
    }
}

std::int16_t AdvScene::TestParameter(std::int16_t character, std::int16_t kind, std::int16_t value,
                                     std::int16_t relation) {
    return TestCharacterParameter(character, kind, value, relation);
}

// Only opens the question; the answer is read later through ConfirmResult.
void AdvScene::OpenSavePrompt() {
    confirmDialog.Open(SavePromptQuestion, 0);
}

// ---- AdvServices ----

void AdvScene::SetCurrentScript(std::int16_t n) {
    gameState.SetCurrentScript(n);
    saveBlock_.scriptNumber = n;
}
void AdvScene::StopVoice() {
    gameState.StopVoice();
}
std::int32_t AdvScene::IsVoicePlaying() {
    return gameState.IsVoicePlaying();
}
void AdvScene::PlaySe(std::int16_t n) {
    gameState.PlaySe(n);
}
void AdvScene::SetReadSkip(std::int16_t on) {
    gameState.SetReadSkip(on);
}
std::int32_t AdvScene::IsButtonClicked(std::int16_t button) {
    return gameState.IsButtonClicked(static_cast<std::uint8_t>(button));
}
// Update refreshes these two fields only after the script step. A store requested during a step
// would otherwise carry the previous frame's text block.
void AdvScene::SetAdvSaveBlock() {
    // The block carries the resume point as the interpreter_ has it now.
    saveBlock_.scriptNumber = interpreter_.ScriptNumber();
    saveBlock_.textBlockCounter = interpreter_.TextBlock();
    gameState.SetAdvSaveBlock(&saveBlock_);
}
void AdvScene::SetSaveOrigin(std::int16_t origin) {
    gameState.SetSaveOrigin(origin);
}
std::int32_t AdvScene::IsWaiting() {
    return messageWindow.IsWaiting();
}
std::int32_t AdvScene::IsIdle() {
    return messageWindow.IsIdle();
}
std::int32_t AdvScene::IsBacklogOpen() {
    return messageWindow.IsBacklogOpen();
}
void AdvScene::StartWaitCursor() {
    messageWindow.StartWaitCursor();
}
void AdvScene::StopWaitCursor() {
    messageWindow.StopWaitCursor();
}
void AdvScene::Continue() {
    messageWindow.Continue();
}
void AdvScene::Show() {
    messageWindow.Show();
}
void AdvScene::Reset() {
    messageWindow.Reset();
}
void AdvScene::Redraw() {
    messageWindow.Redraw();
}
void AdvScene::ShowAllNow() {
    messageWindow.ShowAllNow();
}
void AdvScene::PushLine(const std::uint8_t* text, std::int32_t length, std::int16_t chars,
                        std::int16_t stop) {
    // The window takes stop before chars, the reverse of this method's order. Both are 16-bit
    // integers, so the compiler would not notice a mix-up.
    messageWindow.PushLine(text, length, stop, chars);
}
void AdvScene::PushChoice(const std::uint8_t* text, std::int32_t length, std::int16_t chars) {
    messageWindow.PushChoice(text, length, chars);
}
std::int16_t AdvScene::GetChoice() {
    return messageWindow.GetChoice();
}
void AdvScene::GetChoicePosition(float& x, float& y) {
    std::int32_t ix = 0, iy = 0;
    messageWindow.GetChoicePosition(ix, iy);
    x = static_cast<float>(ix);
    y = static_cast<float>(iy);
}
void AdvScene::MoveChoiceWindow(float x, float y) {
    // The conversion drops the fraction toward zero: 12.9 becomes 12.
    messageWindow.MoveChoiceWindow(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
}
void AdvScene::MoveChoiceWindowBy(float dx, float dy) {
    // A step smaller than one pixel, such as 0.9 or -0.9, becomes 0 and moves nothing.
    messageWindow.MoveChoiceWindowBy(static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy));
}
void AdvScene::SetChoiceAlpha(std::int16_t alpha) {
    // Clamped before narrowing: 300 gives 255, where a bare cast to 8 bits would give 44.
    messageWindow.SetChoiceAlpha(
        static_cast<std::uint8_t>(std::clamp<std::int16_t>(alpha, 0, 255)));
}
void AdvScene::StartChoiceInput() {
    messageWindow.StartChoiceInput();
}
void AdvScene::MoveChoicePanel(float x, float y) {
    // The panel id comes from CreateChoicePanel, so Init must have run.
    panelManager.MovePanel(messageFrame_.ChoicePanel(), x, y);
}
void AdvScene::MoveChoicePanelBy(float dx, float dy) {
    panelManager.MovePanelBy(messageFrame_.ChoicePanel(), dx, dy);
}
void AdvScene::ShowChoicePanel(std::int16_t on) {
    panelManager.ShowPanel(messageFrame_.ChoicePanel(), on);
}
std::int16_t AdvScene::ConfirmResult() {
    return confirmDialog.GetResult();
}
void AdvScene::OpenSaveScreen() {
    // Without a screen the request is dropped, and SaveScreenState reports closing, so a script
    // waiting on it can go on.
    if (saveScreen_) saveScreen_->OpenSave();
}
std::int16_t AdvScene::SaveScreenState() {
    // Without a screen there is nothing to wait for: it counts as closing at once.
    return saveScreen_ ? saveScreen_->State() : std::int16_t{SaveLoadScreen::StateClosing};
}
// Passes the recorded values through the loading setters again: plates for all sixteen slots,
// expressions for the four portraits, then the background and the sound.
void AdvScene::RestoreAfterReadSkip() {
    // What the skip only recorded is shown now.
    for (std::int16_t slot = 0; slot < AdvSaveBlock::PortraitSlotCount; ++slot)
        portraits_.LoadNamePlate(slot, saveBlock_.portraitSlots[slot].character);
    for (std::int16_t slot = 0; slot < AdvPortraits::PortraitCount; ++slot)
        portraits_.SetPortraitExpression(slot, saveBlock_.portraitSlots[slot].expression);
    const std::int16_t background = saveBlock_.backgroundNumber;
    if (background != -1) {
        if (saveBlock_.isEventPicture)
            background_.ShowEventPicture(background, 1);
        else
            background_.ShowBackground(background);
    }
    sound_.Restart();
}
// Shows the error and then confirms the quit. Update requests no further scene once the stopped
// interpreter reports an error.
void AdvScene::ReportScriptError(const char* text) {
    ResetDeviceBeforeBox();
    host::ShowMessageBox("ゲームの終了確認", text, host::BoxButtons::Ok, host::BoxIcon::Warning);
    // Broken game data ends the game: the quit dialog goes straight to its confirmed state.
    gameState.ConfirmQuit();
}
