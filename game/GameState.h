#pragma once
#include <cstdint>
#include <memory>

#include "engine/SceneId.h"
#include "game/AdvSaveBlock.h"
#include "game/Backlog.h"
#include "game/FlagSet.h"
#include "game/GameData.h"
#include "game/QuitDialog.h"
#include "game/SaveFile.h"
#include "game/StoryState.h"

struct SavedStateRegions;

// The one game object: start-up and shutdown, the frame step, the scene switch and all game
// data. Its methods are defined in several source files by topic (GameState*.cpp).
class GameState {
  public:
    // ---- start-up, shutdown, frame step, scenes ----
    // Once, after the platform objects exist.
    void StartUp();
    // Resets the game data for a new play-through (start-up and the front end).
    void NewGame();
    // Build and release the per-scene engine state; each set-up is followed by one release.
    void InitEngine();
    void ReleaseEngine();
    // Once, before the platform objects are released.
    void Shutdown();
    // Scenes: 0..19, each built by its start function; a number outside is ignored.
    static constexpr std::int16_t SceneCount = 20;
    // A scene's start function: builds the scene's tasks; it runs outside the task walk.
    using SceneStart = void (*)();
    // The layers above fill in the start functions of the scenes they build (the game layer
    // cannot call up); until then a scene starts empty.
    void SetSceneStart(std::int16_t scene, SceneStart start);
    SceneStart SceneStartOf(std::int16_t scene) const {
        return scene >= 0 && scene < SceneCount ? sceneTable_[scene] : nullptr;
    }
    // Fades to black over 16 steps; the frame step switches when the count, started at
    // startCount (0 or 1), reaches 16, then fades in.
    void RequestScene(std::int16_t scene, std::int16_t startCount);
    // Switches at once (only the frame step calls it).
    void EnterScene(std::int16_t scene);
    std::int16_t CurrentScene() const { return currentScene_; }
    std::int16_t PreviousScene() const { return previousScene_; }
    // The scene a request is fading to, -1 when none is pending.
    std::int16_t PendingScene() const { return scenePending_ ? requestedScene_ : -1; }
    // Full-screen fades on the fixed overlay node over the given steps.
    void FadeOut(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::int16_t steps);
    void FadeIn(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::int16_t steps);
    // 0 none, 1 fading in, 2 fading out.
    std::int16_t FadeState() const { return fadeState_; }
    // One step of the main loop, paced to one every 16 ms. 0 once the game has ended, else 1.
    int RunFrame();
    // Whether the last RunFrame call stepped.
    bool SteppedLastFrame() const { return steppedLastFrame_; }
    // Milliseconds until RunFrame steps again (0: it steps when called now).
    std::uint32_t MsToNextStep() const;
    // The main loop's sleep between calls: until the next step is due or a window event waits
    // for the pump. A manual clock moves only by hand, so there it returns at once.
    void WaitForNextStep();
    void OpenQuitDialog();
    void SetSkipFlag(std::int16_t flag) { skipFlag_ = flag; }
    std::int16_t SkipFlag() const { return skipFlag_; }
    // The texture format of the whole run: 21 (32-bit ARGB) or 25 (16-bit with 1-bit alpha).
    std::int32_t TextureFormat() const { return textureFormat_; }
    std::int16_t UsesSixteenBitTextures() const { return sixteenBitTextures_; }
    // Picks the texture format from the device's answer for the configured depth (32, 16, or 0
    // when the probe failed).
    void ChooseTextureFormat(std::int32_t probedBits);
    void ClearEventQueue();
    void ClearFlags();
    // Play time; the minutes start again with every new game, the milliseconds carry on.
    std::uint32_t PlayMilliseconds() const { return playMilliseconds_; }
    std::uint32_t PlayMinutes() const { return playMinutes_; }

    // A strategy-map event as the game object keeps it between scenes: a map mode and five
    // parameters whose meaning is the strategy map's.
    struct EventQueueEntry {
        std::int16_t kind = 0;
        std::int16_t params[5] = {-1, -1, -1, -1, -1};
    };
    static constexpr int EventQueueLength = 256;

    // Operations of the higher layers that start-up and shutdown call; the program fills them
    // in before StartUp (an empty entry is skipped).
    struct UpperLayerCalls {
        void (*setStartingSquad)() = nullptr;   // the strategy map's first squad
        void (*stopAllAnimations)() = nullptr;  // the battle's animation channels
        // The panel manager, the confirmation dialog and the message window, set up after
        // the camera at every engine set-up.
        void (*initSceneServices)() = nullptr;
        // The text options reach the message window.
        void (*setTextSpeed)(std::int16_t) = nullptr;
        void (*setTextAtOnce)(std::int32_t) = nullptr;
        void (*setTextShadow)(std::int32_t) = nullptr;
        // Whether a loaded story block's resume point exists in the archive: its script, as the
        // game flags substitute it, and the text block in it (0: the script's start).
        bool (*storyResumePointExists)(const GameFlagSet& flags, std::int16_t script,
                                       std::int16_t textBlock) = nullptr;
    };
    UpperLayerCalls upperLayer;

