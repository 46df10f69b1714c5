#pragma once
// The demo campaign played by scripted input on the program's own scene table: the build's demo
// data set, the game object stepped on the harness, clicks and keys given when the screen asks
// for them. Every stage steps until what the player waits for shows, within a generous budget;
// a stage that stalls fails with where the game stood.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devkit/lib/DemoMapNumbers.h"
#include "screens/MenuState.h"
#include "support/DemoGame.h"

// Where the campaigns click: the title's entries, the extra menu's entries, and the save / load
// screen's back button (where the screen sends the pointer after an action).
constexpr int TitleEntryX = 70, NewGameY = 280, LoadY = 310;
constexpr int ExtraX = 70, ExtraY = 375, ExtraEntryX = 170;
constexpr int MusicRoomY = 340, GalleryY = 375, SceneReplayY = 410;
constexpr int SaveScreenBackX = 480, SaveScreenBackY = 381;

class AdvScene;
class StrategyMap;
class MapCommandMenu;
class SaveLoadScreen;

class DemoCampaign : private DemoGame {
  public:
    // `debugSwitch` is the program's first argument, empty for none.
    explicit DemoCampaign(const char* debugSwitch = "");
    ~DemoCampaign();
    DemoCampaign(const DemoCampaign&) = delete;
    DemoCampaign& operator=(const DemoCampaign&) = delete;

    // False when the demo data set could not be opened; the reason is in Error().
    bool Ready() const { return ready_; }
    const std::string& Error() const { return error_; }
    GameHarness& Game() { return *game_; }
    soundtest::RecordingSoundManager& Sound() { return sound_; }

    // Where the game stands: scene, pending scene, story script and state, map mode and phase,
    // command menu state.
    std::string Where() const;
    // Steps until `done` holds; false (with a failure naming the stage and where the game
    // stood) when the budget runs out.
    bool StepUntil(const char* stage, const std::function<bool()>& done, int budget = 3000);
    // The scene is entered and no change is pending.
    bool ReachScene(const char* stage, std::int16_t scene, int budget = 3000);

    void Tap(std::uint8_t key);
    void Click(int x, int y, int button = 0);

    // ---- the stages ----
    // The program's start: logo, opening movie, title menu taking input.
    bool StartToTitle();
    // The title's first entry: a new game's story begins.
    bool NewGameFromTitle();
    // Plays the story (Enter on every wait) until it leaves the story scene; each choice it
    // meets is answered by `answer(script)` (the row, from 0).
    bool PlayStory(const char* stage, const std::function<int(std::int16_t script)>& answer,
                   int budget = 6000);
    // Plays the story until its choice takes input and answers it.
    bool AnswerNextChoice(const char* stage, int row, int budget = 3000);

    // The village: a choice of road (the forest sets a flag), the squad formation and a
    // character's status opened from the story and left back to it, then on to the village's
    // event battle.
    bool PlayOpeningStory();
    // A battle plays back to its end and the game hands over to the scene that follows.
    bool PlayBattle(const char* stage);
    // After the village's battle: the story goes on to the map of stage 1.
    bool StoryToTheMap();

    // ---- the campaign's chapters, shared by the tests ----
    // Title, new game, the village with its screens and battle, on to the map's first turn.
    bool PlayToTheMap();
    // Stage 1: the march to the outpost (its script, the enemy coming out, the villagers'
    // question), the attack on the enemy's fort and the battle from the map, until the stage's
    // result has been clicked through. `hpWrittenBack` tells whether the first battle left its hit
    // points in the records.
    bool PlayStage1(bool& hpWrittenBack);
    // The story scripts that follow the cleared stages 1 and 2.
    static constexpr std::int16_t AfterStage1Script = 14, AfterStage2Script = 16;
    // The cleared stage hands over to the story after it, which begins with script `script`.
    bool StageClearedToTheStory(std::int16_t script = AfterStage1Script);
    // The story after stage 1: its event battle at the bridge and the crossing, on to the map of
    // stage 2 and its first turn, with stage 1's enemy gone and stage 2's on the map.
    bool PlayBridgeToStage2();
    // Stage 2: the march on the captain's camp past his guard, each battle on the way won at
    // once, until the stage's result (its own rank and rewards) has been clicked through.
    bool PlayStage2();
    // The story after stage 2: the event picture, the ending and back to the title.
    bool PlayToTheEnding();
    // The title's extra menu after the ending: the gallery shows the event picture seen, the
    // scene replay lists the scripts read, the music room plays; each left back to the title.
    bool VisitTheExtras();
    // The save at the map's turn into save slot `slot`, from the command menu's system menu.
    bool SaveAtTheMap(int slot);
    // From the map's system menu back to the title.
    bool MapToTitle();
    // The title's load entry, the slot loaded: back at the map.
    bool LoadFromTheTitle(int slot);