    // Where the frame step renders the display-node tree, a stand-in runs when set: tests make
    // a render take time on the manual clock and count the rendered steps.
    void (*renderHook)() = nullptr;
    // Where the frame step reads the pointer from the window, a stand-in answers when set
    // (0 and the client point, or non-zero when unreadable): tests place the pointer.
    int (*cursorHook)(int& x, int& y) = nullptr;
    // Where the frame step moves the window's cursor for the game, a stand-in takes the client
    // point when set: tests let the game's own cursor moves move their pointer.
    void (*cursorMoveHook)(int x, int y) = nullptr;

  private:
    // Renders the frame and marks it presented.
    void RenderScreen();
    // Stands still, handling window events, until the window is active again or closed.
    void WaitWhileInactive();
    // One step of a running fade; after the tasks.
    void StepFade();

    // Texture format chosen at start-up.
    std::int32_t textureFormat_ = 0;
    std::int16_t sixteenBitTextures_ = 0;

    // The strategy map's event queue, kept between scenes.
    EventQueueEntry eventQueue_[EventQueueLength];
    std::int16_t eventQueueCount_ = 0;
    std::int16_t eventQueueReadPos_ = 0;
    std::int16_t eventQueueValue_ = 0;

    // The frame step (times are milliseconds of the host clock).
    std::int32_t running_ = 0;
    std::uint32_t stepTime_ = 0;
    std::uint32_t lastStepTime_ = 0;
    std::uint32_t renderStart_ = 0;
    std::uint32_t renderEnd_ = 0;
    std::uint32_t playMilliseconds_ = 0;
    std::uint32_t playMinutes_ = 0;
    std::int16_t skipFlag_ = 0;
    std::uint32_t framesToSkip_ = 0;  // steps still to update without rendering, plus one
    std::int32_t skipRenderCounter_ = 0;
    std::int32_t forceRender_ = 0;
    std::int16_t framePresented_ = 0;
    std::int16_t readSkip_ = 0;
    std::int16_t frameSkipOff_ = 0;  // the option; moves into the save file's common block
    std::int32_t cursorX_ = 0;       // the raw pointer in client pixels, kept when unreadable
    std::int32_t cursorY_ = 0;
    std::int32_t mouseX_ = 0;  // the pointer as the game sees it, (-1, -1) outside
    std::int32_t mouseY_ = 0;
    std::int32_t mouseTargetX_ = 0;
    std::int32_t mouseTargetY_ = 0;
    std::int16_t mouseMovePending_ = 0;
    bool steppedLastFrame_ = false;

    // The scene table: the start functions filled in from above; a scene without one is traced
    // once.
    SceneStart sceneTable_[SceneCount] = {};
    std::int8_t sceneMissingTraced_[SceneCount] = {};
    std::int16_t currentScene_ = 0;
    std::int16_t previousScene_ = 0;
    std::int16_t scenePending_ = 0;
    std::int16_t sceneCounter_ = 0;
    std::int16_t requestedScene_ = 0;
    std::int16_t fadeInWanted_ = 0;
    std::int16_t noRenderNextStep_ = 0;
    // The fade on the overlay node.
    std::int16_t fadeState_ = 0;
    std::int16_t fadeCount_ = 0;
    std::int16_t fadeDuration_ = 0;
    std::int16_t fadeAlphaStep_ = 0;

  public:
    // ---- end start-up ----

    // ---- input queries ----
    // Keys by DirectInput code, mouse buttons 0 left, 1 right, 2 middle. Non-zero for yes.
    int IsKeyTyped(std::uint8_t code);     // down this frame or auto-repeating
    int IsKeyReleased(std::uint8_t code);  // up this frame
    int IsKeyPressed(std::uint8_t code);   // down this frame
    int IsKeyHeld(std::uint8_t code);      // down now
    int IsKeyDown(std::uint8_t code) { return IsKeyHeld(code); }
    int IsMouseButtonRepeated(std::uint8_t button);
    // A click is a release; a right click also answers to Escape (typed or repeating).
    int IsButtonClicked(std::uint8_t button);
    int IsMouseButtonPressed(std::uint8_t button);
    int IsMouseButtonHeld(std::uint8_t button);
    // Wheel notches since the last message, negated (away from the user is negative); taken.
    std::int16_t TakeWheelNotches();
    std::int16_t WheelDirection();
    void GetMousePosition(std::int32_t& x, std::int32_t& y) const {
        x = mouseX_;
        y = mouseY_;
    }
    // Moves the cursor at the next step.
    void SetMousePosition(std::int16_t x, std::int16_t y);
    // ---- end input queries ----

    // ---- flags and story state ----
    // Game flags (saved with the slot). Numbers outside 0..65535 set nothing and test 0.
    void SetFlag(std::int32_t n);
    void ClearFlag(std::int32_t n);
    std::int32_t TestFlag(std::int32_t n);
    // The marks kept for the installation.
    void SetEventPictureSeen(std::int16_t n);
    std::int16_t EventPictureSeen(std::int16_t n);
    void SetScriptRead(std::int16_t n);
    std::int16_t ScriptRead(std::int16_t n);
    void SetMapScriptRead(std::int16_t n, std::int32_t on);
    std::int16_t MapScriptRead(std::int16_t n);
    // Story values.
    void SetChapter(std::int16_t c);
    std::int16_t Chapter();
    void SetCommandMenuLimit(std::int16_t v);
    std::int16_t CommandMenuLimit();
    void SetRoute(std::int16_t r);
    std::int16_t Route();
    void RecordGameCleared();
    std::int16_t ClearCount();
    std::int16_t RoutesCleared();
    void SetRoutesCleared(std::int16_t v);
    void SetDefeatReason(std::int16_t v);
    std::int16_t DefeatReason();
    void SetEndingNumber(std::int16_t e);
    std::int16_t EndingNumber();
    void SetScriptAfterMovie(std::int16_t s);
    std::int16_t ScriptAfterMovie();
    void SetReplayMode(std::int16_t v);
    std::int16_t ReplayMode();
    // The sets and values whole, for start-up, new game and the save file.
    GameFlagSet& GameFlags() { return gameFlags_; }
    EventPictureSet& EventPicturesSeen() { return eventPicturesSeen_; }
    ScriptReadSet& ScriptsRead() { return scriptsRead_; }
    MapScriptReadSet& MapScriptsRead() { return mapScriptsRead_; }
    StoryState& Story() { return story_; }

  private:
    GameFlagSet gameFlags_;
    EventPictureSet eventPicturesSeen_;
    ScriptReadSet scriptsRead_;
    MapScriptReadSet mapScriptsRead_;
    StoryState story_;

  public:
    // ---- end flags ----

    // ---- record tables, characters, squads, bases, resources ----
    // Record tables and growth tables.
    void OpenRecordTables(std::int16_t t);
    // 0 when the record was read, -1 when nothing was delivered (dest unchanged).
    int ReadTableRecord(std::int16_t t, std::int32_t n, std::uint8_t* dest);
    void CloseRecordTables(std::int16_t t);
    void LoadGrowthTables();
    void FreeGrowthTables();
    void LoadSkillLists();
    void LoadSkillRecords();
    void LoadMapNodes();
    void LoadStageRecords();
    void LoadBuildCrews();
    void LoadTrainingCourses();
    void ReadAllCharacterTemplates();
    RecordTables& Tables() { return tables_; }

    // Characters: guarded access (numbers outside 0..4091 end the game with a message box).
    ::CharacterRecord* CharacterRecord(std::int16_t c);
    std::int16_t IsBoss(std::int16_t c);
    std::int16_t CharacterStatusIconC(std::int16_t c);
    std::int16_t CharacterPicture(std::int16_t c);
    void SetCharacterPicture(std::int16_t c, std::int16_t v);
    std::int16_t CharacterClassPicture(std::int16_t c);
    void SetCharacterClassPicture(std::int16_t c, std::int16_t v);
    std::int16_t CharacterBattleAnimSet(std::int16_t c);
    void SetCharacterBattleAnimSet(std::int16_t c, std::int16_t v);
    std::int16_t CharacterSpeechSet(std::int16_t c);
    void SetCharacterSpeechSet(std::int16_t c, std::int16_t v);
    std::int16_t CharacterNameCell(std::int16_t c);
    void SetCharacterNameCell(std::int16_t c, std::int16_t v);
    std::int16_t CharacterType(std::int16_t c);
    std::int16_t CharacterSquad(std::int16_t c);
    std::int16_t CharacterSquadSlot(std::int16_t c);
    std::int16_t SquadOfCharacter(std::int16_t c);
    std::int16_t CharacterSlotOfSquad(std::int16_t c);
    std::int16_t CharacterStatusIconA(std::int16_t c);
    std::int16_t CharacterStatusIconB(std::int16_t c);
    std::int16_t CharacterClassLine(std::int16_t c);
    std::int32_t CharacterRankValue(std::int16_t c, std::int16_t r);
    // In play and army.
    std::int16_t CharacterInPlay(std::int16_t c);
    void SetCharacterInPlay(std::int16_t c, std::int16_t v);
    void JoinArmy(std::int16_t c);
    void LeaveArmy(std::int16_t c);
    std::int16_t IsInArmy(std::int16_t c);
    void DismissCharacter(std::int16_t c);
    void LoadCharacter(std::int16_t c);
    // With no template, template record c - 1 is read; level -1 = the template's level.
    void LoadCharacterSkills(std::int16_t c, std::int16_t level, const CharacterTemplate* t);
    void ResetCharacters();
    // Condition and bond.
    std::int16_t CharacterCondition(std::int16_t c);
    void SetCharacterCondition(std::int16_t c, std::int16_t v);
    void AddCharacterCondition(std::int16_t c, std::int16_t d);
    std::int16_t CharacterBond(std::int16_t c);
    void SetCharacterBond(std::int16_t c, std::int16_t v);
    void AddCharacterBond(std::int16_t c, std::int16_t d);
    // Skills.
    void SelectSkillSlot(std::int16_t c, std::int16_t g, std::int16_t k);
    void SetSkillSlot(std::int16_t c, std::int16_t g, std::int16_t k, std::int16_t i);
    std::int16_t SelectedSkillValue(std::int16_t c, std::int16_t g);
    void SetSelectedSkillUses(std::int16_t c, std::int16_t g, std::int16_t v);
    std::int16_t CharacterSlotPosition(std::int16_t c, std::int16_t g, std::int16_t k);
    std::int16_t CharacterSlotSkill(std::int16_t c, std::int16_t g, std::int16_t k);
    std::int16_t CharacterSelectedSkill(std::int16_t c, std::int16_t g);
    std::int16_t CharacterSkillAt(std::int16_t c, std::int16_t i);
    std::int16_t SkillLearnLevelAt(std::int16_t c, std::int16_t i);
    std::int16_t CharacterSkillTableIndex(std::int16_t c, std::int16_t s);
    std::int16_t BestLearnablePosition(std::int16_t c, std::int16_t level, std::int16_t g);
    std::int16_t SkillLearnedAtLevel(std::int16_t c);
    std::int16_t HandOverCountdown();
    void DecrementHandOverCountdown();
    std::int16_t SkillIcon(std::int16_t s);
    std::int16_t SkillUseLimit(std::int16_t s);
    std::int16_t SkillUsableAtCondition(std::int16_t c, std::int16_t s);
    std::int16_t IsSkillAllowed(std::int16_t c, std::int16_t i);
    std::int16_t IsSkillRecordKind2(std::int16_t s);
    // Scenario commands.
    void HandOverCharacters();
    void SwitchCharacter3Form(std::int16_t on);
    void SwitchCharacter6Form(std::int16_t on);
    std::int16_t IsCharacter6Class64();
    CharacterTable& Characters() { return characters_; }