    // ---- on the map ----
    // Plays what the map shows by itself (its scripts with Enter on every wait, banners,
    // the enemy's phase) until the player's turn waits for orders.
    bool PlayMapToPlayerTurn(const char* stage, int budget = 6000);
    // The map mode whose yes / no question PlayMapToPlayerTurn stops at, unanswered (-1 none).
    void HoldAtQuestion(std::int16_t mode) { holdAtQuestion_ = mode; }
    // One order of the player's turn: a click on the squad, then on the linked node next on the
    // shortest road to `target`. False when no road leads there or the squad cannot be clicked;
    // true without an order when the stage's result shows.
    bool OrderSquadToward(std::int16_t squad, std::int16_t target);
    // A click on open ground of the map: the command menu's main menu opens.
    bool OpenMainMenu();
    // Ends the player's phase from the command menu, answering its question yes.
    bool EndPlayerPhase();
    // Answers the open yes / no question.
    bool AnswerConfirm(bool yes);
    // A build order at a base through the command menu: the facilities menu, the base, the
    // first crew, the facility kind at level 1, decided and confirmed. True when the base
    // holds the order.
    bool OrderAFacility(std::int16_t base, std::int16_t kind);
    // A training order through the command menu: the units menu's training list, the
    // character, the first course that admits it, confirmed. True when the character trains.
    bool OrderATraining(std::int16_t character);
    // The battle's set-up over the map: waits for it, then starts the battle with its button.
    bool StartBattleFromSetup();
    // Clicks item `item` of the command menu's open popup menu `menu`.
    bool ChooseMenuItem(std::int16_t menu, std::int16_t item);
    // Scrolls the map at its edges, as a player does, until the map point lies near the middle.
    bool BringIntoView(std::int32_t mapX, std::int32_t mapY);
    // Where a map point (the backdrop's coordinates) lies on the screen, by the last frame drawn,
    // at least `margin` pixels inside the screen's edges.
    bool ScreenOfMapPoint(std::int32_t mapX, std::int32_t mapY, int& x, int& y, int margin = 40);

    // ---- what the player sees ----
    static AdvScene* Story();
    static StrategyMap* Map();
    static MapCommandMenu* CommandMenu();
    // The map waits for the player's orders.
    static bool PlayerTurnWaits();
    // The map's script runner waits for a click.
    static bool MapScriptWaits();

    // The stage result's screen over the map: clicked on until it hands over to the story.
    bool PlayStageResult();
    // Clicks a row of the open save / load screen and answers its question yes.
    bool ChooseSaveRow(SaveLoadScreen& screen, int row);

    // An information popup the map showed while the campaign played it: its five values (the
    // popup's type first).
    struct InfoPopup {
        std::int16_t values[5];
    };
    const std::vector<InfoPopup>& InfoPopupsSeen() const { return infoPopups_; }
    // The battles fought, each with its units and how it ended.
    struct FoughtBattle {
        std::string stage;
        bool eventBattle = false;
        std::int16_t characters[6] = {};
        std::int32_t hp[6] = {};
        bool down[6] = {};
    };
    const std::vector<FoughtBattle>& Battles() const { return battles_; }

  private:
    static constexpr int BattleUnits = 6;
    bool StoryAdvance(const std::function<int(std::int16_t)>& answer);
    // Once the command menu has entered list state `state`, clicks the row of its list that
    // holds `id` (the first row for an id below 0). The list is read once the state is entered.
    bool PickListRow(const char* stage, MenuState state, std::int16_t id);
    // The music room: a track picked from its list plays, its stop button stops it.
    bool PlayInTheMusicRoom();

    std::string folder_;
    std::string error_;
    bool ready_ = false;
    std::int16_t holdAtQuestion_ = -1;
    // The last battle's units and the hit points it ends with.
    std::int16_t battleCharacters_[BattleUnits] = {};
    std::int32_t battleHp_[BattleUnits] = {};
    std::vector<InfoPopup> infoPopups_;
    std::vector<FoughtBattle> battles_;
    // The characters the skill set-up showed between the map's turns.
    std::vector<std::int16_t> skillVisits_;
};