    // Levels, growth and class change.
    void SetCharacterLevel(std::int16_t c, std::int16_t n, std::int16_t mode);
    std::int16_t CharacterLevel(std::int16_t c);
    const GrowthRecord* CharacterLevelRecord(std::int16_t c, std::int16_t n);
    std::int16_t CharacterClassRank(std::int16_t c);
    void SetCharacterClassRank(std::int16_t c, std::int16_t r);
    std::int32_t CurrentRankValue(std::int16_t c);
    std::int32_t CharacterWorth(std::int16_t c);
    std::int32_t CharacterExtraWorth(std::int16_t c);
    std::int16_t ClassChangeResult(std::int16_t c);
    void SetClassChangeResult(std::int16_t c, std::int16_t v);
    std::int16_t CheckClassChange(std::int16_t c);
    void ApplyHandOverClassRank(std::int16_t c);
    void ClearClassChangeResults();

    // Squads: membership.
    std::int16_t SquadMember(std::int16_t n, std::int16_t slot);
    void AssignToSquad(std::int16_t n, std::int16_t slot, std::int16_t c);
    std::int16_t SquadMemberCount(std::int16_t n);
    std::int16_t PlaceInSquad(std::int16_t n, std::int16_t c);
    void AddCharacterToSquad(std::int16_t c, std::int16_t n);
    void RemoveFromSquad(std::int16_t c);
    void RemoveGuestMembers();
    void SaveSquadLineup();
    void RestoreSquadLineup();
    void ClearSquadLineup();
    std::int16_t IsCharacterSquadActed(std::int16_t c);
    // Squads: fields.
    std::int16_t SquadDeployed(std::int16_t n);
    void SetSquadDeployed(std::int16_t n, std::int16_t v);
    std::int16_t SquadNode(std::int16_t n);
    void SetSquadNode(std::int16_t n, std::int16_t v);
    std::int16_t SquadExists(std::int16_t n);
    std::int16_t SquadActed(std::int16_t n);
    void SetSquadActed(std::int16_t n, std::int16_t v);
    std::int16_t SquadBehaviour(std::int16_t n);
    void SetSquadBehaviour(std::int16_t n, std::int16_t v);
    std::int16_t SquadTarget(std::int16_t n);
    void SetSquadTarget(std::int16_t n, std::int16_t v);
    std::int16_t SquadAltTarget(std::int16_t n);
    void SetSquadAltTarget(std::int16_t n, std::int16_t v);
    void SetSquadWaitTurns(std::int16_t n, std::int16_t v);
    void SetSquadTurnsWaited(std::int16_t n, std::int16_t v);
    void SetSquadHeadingAlt(std::int16_t n, std::int16_t v);
    std::int16_t SquadFightsOn(std::int16_t n);
    std::int16_t SquadCallsNext(std::int16_t n);
    std::int16_t SquadBattleBgm(std::int16_t n);
    std::int16_t SquadDefinition(std::int16_t n);
    std::int16_t SquadLocked(std::int16_t n);
    void SetSquadLocked(std::int16_t n, std::int16_t v);
    std::int16_t MemberLocked(std::int16_t n, std::int16_t slot);
    void SetMemberLocked(std::int16_t n, std::int16_t slot, std::int16_t v);
    // Squads: queries and commands.
    void CountSquadTurn(std::int16_t n);
    std::int16_t SquadWaitOver(std::int16_t n);
    std::int16_t IsNodeOccupied(std::int16_t node, std::int16_t side);
    std::int16_t IsSquadAtNode(std::int16_t n, std::int16_t node);
    std::int16_t PlayerSquadAtNode(std::int16_t node);
    std::int16_t EnemySquadAtNode(std::int16_t node);
    std::int16_t FindEnemySquad(std::int16_t d);
    std::int16_t CreatePlayerSquad(std::int16_t entry);
    std::int16_t CreateEnemySquad(std::int16_t d);
    void ClearSquad(std::int16_t n);
    std::int32_t EnemySquadReward(std::int16_t d);
    std::int16_t SquadPrefersAltTarget(std::int16_t n);
    void SetSquadLevel(std::int16_t n, std::int16_t v, std::int16_t relative);
    void HealSquad(std::int16_t n);
    std::int16_t SquadOwnerValue(std::int16_t n);
    void SetActiveSquad(std::int16_t n);
    std::int16_t ActiveSquad();
    void SetSquadCounter(std::int16_t n, std::int16_t v);
    std::int16_t SquadCounter(std::int16_t n);
    // The new-game reset of the whole squad table.
    void ResetSquads();
    SquadTable& Squads() { return squads_; }

    // Bases and facilities.
    void BuildBases();
    std::int16_t BaseOwner(std::int16_t b);
    void SetBaseOwner(std::int16_t b, std::int16_t owner);
    std::int16_t IsBaseAtNode(std::int16_t node);
    std::int16_t BaseAtNode(std::int16_t node);
    std::int16_t BaseNode(std::int16_t b);
    std::int16_t BaseCapacity(std::int16_t b);
    std::int16_t BaseClass(std::int16_t b);
    std::int32_t BaseValue(std::int16_t b);
    std::int16_t BaseFreeCapacity(std::int16_t b);
    std::int16_t FacilityKind(std::int16_t b, std::int16_t slot);
    std::int16_t FacilityLevel(std::int16_t b, std::int16_t slot);
    std::int16_t IsFacilityActive(std::int16_t b, std::int16_t slot);
    std::int16_t FacilityCount(std::int16_t b);
    void AddFacility(std::int16_t b, std::int16_t kind, std::int16_t level);
    void RemoveFacility(std::int16_t b, std::int16_t slot, std::int16_t keepCost);
    void BaseAttributes(std::int16_t b, std::int32_t out[6]);
    void NodeBattleModifiers(std::int16_t node, std::int32_t out[6]);
    std::int16_t FindFacilityOfKind(std::int16_t b, std::int16_t kind);
    std::int16_t HasFacilityOfKind(std::int16_t b, std::int16_t kind);
    std::int16_t HasKind10Facility(std::int16_t b);
    std::int16_t HasKind11Facility(std::int16_t b);
    std::int16_t HasKind10Or11Facility(std::int16_t b);
    std::int16_t FindKind2Facility(std::int16_t b);
    std::int16_t MaxKind9FacilityLevel();
    std::int16_t MaxKind3FacilityLevel();
    std::int16_t AnyOwnedBaseHasKind11();
    std::int16_t AnyOwnedBaseHasKind10();
    std::int16_t OwnedBasesHaveKinds10And11();
    std::int16_t IsBaseOwned(std::int16_t b);
    std::int16_t BaseOwnedFlag(std::int16_t b);
    std::int16_t OwnedBaseCount();
    void SetOwnerFlag(std::int16_t owner, std::int16_t v);
    std::int16_t OwnerFlag(std::int16_t owner);
    std::int16_t IsBaseOwnerFriendly(std::int16_t b);
    void GainBase(std::int16_t b, std::int16_t keepFacilities);
    void LoseBase(std::int16_t b, std::int16_t newOwner);
    void MapNodePosition(std::int16_t node, std::int32_t out[2]);
    std::int16_t BaseHasOrder(std::int16_t b);
    std::int16_t BaseOrderIndex(std::int16_t b);
    BaseTable& Bases() { return bases_; }

    // Construction and training queues.
    void QueueConstruction(std::int16_t base, std::int16_t kind, std::int16_t level,
                           std::int16_t duration, std::int16_t crew);
    void CancelConstruction(std::int16_t base);
    void AdvanceConstruction();
    const ConstructionOrder* ConstructionOrderAt(std::int16_t i);
    const ConstructionOrder* ConstructionLogEntry(std::int16_t n);
    void UnlockBuildCrew(std::int16_t n);
    std::int16_t IsBuildCrewUnlocked(std::int16_t n);
    std::int16_t BuildCrewOrder(std::int16_t n);
    std::int16_t IsBuildCrewBusy(std::int16_t n);
    void QueueTraining(std::int16_t base, std::int16_t character, std::int16_t duration,
                       std::int16_t course);
    void CancelTraining(std::int16_t character);
    void AdvanceTraining();
    const TrainingOrder* TrainingLogEntry(std::int16_t n);
    std::int16_t IsInTraining(std::int16_t character);
    std::int16_t BaseHasTraining(std::int16_t base);
    void UnlockTrainingCourse(std::int16_t n);
    std::int16_t IsTrainingCourseUnlocked(std::int16_t n);
    std::int16_t IsTrainingCourseBusy(std::int16_t n);
    OrderQueues& Queues() { return queues_; }

    // Resources and the turn step.
    std::int32_t Mana();
    std::int32_t ManaReserve();
    void AddMana(std::int32_t n);
    void AddManaReserve(std::int32_t n);
    std::int32_t ManaConversionCapacity();
    std::int32_t TotalWorth();
    void AdvanceTurn();
    void CountTurn();
    std::int32_t TotalTurns();
    std::int32_t StageTurns();
    void StartTimer(std::int16_t id);
    std::int32_t TimerValue(std::int16_t id);
    std::int16_t StageNumber();
    void SetStageNumber(std::int16_t v);
    void ResetStageStatistics();
    void ClearStageCounters();
    void CountEnemySquadDefeated();
    void AddCharacterPoints(std::int16_t c, std::int32_t p);
    std::int16_t StageBestCharacter();
    std::int32_t StageReserveGained();
    std::int32_t StageBasesTaken();
    std::int32_t StageEnemySquadsDefeated();
    void CountUnitLost();
    void CountUnitDismissed();
    std::int16_t LostUnitCount();
    std::int16_t DismissedUnitCount();
    void SetCurrentSide(std::int16_t side);
    std::int16_t CurrentSide();
    void RequestPhaseStart();
    void ClearPhaseStart();
    std::int16_t IsPhaseStartPending();
    void SetMapBgm(std::int16_t track);
    std::int16_t MapBgm();
    void SetRuleTableEnabled(std::int16_t n, std::int16_t v);
    std::int16_t IsRuleTableEnabled(std::int16_t n);
    void SetNodeValue(std::int16_t n, std::int16_t v);
    std::int16_t NodeValue(std::int16_t n);
    void BuildNodeList();
    const std::int16_t* NodeList() { return resources_.nodeList; }
    std::int16_t NodeListCount() { return resources_.nodeListCount; }
    void ResetStrategyLayer();
    // The new game's clearing of the counters: the mana, reserve and base counters, total turns,
    // defeated enemy squads, lost and dismissed units and the game points of characters 0..21.
    void ClearGameCounters();
    Resources& ResourceState() { return resources_; }

    // Scene hand-over values and battle requests.
    std::int16_t FocusCharacter();
    void SetFocusCharacter(std::int16_t c);
    std::int16_t ScreenEntry();
    void SetScreenEntry(std::int16_t v);
    std::int16_t ReturnScene();
    void SetReturnScene(std::int16_t scene);
    std::int16_t AdvScript();
    void SetAdvScript(std::int16_t script);
    std::int16_t ResumeTextBlock();
    void SetResumeTextBlock(std::int16_t block);
    void SetCurrentScript(std::int16_t script);
    std::int16_t SaveOrigin();
    void SetSaveOrigin(std::int16_t v);
    std::int16_t SlotImagePending();
    void SetSlotImagePending(std::int16_t v);
    void SetAdvSaveBlock(AdvSaveBlock* block);
    AdvSaveBlock* RegisteredAdvSaveBlock();
    std::int16_t MapViewMode();
    void SetMapViewMode(std::int16_t mode);
    void GetMapViewPosition(std::int32_t* x, std::int32_t* y);
    void SetMapViewPosition(std::int16_t x, std::int16_t y);
    void StoredMapCamera(std::int32_t* a, std::int32_t* b);
    void StoreMapCamera(std::int32_t a, std::int32_t b);
    std::int16_t IsMapBackdropOff();
    void SetMapBackdropOff(std::int16_t v);
    std::int16_t FormationSwitchA();
    void SetFormationSwitchA(std::int16_t v);
    std::int16_t FormationSwitchB();
    void SetFormationSwitchB(std::int16_t v);
    std::int16_t RosterChanged();
    void SetRosterChanged(std::int16_t v);
    std::int16_t IsBattlePending();
    void SetBattlePending(std::int16_t v);
    std::int16_t ResumeBattleSetup();
    void SetResumeBattleSetup(std::int16_t v);
    std::int16_t ForcedBattle();
    void SetForcedBattle(std::int16_t v);
    std::int16_t BattleRoundCount();
    void SetBattleRoundCount(std::int16_t v);
    void CountBattleRound();
    std::int16_t BattleBgm(std::int16_t i);
    void SetBattleBgm(std::int16_t i, std::int16_t track);
    std::int32_t BattleHpFloor();
    void SetBattleHpFloor(std::int32_t v);
    std::int32_t IsEventBattle();
    void MarkEventBattle();
    void ClearEventBattle();
    std::int16_t EventBattleNumber();
    void SetEventBattleNumber(std::int16_t n);
    std::int16_t ReadSkip();
    void SetReadSkip(std::int16_t v);
    void ForceRender();
    void SetRendering();
    void ClearRendering();
    std::int32_t MoviePlaying();
    std::int32_t MovieStatus();
    void MarkMoviePlaying();
    void StopMovie();
    void PollMovie();
    void SetTextAtOnce(std::int32_t v);
    std::int32_t TextAtOnce();
    void SetTextShadow(std::int32_t v);
    std::int32_t TextShadow();
    void SetTextSpeed(std::int16_t v);
    std::int16_t TextSpeed();
    void SetGlyphAntialias(std::int32_t v);
    std::int32_t GlyphAntialias();
    // The options' view of the draw-every-step flag: 1 while frame skipping is on (the flag
    // clear).
    std::int32_t FrameSkipping();
    void SetFrameSkipping(std::int32_t on);
    void ClearCharacterQueue();
    void PushCharacterQueue(std::int16_t c);
    std::int16_t PopCharacterQueue();
    std::int16_t CharacterQueuePending();
    BattleRequest* GetBattleRequest();
    void ClearBattleRequest();
    void SetBattleRequest(std::int16_t enemySquad, std::int16_t playerSquad,
                          std::int16_t enemyAttacks);
    void RequestBattleAtNode(std::int16_t node, std::int16_t enemyAttacks);
    void RequestBattleSeries(std::int16_t entry);
    std::int16_t BattleSeriesState();
    void SetBattleSeriesState(std::int16_t v);
    std::int16_t IsBattleSeriesListed();
    BattleSeries* GetBattleSeries();
    void StartRequestedBattle();
    void NextSeriesBattle(std::int16_t* playerSquad, std::int16_t* enemySquad);
    std::int16_t BattleSeriesDone();
    // The new game's battle series: nothing requested, no listed battles.
    void ResetBattleSeries();
    void ClearEventBattleRecord(std::int16_t n);
    EventBattleRecord* GetEventBattleRecord(std::int16_t n);
    void StoreEventQueue(const EventQueueEntry* entries, std::int16_t count, std::int16_t first,
                         std::int16_t value);
    void LoadEventQueue(EventQueueEntry* entries, std::int16_t* count, std::int16_t* position,
                        std::int16_t* value);
    void WorldToScreen(std::int32_t out[2], float x, float y, float z);
    HandOverState& HandOver() { return handOver_; }

  private:
    // The record of c without the guarded check; null outside the table.
    ::CharacterRecord* Rec(std::int16_t c);
    const CharacterDefinition* Definition(std::int16_t c);
    // Broken game data: device reset, the box under "ゲームの終了確認", then the quit confirmed.
    void ReportBrokenGameData(const char* text, bool yesNo);
    // The command-line debug switch (0 when there is no archive manager).
    int DebugSwitch();
    void CopyLearnedSkills(std::int16_t from, std::int16_t to);
    void TakeOverCharacter(std::int16_t from, std::int16_t to);
    void UpdateSquadExistence(std::int16_t n);
    Squad* SquadAt(std::int16_t n);
    Base* BaseAt(std::int16_t b);

    RecordTables tables_;
    CharacterTable characters_;
    SquadTable squads_;
    BaseTable bases_;
    OrderQueues queues_;
    Resources resources_;
    HandOverState handOver_;

  public:
    // ---- end record tables ----

    // ---- backlog ----
    // The store of the last 400 story messages; not saved with a slot.
    Backlog* GetBacklog() { return &backlog_; }
    void ClearBacklog() { backlog_.Clear(); }

  private:
    Backlog backlog_;

  public:
    // ---- end backlog ----

    // ---- sound ----
    // Music by track, voices by id, system voices by number and effects by SE number, with the
    // options' volumes (0..255). One music stream and one voice at a time.
    static constexpr int SeListLength = 1024;
    struct SeListEntry {
        std::int16_t number = -1;  // SE number, -1 emptied
        std::int32_t player = -1;  // the sound manager's effect player, -1 none
    };
    // Flags bit 15 set plays once, clear loops; the second value is not read.
    void PlayBgm(std::int16_t track, std::int16_t unused, std::int16_t flags);
    void StopBgm();
    void SetBgmVolume(std::int16_t v);
    std::int16_t BgmVolume() const { return bgmVolume_; }
    std::int16_t CurrentBgmTrack() const { return currentTrack_; }
    // The scripts' and the engine set-up's music command that the game does not carry out.
    void IgnoreBgmCommand(std::int32_t value);
    void PlayVoice(std::int16_t id, std::int16_t system);
    void PlaySystemVoice(std::int16_t n);
    void StopVoice();
    int IsVoicePlaying();
    void SetVoiceVolume(std::int16_t v);
    std::int16_t VoiceVolume() const { return voiceVolume_; }
    void LoadSe(std::int16_t n);
    void PlaySe(std::int16_t n);
    void PlaySeLoop(std::int16_t n);
    void StopSe(std::int16_t n);
    void FreeSe(std::int16_t n);
    void FreeAllSe();
    void SetSeVolume(std::int16_t v);
    std::int16_t SeVolume() const { return seVolume_; }
    // The next scene change empties the effect list.
    void RequestSeRelease() { seReleaseMark_ = 1; }
    std::int16_t SeCount() const { return seCount_; }
    const SeListEntry* SeList() const { return seList_; }

  private:
    void ResetSound();
    // The list entry of SE number n, or null.
    SeListEntry* FindSe(std::int16_t n);
    void StartSe(std::int16_t n, std::int16_t flags);

    // The three volumes; they move into the save file's common block when it exists.
    std::int16_t seVolume_ = 0;
    std::int16_t voiceVolume_ = 0;
    std::int16_t bgmVolume_ = 0;
    std::int16_t bgmVolumeOffset_ = 0;
    std::int16_t currentTrack_ = -1;
    std::int32_t bgmStream_ = -1;
    std::int16_t currentVoice_ = -1;
    std::int32_t voiceStream_ = -1;
    std::int32_t voicePool_ = 0;  // 0 voices, else system voices
    SeListEntry seList_[SeListLength];
    std::int16_t seCount_ = 0;
    std::int32_t seReleaseMark_ = 0;
    std::int16_t soundOff_ = 0;  // non-zero silences the play and stop calls

  public:
    // ---- end sound ----

    // ---- quit dialog ----
    // Straight to the confirmed state, without the box (the title menu's quit, broken data).
    void ConfirmQuit() { quitDialog_.Confirm(); }
    // One update of the dialog; the frame step calls it before the tasks.
    void UpdateQuitDialog();
    const QuitDialog& GetQuitDialog() const { return quitDialog_; }

  private:
    QuitDialog quitDialog_;

  public:
    // ---- end quit dialog ----

    // ---- save ----
    // The save file (savedata.dat): opened or created at start-up and kept open; any operation
    // reopens it when it was closed. n is a slot number 0..49; other numbers do nothing
    // (reads give an empty slot).
    // 0 when the file is open (or was already), 1 when it had to be created without a common
    // block to read. A file of the wrong size is set aside and replaced, keeping the slots
    // that can be read; one that cannot be written, or that another running game holds, is
    // opened for reading only.
    std::int32_t OpenSaveFile();
    void CloseSaveFile();
    // A new file of zeros but for the game object's common block.
    void CreateSaveFile();
    // The common block: read over the start-up values (not when the file was just created),
    // written after every save and at exit. A failed write reports nothing.
    void ReadCommonBlock();
    void WriteCommonBlock();
    // For a process that is going down: writes only into a whole file that is open or can be
    // opened, and shows nothing.
    void WriteCommonBlockWithoutMessages();
    SaveSlotHeader ReadSlotHeader(std::int16_t n);
    // All 50 headers for the save screen: a slot that cannot be read shows as empty, with one
    // message for the whole list. Returns how many failed.
    std::int32_t ReadSlotHeaders(SaveSlotHeader (&headers)[SaveFile::SlotCount]);
    // Writes slot image n and its header, then the common block; returns the header.
    SaveSlotHeader SaveSlot(std::int16_t n);
    // Reads slot image n and applies it (NewGame, ApplySlotImage); the backlog is emptied.
    // On failure nothing changes.
    void LoadSlot(std::int16_t n);
    // The same for the carry-over of a finished game; the backlog stays.
    void LoadCarryOverSlot(std::int16_t n);
    static SaveTimestamp GetSaveTimestamp();
    // The save screen's first slot shown and highlighted row, kept in the common block.
    void GetSaveScreenScroll(std::int16_t* first, std::int16_t* row) const;
    void SetSaveScreenScroll(std::int16_t first, std::int16_t row);
    // The common block as the game object holds it now, and the same values put in place.
    SaveCommonBlock CommonBlock() const;
    void SetCommonBlock(const SaveCommonBlock& block);

    // The save image.
    std::unique_ptr<SaveSlotImage> BuildSaveImage();
    std::int16_t SaveChapterNumber();
    static std::int16_t ChapterOfSaveNumber(std::int16_t n);
    // First step of a load (after NewGame): script, resume block, chapter and origin at once;
    // the rest waits for RestoreSlotImage at the next story or map scene start.
    void ApplySlotImage(const SaveSlotImage& image);
    // Second step; does nothing unless a loaded image waits.
    void RestoreSlotImage();
    void ApplyCarryOverCharacters();
    std::int32_t SlotImageLoaded() const { return slotImageLoaded_; }
    // The story scene's block kept while the options screen runs (1,708 bytes).
    void StoreAdvSaveBlock(const AdvSaveBlock* block);
    void TakeAdvSaveBlock(AdvSaveBlock* block);
    std::int16_t HasPendingAdvSaveBlock() const { return advBlockPending_; }
    std::int32_t PlayTimeMinutes() const { return static_cast<std::int32_t>(playMinutes_); }
    void ResetPlayTime();
    // Start-up's part: the tails of the common block and of the saved state cleared, no slot
    // image waiting, no file open, the save screen's scroll 0.
    void ResetSaveState();
    // The file object itself, for tests that inject write faults.
    SaveFile& SaveFileHandle() { return saveFile_; }

  private:
    // The saved state block's values where the game object keeps them.
    SavedStateRegions SavedRegions();
    // Device reset, then the error box of a failed save or load.
    static void ReportSaveError(const char* format, std::uint32_t code);
    // The file as the new one starts: `contents` is the whole file.
    void CreateSaveFileWith(const std::vector<std::uint8_t>& contents);
    std::int32_t ReplaceDamagedSaveFile(std::int64_t size);
    static void ReportDamagedSaveFile(std::int64_t size, const char* keptAs, int slotsKept);
    // Another running game holds the file: said once, until an opening takes the file.
    void ReportSaveFileInUse();
    // Whether a slot image's story block can be resumed; a reason for the trace when not.
    const char* CheckResumePoint(const SaveSlotImage& image);
    // Header n without a message: a system error code, 0 read.
    std::uint32_t ReadSlotHeaderQuietly(std::int16_t n, SaveSlotHeader& header);
    // What the file holds for header n; empty when it cannot be read.
    SaveSlotHeader StoredSlotHeader(std::int16_t n);
    // Reads slot image n into the loaded image for a load (mode 0) or a carry-over (mode 1);
    // false when nothing was read.
    bool ReadSlotImage(std::int16_t n, int mode);

    SaveFile saveFile_;
    bool writeBarReported_ = false;
    SaveSlotImage loadedImage_;
    std::int32_t slotImageLoaded_ = 0;
    std::int16_t saveScreenFirstSlot_ = 0;
    std::int16_t saveScreenRow_ = 0;
    AdvSaveBlock advBlockCopy_;
    std::int16_t advBlockPending_ = 0;

  public:
    // ---- end save ----
};

extern GameState gameState;

// The start of scene 19, which has no tasks.
void StartNoScene();
