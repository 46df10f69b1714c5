#include "DemoCampaign.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "battle/BattleScene.h"
#include "devkit/lib/DemoRecordTables.h"
#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "frontend/GalleryScreen.h"
#include "frontend/MusicRoom.h"
#include "frontend/SceneReplayScreen.h"
#include "frontend/TitleLoadScreen.h"
#include "frontend/TitleMenu.h"
#include "game/Base.h"
#include "game/CharacterRecord.h"
#include "game/GameState.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "scenario/AdvScene.h"
#include "scenario/MapScriptRunner.h"
#include "scenario/MessageWindow.h"
#include "scenario/MessageWindowTask.h"
#include "screens/CharacterStatusScreen.h"
#include "screens/MapCommandMenu.h"
#include "screens/MenuScreens.h"
#include "screens/ScrollList.h"
#include "screens/SkillSetupScreen.h"
#include "screens/SquadFormationScreen.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"
#include "support/FindTask.h"
#include "support/Process.h"
#include "ui/ConfirmDialog.h"
#include "ui/PanelManager.h"
#include "ui/SaveLoadScreen.h"

namespace {

// The program's first argument for the whole campaign.
void SetDebugSwitch(const char* value) {
    char program[] = "Zerithl";
    std::string argument = value;
    char* argv[] = {program, argument.data(), nullptr};
    ArchiveManager::SetCommandLine(argument.empty() ? 1 : 2, argv);
}

// The story's scripts the campaign answers: the road, the rest at the village, the way on.
constexpr std::int16_t RoadChoiceScript = 2, VillageScript = 20, WayOnScript = 10;
// The squad menu's first item gives the squad its order.
constexpr std::int16_t SquadMenuMove = 0;
// How far from a squad (in map units) a place can be clicked while its order is given, and how
// near the screen's edge.
constexpr std::int32_t OrderReachX = 240, OrderReachY = 160;
constexpr int OrderMargin = 4;
// The main menu's items that end the player's phase and open the system menu.
constexpr std::int16_t MainMenuEndPhase = 5, MainMenuSystem = 6;
// The main menu's facilities item and its build item; the command menu's states of the build
// order: the bases, the crews, the kinds and the level chooser; the list's rows.
constexpr std::int16_t MainMenuFacilities = 0, FacilitiesMenuBuild = 0;
constexpr int ListRowX = 100, ListFirstRowY = 113;
// The system menu's save and back-to-the-title items.
constexpr std::int16_t SystemMenuSave = 0, SystemMenuTitle = 5;
// The confirmation's buttons.
constexpr int ConfirmYes = 0, ConfirmNo = 2;
// The rows the campaign answers the story's choices with.
constexpr int ForestRoad = 0, FormationRow = 0, StatusRow = 1, GoOnRow = 2, ContinueRow = 0;

// Stage 1's places: the home fort, the outpost, the enemy's fort.
constexpr std::int16_t HomeFortNode = demo::HomeNode;
using demo::EnemyFortNode;
using demo::OutpostNode;
// Where the story sends the army: the castle on the plain; where the high road from there meets
// the coast road.
constexpr std::int16_t StartNode = demo::CastleNode, CoastRoadNode = 12;
// The base where a facility is ordered, and its kind: a farm.
constexpr std::int16_t HillFortBase = demo::HillFortBase, FarmKind = 5;
// The enemy squads, and the definition of the fort's squad whose defeat ends stage 1.
constexpr std::int16_t FirstEnemySquad = 6, FortSquadDefinition = demo::EnemyDefinition;
// How long a voice plays on the harness's clock: the demo's voices are short lines.
constexpr std::int32_t VoiceMs = 1500;
// The most turns the march from the castle to the outpost takes on the high road.
constexpr std::int32_t MarchTurns = 5;
// The reserve unit the story leaves outside the squads, who trains at the home fort's hall.
constexpr std::int16_t Trainee = 15, HomeFortBase = demo::HomeBase;
// Where a click without a skill leaves the skill set-up.
constexpr int SkillScreenLeaveX = 5, SkillScreenLeaveY = 470;
// The main menu's units item and the units menu's training item; the command menu's states of
// the unit list and the course list; the information popup of a finished training.
constexpr std::int16_t MainMenuUnits = 1, UnitsMenuTraining = 0;
constexpr std::int16_t PopupTrainingDone = 1, PopupFacilityBuilt = 2;
// The map scripts of the outpost reached and of the villagers' supplies.
constexpr std::int16_t OutpostMapScript = 3, SuppliesMapScript = 4;
// The flag the villagers' question sets on a yes, and the supplies it brings.
constexpr std::int16_t VillagersAnsweredYes = 314;
constexpr std::int32_t SuppliesMana = 500;
// The story after the bridge's event battle, and the story after the ending.
constexpr std::int16_t CrossingScript = 18, LastScript = 17;
// Stage 2 (0-based stage number 1): where the story puts the army, and its opening map script.
using demo::Stage2Number;
constexpr std::int16_t Stage2OpeningScript = 14;
using demo::BridgeEndNode;
// The road taken in the forest, and the village's battle won.
constexpr std::int16_t ForestFlag = 100, VillageHeldFlag = 101;
// The first event picture, which the story after the bridge shows.
constexpr std::int16_t SunrisePicture = 0;

// The music room's list rows, its stop button, and the entry the campaign plays.
constexpr int MusicRowX = 385, MusicFirstRowY = 81, MusicRowStep = 20;
constexpr int MusicStopX = 154, MusicStopY = 276;
constexpr int MusicEntry = 2;
// Scene replay entries of scripts the campaign reads: the stage cleared, the story after the
// bridge.
constexpr std::int16_t ReplayStageCleared = 7, ReplayAfterBridge = 12;

}  // namespace

DemoCampaign::DemoCampaign(const char* debugSwitch) {
    SetDebugSwitch(debugSwitch);
    sound_.voiceMs = VoiceMs;
    // The game's own folder sees the build's demo data set, and the game object starts again
    // on it, as the program does in its folder.
    const std::string build = BuildDataFolder();
    if (!host::FileExists((build + "/DATA/data05.gd").c_str())) {
        error_ = "no demo data set in " + build + "/DATA";
        return;
    }
    error_ = Start(build);
    if (!error_.empty()) return;
    gameState.RequestScene(SceneLogo, 0);
    ready_ = true;
}

DemoCampaign::~DemoCampaign() {
    const std::vector<host::RecordedBox> boxes = Stop();
    SetDebugSwitch("");
    for (const auto& box : boxes)
        ADD_FAILURE() << "a message box during the campaign: " << box.caption << ": " << box.text;
}

AdvScene* DemoCampaign::Story() {
    return FindTask<AdvScene>(AdvSceneTaskProc);
}

StrategyMap* DemoCampaign::Map() {
    return FindTask<StrategyMap>(StrategyMapTaskProc);
}

MapCommandMenu* DemoCampaign::CommandMenu() {
    return FindTask<MapCommandMenu>(MapCommandMenuTaskProc);
}

std::string DemoCampaign::Where() const {
    std::ostringstream out;
    out << "scene " << gameState.CurrentScene() << ", pending " << gameState.PendingScene();
    if (const AdvScene* s = Story())
        out << "; story script " << s->Interpreter().ScriptNumber() << " in state "
            << s->Interpreter().State();
    if (const StrategyMap* m = Map())
        out << "; map mode " << m->CurrentMode() << " (pending " << m->PendingRequest()
            << ", frame " << m->ModeFrame() << "), phase " << m->Phase() << ", script "
            << m->CurrentScript() << "; squad 0 at node " << gameState.SquadNode(0);
    if (const BattleScene* b = FindTask<BattleScene>(BattleSceneTaskProc))
        out << "; battle playback " << b->State() << ", queue built " << b->QueueBuilt()
            << ", frame " << b->FrameCounter();
    if (const MapCommandMenu* menu = CommandMenu())
        out << "; command menu state " << menu->CurrentState() << ", menu " << menu->GetMenuMode();
    return out.str();
}

bool DemoCampaign::StepUntil(const char* stage, const std::function<bool()>& done, int budget) {
    for (int n = 0; n < budget; ++n) {
        if (done()) return true;
        game_->Step();
    }
    if (done()) return true;
    ADD_FAILURE() << "the campaign stalled at \"" << stage << "\" after " << budget
                  << " frames: " << Where();
    return false;
}

bool DemoCampaign::ReachScene(const char* stage, std::int16_t scene, int budget) {
    return StepUntil(
        stage,
        [scene] { return gameState.CurrentScene() == scene && gameState.PendingScene() == -1; },
        budget);
}

void DemoCampaign::Tap(std::uint8_t key) {
    game_->HoldKey(key, true);
    game_->Step();
    game_->HoldKey(key, false);
    game_->Step();
}

void DemoCampaign::Click(int x, int y, int button) {
    game_->SetPointer(x, y);
    game_->Step();
    game_->Click(x, y, button);
}

bool DemoCampaign::StartToTitle() {
    return ReachScene("the title after the logo and the opening movie", SceneTitle, 4000) &&
           StepUntil("the title taking input", [] {
               const TitleMenu* t = FindTask<TitleMenu>(TitleMenuTaskProc);
               return t && t->Frame() > TitleMenu::LiveFrame;
           });
}

bool DemoCampaign::NewGameFromTitle() {
    Click(TitleEntryX, NewGameY);
    return ReachScene("the story of a new game", SceneAdv);
}

bool DemoCampaign::StoryAdvance(const std::function<int(std::int16_t)>& answer) {
    AdvScene* s = Story();
    if (!s) {
        game_->Step();
        return false;
    }
    const AdvInterpreter& in = s->Interpreter();
    if (in.State() == AdvChoice && messageWindow.Task()->choiceState == ChoiceInputting) {
        const int row = answer(in.ScriptNumber());
        const MessageWindowTask& w = *messageWindow.Task();
        const int x = w.choiceX + 20, y = w.rowY[row] + 8;
        game_->SetPointer(x, y);
        game_->Steps(20);  // the box glides to the pointed row
        game_->Click(x, y);
        return true;
    }
    if (in.State() == AdvClickWait && !in.WindowSliding())
        Tap(KeyEnter);
    else
        game_->Step();
    return false;
}

bool DemoCampaign::PlayStory(const char* stage,
                             const std::function<int(std::int16_t script)>& answer, int budget) {
    for (int n = 0; n < budget; ++n) {
        if (gameState.CurrentScene() != SceneAdv || gameState.PendingScene() != -1) {
            if (gameState.PendingScene() != -1 || n > 0) return true;
        }
        StoryAdvance(answer);
    }
    ADD_FAILURE() << "the story did not end at \"" << stage << "\": " << Where();
    return false;
}

bool DemoCampaign::AnswerNextChoice(const char* stage, int row, int budget) {
    for (int n = 0; n < budget; ++n) {
        if (StoryAdvance([row](std::int16_t) { return row; })) return true;
    }
    ADD_FAILURE() << "no choice came at \"" << stage << "\": " << Where();
    return false;
}

bool DemoCampaign::PlayerTurnWaits() {
    const StrategyMap* m = Map();
    return m && m->CurrentMode() == MAP_MODE_TURN && m->PendingRequest() == 0 && m->Phase() == 0 &&
           m->ModeFrame() > 20 && m->MovePending() == 0;
}

bool DemoCampaign::PlayOpeningStory() {
    if (!AnswerNextChoice("the road's choice", ForestRoad)) return false;
    // The formation screen, then the status screen, each opened by the village's choice and
    // left with a right click back to it.
    for (const int row : {FormationRow, StatusRow}) {
        if (!AnswerNextChoice("the village's choice", row)) return false;
        const std::int16_t scene = row == FormationRow ? SceneSquadFormation : SceneCharacterStatus;
        if (!ReachScene("a screen opened by the story", scene)) return false;
        const bool shown = StepUntil("the screen taking input", [row] {
            if (row == FormationRow) {
                const auto* f = FindTask<SquadFormationScreen>(SquadFormationTaskProc);
                return f && f->MainState() != FormationEntrance;
            }
            const auto* c = FindTask<CharacterStatusScreen>(CharacterStatusTaskProc);
            return c && c->State() == StatusInput;
        });
        if (!shown) return false;
        Click(320, 240, MouseRight);
        if (!ReachScene("the story again after the screen", SceneAdv)) return false;
        if (gameState.AdvScript() != VillageScript) {
            ADD_FAILURE() << "the screen came back to script " << gameState.AdvScript();
            return false;
        }
    }
    if (!AnswerNextChoice("the village's choice", GoOnRow)) return false;
    return PlayStory("the village before its battle", [](std::int16_t) { return 0; }) &&
           ReachScene("the village's event battle", SceneBattle);
}

bool DemoCampaign::PlayBattle(const char* stage) {
    if (!ReachScene(stage, SceneBattle)) return false;
    // The battle is computed whole at its start: its units' hit points are those it ends with.
    FoughtBattle fought;
    fought.stage = stage;
    if (const BattleScene* b = FindTask<BattleScene>(BattleSceneTaskProc)) {
        fought.eventBattle = b->Rules().eventBattle != 0;
        for (int u = 0; u < BattleUnits; ++u) {
            battleCharacters_[u] = b->Rules().unitCharacter[u];
            battleHp_[u] = b->Rules().hp[u];
            fought.characters[u] = b->Rules().unitCharacter[u];
            fought.hp[u] = b->Rules().hp[u];
            fought.down[u] = b->Rules().down[u] != 0;
        }
    }
    battles_.push_back(fought);
    // The voices the playback waits for play out on the harness's clock.
    return StepUntil(
               stage, [] { return gameState.PendingScene() != -1; }, 20000) &&
           StepUntil(stage, [] { return gameState.PendingScene() == -1; });
}

bool DemoCampaign::StoryToTheMap() {
    if (!ReachScene("the story after the village's battle", SceneAdv)) return false;
    return PlayStory("the way on to the map",
                     [](std::int16_t script) { return script == WayOnScript ? ContinueRow : 0; }) &&
           ReachScene("the map of stage 1", SceneStrategyMap);
}

bool DemoCampaign::MapScriptWaits() {
    const MapScriptRunner* r = FindTask<MapScriptRunner>(MapScriptRunnerTaskProc);
    return r && r->State() == MapRunnerClickWait;
}

bool DemoCampaign::PlayMapToPlayerTurn(const char* stage, int budget) {
    int popupFrame = -1;  // the frame of the information popup in view, -1 none
    for (int n = 0; n < budget; ++n) {
        if (PlayerTurnWaits()) return true;
        // A character back from training visits the skill set-up; a click without a skill
        // leaves it for the map again.
        if (gameState.CurrentScene() == SceneSkillSetup && gameState.PendingScene() == -1) {
            const auto* skills = FindTask<SkillSetupScreen>(SkillSetupTaskProc);
            if (skills && skills->MainState() != SkillScreenEntrance && !skills->Leaving()) {
                skillVisits_.push_back(skills->Character());
                Click(SkillScreenLeaveX, SkillScreenLeaveY);
            } else {
                game_->Step();
            }
            continue;
        }
        if (gameState.CurrentScene() != SceneStrategyMap) {
            if (gameState.PendingScene() == SceneStrategyMap) {
                game_->Step();
                continue;
            }
            break;
        }
        const StrategyMap* map = Map();
        // Each popup is noted as it opens (a popup that follows another starts its frames anew).
        if (map && map->CurrentMode() == MAP_MODE_INFO_POPUP) {
            if (popupFrame < 0 || map->ModeFrame() < popupFrame) {
                InfoPopup popup;
                for (int i = 0; i < 5; ++i) popup.values[i] = map->ModeParam(i);
                infoPopups_.push_back(popup);
            }
            popupFrame = map->ModeFrame();
        } else {
            popupFrame = -1;
        }
        if (map && map->CurrentMode() == MAP_MODE_RESULT) return true;
        const MapCommandMenu* menu = CommandMenu();
        // (a set-up the map's rules close again at once is no battle to take)
        if (map && menu && map->CurrentMode() == MAP_MODE_BATTLE_SETUP && menu->Setup().IsOpen() &&
            map->ModeFrame() > 40) {
            // The enemy attacks: the player takes the battle and wins it at once.
            if (!StartBattleFromSetup() || !PlayBattle("a battle the enemy started") ||
                !ReachScene("the map after the enemy's battle", SceneStrategyMap))
                return false;
            continue;
        }
        const bool asking = map && confirmDialog.State() == ConfirmDialog::StateInput;
        if (asking && map->CurrentMode() == holdAtQuestion_) return true;
        if (MapScriptWaits())
            Tap(KeyEnter);
        else if (asking)
            // The map's questions are answered yes, but for the offer to save, which the
            // campaign takes from the system menu where it wants.
            AnswerConfirm(map->CurrentMode() != MAP_MODE_SAVE_PROMPT);
        else if (map &&
                 (map->CurrentMode() == MAP_MODE_INFO_POPUP ||
                  map->CurrentMode() == MAP_MODE_PICTURE) &&
                 n % 30 == 29)
            Click(320, 240);  // a popup or picture over the map, clicked away
        else
            game_->Step();
    }
    ADD_FAILURE() << "the player's turn did not come at \"" << stage << "\": " << Where();
    return false;
}

bool DemoCampaign::AnswerConfirm(bool yes) {
    if (!StepUntil(
            "a yes / no question",
            [] { return confirmDialog.State() == ConfirmDialog::StateInput; }, 300))
        return false;
    float x = 0, y = 0;
    panelManager.GetImageScreenPosition(
        confirmDialog.PanelId(), confirmDialog.ButtonImage(yes ? ConfirmYes : ConfirmNo), x, y);
    Click(static_cast<int>(x) + 10, static_cast<int>(y) + 6);
    return StepUntil(
        "the question answered", [] { return confirmDialog.State() == ConfirmDialog::StateIdle; },
        300);
}

bool DemoCampaign::EndPlayerPhase() {
    StrategyMap* map = Map();
    if (!map || !PlayMapToPlayerTurn("the player's turn before its end") || !OpenMainMenu())
        return false;
    if (!ChooseMenuItem(MapCommandMenu::MenuMain, MainMenuEndPhase) || !AnswerConfirm(true))
        return false;
    return StepUntil(
        "the enemy's phase", [map] { return map->Phase() == 1; }, 600);
}

bool DemoCampaign::OpenMainMenu() {
    StrategyMap* map = Map();
    if (!map) return false;
    // A click on open ground, away from squads and places, opens the main menu.
    bool open = false;
    for (int y = 120; y < 400 && !open; y += 40)
        for (int x = 80; x < 560 && !open; x += 40) {
            game_->SetPointer(x, y);
            game_->Steps(2);
            if (map->HoveredSquad() != -1 || map->HoveredLocation() != 0 ||
                map->IsLocationPanelShown() || map->IsSquadPanelShown())
                continue;
            game_->Click(x, y);
            open = true;
        }
    if (!open) ADD_FAILURE() << "no open ground to click: " << Where();
    return open;
}

bool DemoCampaign::StartBattleFromSetup() {
    const bool open = StepUntil("the battle's set-up", [] {
        const StrategyMap* map = Map();
        const MapCommandMenu* menu = CommandMenu();
        return map && menu && map->CurrentMode() == MAP_MODE_BATTLE_SETUP &&
               menu->Setup().IsOpen() && map->ModeFrame() > 40;
    });
    if (!open) return false;
    MapCommandMenu* menu = CommandMenu();
    float x = 0, y = 0;
    panelManager.GetImageScreenPosition(menu->Setup().Side(0).panel, menu->Setup().StartButton(), x,
                                        y);
    Click(static_cast<int>(x) + 10, static_cast<int>(y) + 6);
    return ReachScene("the battle from the map", SceneBattle);
}

bool DemoCampaign::ChooseMenuItem(std::int16_t menu, std::int16_t item) {
    MapCommandMenu* commands = CommandMenu();
    const bool open = StepUntil(
        "a popup menu of the map",
        [&] {
            return commands && commands->State() == MenuState::PopupMenus &&
                   commands->GetMenuMode() == menu;
        },
        120);
    if (!open) return false;
    game_->Steps(8);  // past the frames in which the menu takes no click
    const PopupMenu& m = commands->Popup(menu);
    float x = 0, y = 0;
    panelManager.GetImageScreenPosition(m.panel, m.backImages[item], x, y);
    Click(static_cast<int>(x) + 12, static_cast<int>(y) + 6);
    game_->Steps(2);
    return true;
}

bool DemoCampaign::BringIntoView(std::int32_t mapX, std::int32_t mapY) {
    StrategyMap* map = Map();
    if (!map) return false;
    constexpr int NearX = 120, NearY = 80;
    for (int n = 0; n < 300; ++n) {
        std::int32_t camera[2];
        map->CameraPoint(camera);
        const std::int32_t dx = mapX - camera[0], dy = mapY - camera[1];
        int x = 0, y = 0;
        const bool near = std::abs(dx) <= NearX && std::abs(dy) <= NearY;
        // Near the middle, or as near as the map's edge lets the view come.
        if ((near || n % 8 == 0) && ScreenOfMapPoint(mapX, mapY, x, y) && x > 40 && x < 600 &&
            y > 40 && y < 440) {
            game_->SetPointer(320, 240);
            game_->Steps(2);
            return true;
        }
        game_->SetPointer(dx < -NearX  ? 2
                          : dx > NearX ? 637
                                       : 320,
                          dy < -NearY  ? 2
                          : dy > NearY ? 477
                                       : 240);
        game_->Step();
    }
    game_->SetPointer(320, 240);
    int x = 0, y = 0;
    const bool found = ScreenOfMapPoint(mapX, mapY, x, y);
    ADD_FAILURE() << "the map did not scroll to (" << mapX << ", " << mapY << "), seen at (" << x
                  << ", " << y << ")" << (found ? "" : " off the screen") << ": " << Where();
    return false;
}

bool DemoCampaign::ScreenOfMapPoint(std::int32_t mapX, std::int32_t mapY, int& x, int& y,
                                    int margin) {
    StrategyMap* map = Map();
    if (!map) return false;
    std::int16_t page[2];
    map->BackdropPage(page);
    const float px = static_cast<float>(mapX - 256 * page[0]);
    const float py = static_cast<float>(mapY - 240 * page[1]);
    float best = 1e9f;
    x = y = -1;
    // The screen point whose map point lies nearest: a coarse pass over the screen, then a fine
    // one around the best of it.
    auto search = [&](int x0, int x1, int y0, int y1, int stride) {
        for (int sy = std::max(y0, margin); sy < std::min(y1, 480 - margin); sy += stride)
            for (int sx = std::max(x0, margin); sx < std::min(x1, 640 - margin); sx += stride) {
                float p[3];
                if (!map->ScreenToMap(map->View().tileNodes[0], static_cast<std::int16_t>(sx),
                                      static_cast<std::int16_t>(sy), p))
                    continue;
                // The tile's own coordinates put the page's corner at (-256, 240).
                const float dx = p[0] + 256 - px, dy = 240 - p[1] - py;
                if (dx * dx + dy * dy < best) {
                    best = dx * dx + dy * dy;
                    x = sx;
                    y = sy;
                }
            }
    };
    search(margin, 640 - margin, margin, 480 - margin, 8);
    if (x >= 0) search(x - 8, x + 9, y - 8, y + 9, 1);
    return best < 16.0f;
}

bool DemoCampaign::OrderSquadToward(std::int16_t squad, std::int16_t target) {
    if (!PlayMapToPlayerTurn("the player's turn for an order")) return false;
    // A squad that has acted waits for the next turn: the player ends this one.
    if (gameState.SquadActed(squad) != 0 &&
        (!EndPlayerPhase() || !PlayMapToPlayerTurn("the next turn for an order")))
        return false;
    StrategyMap* map = Map();
    if (!map) return false;
    // A battle the enemy started in its phase may have ended the stage: no order is given.
    if (map->CurrentMode() == MAP_MODE_RESULT) return true;
    // The next node on the shortest road, by a breadth-first walk along the node's links from
    // the squad's node. An order is given by clicking the linked place in the view around the
    // squad, so roads to places beyond the view are not taken.
    const std::int16_t from = gameState.SquadNode(squad);
    if (from <= 0 || from >= MapNodeCount || target <= 0 || target >= MapNodeCount) return false;
    std::int16_t previous[MapNodeCount];
    for (std::int16_t& p : previous) p = -1;
    std::int16_t queue[MapNodeCount];
    int head = 0, tail = 0;
    queue[tail++] = from;
    previous[from] = from;
    while (head < tail && previous[target] == -1) {
        const std::int16_t node = queue[head++];
        std::int16_t links[5];
        const std::int16_t count = map->NodeLinks(node, links);
        for (int l = 0; l < count; ++l) {
            const std::int16_t next = links[l];
            if (next <= 0 || next >= MapNodeCount || previous[next] != -1) continue;
            std::int32_t a[2], b[2];
            gameState.MapNodePosition(node, a);
            gameState.MapNodePosition(next, b);
            if (std::abs(a[0] - b[0]) > OrderReachX || std::abs(a[1] - b[1]) > OrderReachY)
                continue;
            previous[next] = node;
            queue[tail++] = next;
        }
    }
    if (from == target || previous[target] == -1) {
        ADD_FAILURE() << "no road from node " << from << " to node " << target;
        return false;
    }
    std::int16_t step = target;
    while (previous[step] != from) step = previous[step];

    // The squad's marker stands above its foot: its first click opens its menu, the second
    // gives the order.
    int x = 0, y = 0;
    if (!BringIntoView(map->Squad(squad).x, map->Squad(squad).y)) return false;
    if (!ScreenOfMapPoint(map->Squad(squad).x, map->Squad(squad).y - 10, x, y)) {
        ADD_FAILURE() << "squad " << squad << " is not in view: " << Where();
        return false;
    }
    // The pointer rests on the marker until its panel shows, so that the click opens the
    // squad's own menu rather than the place's.
    bool onMarker = false;
    for (int dy = 0; dy <= 36 && !onMarker; dy += 4)
        for (int dx : {0, -6, 6}) {
            game_->SetPointer(x + dx, y - dy);
            game_->Steps(2);
            if (map->HoveredSquad() == squad && map->IsSquadPanelShown()) {
                x += dx;
                y -= dy;
                onMarker = true;
                break;
            }
        }
    if (!onMarker) {
        ADD_FAILURE() << "the pointer finds no marker of squad " << squad << ": " << Where();
        return false;
    }
    Click(x, y);
    if (!ChooseMenuItem(MapCommandMenu::MenuSquad, SquadMenuMove)) return false;
    if (map->MoveMode() != 1 || map->SelectedSquad() != squad) {
        ADD_FAILURE() << "squad " << squad << " did not take an order at (" << x << ", " << y
                      << "), acted " << gameState.SquadActed(squad) << ": " << Where();
        return false;
    }
    game_->Steps(20);  // the pan and the zoom
    // The view holds still while an order is given: the linked place is clicked where it shows,
    // up to the screen's edge.
    std::int32_t p[2];
    gameState.MapNodePosition(step, p);
    if (!ScreenOfMapPoint(p[0], p[1], x, y, OrderMargin)) {
        ADD_FAILURE() << "node " << step << " is not in view: " << Where();
        return false;
    }
    Click(x, y);
    return StepUntil(
        "the squad's walk", [map] { return map->MovePending() == 0; }, 600);
}

bool DemoCampaign::PlayToTheMap() {
    if (!StartToTitle() || !NewGameFromTitle()) return false;
    EXPECT_EQ(gameState.AdvScript(), RoadChoiceScript) << "a new game's story";
    if (!PlayOpeningStory()) return false;
    EXPECT_EQ(gameState.TestFlag(ForestFlag), 1) << "the forest road was chosen";
    if (!PlayBattle("the village's event battle") || !StoryToTheMap()) return false;
    EXPECT_EQ(gameState.TestFlag(VillageHeldFlag), 1) << "the village's battle was fought";
    if (!PlayMapToPlayerTurn("the map's opening")) return false;
    EXPECT_EQ(gameState.SquadNode(0), StartNode)
        << "the army sets out from the castle on the plain";
    EXPECT_EQ(Map()->CurrentMode(), MAP_MODE_TURN);
    return true;
}

bool DemoCampaign::PlayStage1(bool& hpWrittenBack) {
    // A farm ordered at the hill fort (the home fort is full with its gate), paid from the mana.
    const std::size_t popupsBefore = infoPopups_.size();
    const std::int32_t manaBeforeOrder = gameState.Mana();
    if (!OrderAFacility(HillFortBase, FarmKind)) {
        ADD_FAILURE() << "no build order at the hill fort: " << Where();
        return false;
    }
    EXPECT_LT(gameState.Mana(), manaBeforeOrder) << "the order is paid";
    // The reserve goes to the home fort's training hall, paid from the mana; it comes back a
    // level up at the next turn's start, which a popup reports.
    const std::int16_t levelBefore = gameState.CharacterLevel(Trainee);
    const std::int32_t manaBeforeTraining = gameState.Mana();
    if (!OrderATraining(Trainee)) return false;
    EXPECT_LT(gameState.Mana(), manaBeforeTraining) << "the training is paid";

    // The march, a node a turn: on the high road to the coast road, then along the coast (not
    // by the enemy's fort) to the outpost. The mana is read in the turn of each order, after
    // the enemy's phase (the raiders on the hill fort cost the mana its value).
    const std::int32_t turnAtStart = gameState.StageTurns();
    std::int32_t manaBeforeArrival = gameState.Mana();
    for (const std::int16_t waypoint : {CoastRoadNode, OutpostNode})
        for (int order = 0; order < MarchTurns && gameState.SquadNode(0) != waypoint; ++order) {
            if (!PlayMapToPlayerTurn("the march") ||
                (gameState.SquadActed(0) != 0 &&
                 (!EndPlayerPhase() || !PlayMapToPlayerTurn("the march's next turn"))))
                return false;
            manaBeforeArrival = gameState.Mana();
            if (!OrderSquadToward(0, waypoint)) return false;
        }
    EXPECT_LE(gameState.StageTurns() - turnAtStart, MarchTurns)
        << "the march to the outpost takes a few turns";
    if (!PlayMapToPlayerTurn("the outpost reached")) return false;
    EXPECT_EQ(gameState.SquadNode(0), OutpostNode) << "the squad marched to the outpost";
    EXPECT_EQ(gameState.IsInTraining(Trainee), 0) << "the training is over";
    EXPECT_EQ(gameState.CharacterLevel(Trainee), levelBefore + 1);
    const auto trained = std::find_if(
        infoPopups_.begin() + static_cast<std::ptrdiff_t>(popupsBefore), infoPopups_.end(),
        [](const InfoPopup& p) { return p.values[0] == PopupTrainingDone; });
    if (trained == infoPopups_.end()) {
        ADD_FAILURE() << "no popup reported the finished training";
    } else {
        EXPECT_EQ(trained->values[1], Trainee);
        EXPECT_EQ(trained->values[2], levelBefore + 1) << "the new level";
        EXPECT_EQ(trained->values[3], HomeFortBase);
    }
    EXPECT_NE(std::find(skillVisits_.begin(), skillVisits_.end(), Trainee), skillVisits_.end())
        << "the trained character visits the skill set-up";
    EXPECT_NE(gameState.MapScriptRead(OutpostMapScript), 0) << "the outpost's script played";
    EXPECT_GE(gameState.EnemySquadAtNode(EnemyFortNode), 6) << "the enemy left its fort";
    EXPECT_EQ(gameState.TestFlag(VillagersAnsweredYes), 1);
    EXPECT_NE(gameState.MapScriptRead(SuppliesMapScript), 0) << "the villagers' supplies came";
    EXPECT_GE(gameState.Mana(), manaBeforeArrival + SuppliesMana);
    // The farm was built at the next turn's start, and a popup said so; the raiders have since
    // taken the hill fort it stood in.
    EXPECT_NE(std::find_if(infoPopups_.begin() + static_cast<std::ptrdiff_t>(popupsBefore),
                           infoPopups_.end(),
                           [](const InfoPopup& p) {
                               return p.values[0] == PopupFacilityBuilt &&
                                      p.values[1] == FarmKind && p.values[3] == HillFortBase;
                           }),
              infoPopups_.end())
        << "a popup reported the farm built";
    EXPECT_NE(gameState.BaseOwner(HillFortBase), PlayerOwner) << "the raiders took the hill fort";

    // The attack on the enemy's fort, played to its end: both sides lose hit points, and those
    // the battle ends with are written back to the characters' records.
    std::map<std::int16_t, std::int32_t> hpBefore;
    for (std::int16_t sq = 0; sq < FirstEnemySquad + 6; ++sq)
        for (std::int16_t slot = 0; slot < 3; ++slot) {
            const std::int16_t c = gameState.SquadMember(sq, slot);
            if (const ::CharacterRecord* r = c > 0 ? gameState.CharacterRecord(c) : nullptr)
                hpBefore[c] = r->hp;
        }
    if (!OrderSquadToward(0, EnemyFortNode) || !StartBattleFromSetup() ||
        !PlayBattle("the battle at the enemy's fort") ||
        !ReachScene("the map after the battle", SceneStrategyMap))
        return false;
    hpWrittenBack = true;
    bool sideHurt[2] = {false, false};
    for (int u = 0; u < BattleUnits; ++u) {
        const std::int16_t c = battleCharacters_[u];
        if (c <= 0) continue;
        const ::CharacterRecord* r = gameState.CharacterRecord(c);
        if (!r || r->hp != battleHp_[u]) hpWrittenBack = false;
        const auto before = hpBefore.find(c);
        if (before != hpBefore.end() && battleHp_[u] < before->second) sideHurt[u / 3] = true;
    }
    EXPECT_TRUE(sideHurt[0]) << "the squad lost hit points in the battle";
    EXPECT_TRUE(sideHurt[1]) << "the fort's squad lost hit points in the battle";
    // Until the enemy's squad is beaten the squad attacks again; what it healed in its fort
    // since does not outlast a second battle.
    for (int attack = 0; attack < 8; ++attack) {
        if (!PlayMapToPlayerTurn("the map after the battle")) return false;
        if (Map()->CurrentMode() == MAP_MODE_RESULT) break;
        // The fort's squad is followed where it went after a lost battle.
        std::int16_t target = EnemyFortNode;
        for (std::int16_t sq = FirstEnemySquad; sq < FirstEnemySquad + 6; ++sq)
            if (gameState.SquadDefinition(sq) == FortSquadDefinition && gameState.SquadNode(sq) > 0)
                target = gameState.SquadNode(sq);
        if (!OrderSquadToward(0, target)) return false;
        if (Map()->CurrentMode() == MAP_MODE_RESULT) break;
        if (gameState.SquadNode(0) == target) continue;
        if (!StartBattleFromSetup() || !PlayBattle("another battle at the enemy's fort") ||
            !ReachScene("the map after the battle", SceneStrategyMap))
            return false;
    }
    return PlayStageResult();
}

bool DemoCampaign::PlayStageResult() {
    if (!StepUntil("the stage's result", [] {
            const StrategyMap* map = Map();
            return map && map->CurrentMode() == MAP_MODE_RESULT;
        }))
        return false;
    // The result holds its statistics, then its rewards, each until a click.
    for (int n = 0; n < 3000; ++n) {
        const StrategyMap* map = Map();
        if (gameState.PendingScene() != -1 || !map) break;
        if (map->CurrentMode() == MAP_MODE_RESULT && n % 40 == 39)
            Click(320, 240);
        else
            game_->Step();
    }
    EXPECT_LT(gameState.EnemySquadAtNode(EnemyFortNode), 0) << "the beaten squad left the map";
    return StepUntil("the map after the stage's result", [] {
        const StrategyMap* map = Map();
        return gameState.PendingScene() != -1 || !map || map->CurrentMode() != MAP_MODE_RESULT;
    });
}

bool DemoCampaign::StageClearedToTheStory(std::int16_t script) {
    // Where the map goes on after its result, the player ends the turn and the cleared stage
    // hands over at the next look at the rules.
    for (int turn = 0;
         turn < 3 && gameState.CurrentScene() == SceneStrategyMap && gameState.PendingScene() == -1;
         ++turn) {
        if (!PlayMapToPlayerTurn("the map after the result")) return false;
        if (gameState.PendingScene() == -1 && PlayerTurnWaits() && !EndPlayerPhase()) return false;
        StepUntil("the map's rules after the result",
                  [] { return gameState.PendingScene() != -1 || PlayerTurnWaits(); });
    }
    if (!ReachScene("the story after the stage", SceneAdv)) return false;
    EXPECT_EQ(gameState.AdvScript(), script);
    return true;
}

bool DemoCampaign::PlayBridgeToStage2() {
    if (!PlayStory("the story after stage 1", [](std::int16_t) { return 0; }) ||
        !PlayBattle("the event battle at the bridge"))
        return false;
    if (!ReachScene("the story after the bridge", SceneAdv)) return false;
    EXPECT_EQ(gameState.AdvScript(), CrossingScript);
    if (!PlayStory("the crossing to stage 2", [](std::int16_t) { return 0; }) ||
        !ReachScene("the map of stage 2", SceneStrategyMap) ||
        !PlayMapToPlayerTurn("stage 2's opening"))
        return false;
    EXPECT_EQ(gameState.StageNumber(), Stage2Number) << "the story set the second stage";
    EXPECT_EQ(gameState.SquadNode(0), BridgeEndNode) << "the army crossed the bridge";
    EXPECT_NE(gameState.MapScriptRead(Stage2OpeningScript), 0) << "stage 2's opening played";
    // Stage 1's enemy has left the map; the captain and his guard have come onto it.
    std::vector<std::int16_t> definitions;
    for (std::int16_t sq = FirstEnemySquad; sq < MapSquad::Count; ++sq)
        if (gameState.SquadExists(sq) && gameState.SquadNode(sq) > 0)
            definitions.push_back(gameState.SquadDefinition(sq));
    std::sort(definitions.begin(), definitions.end());
    std::vector<std::int16_t> expected;
    for (const devkit::DemoEnemySquad& e : devkit::DemoStage2EnemySquads())
        expected.push_back(static_cast<std::int16_t>(e.definition));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(definitions, expected) << "the enemy squads on the map of stage 2";
    return true;
}

bool DemoCampaign::PlayStage2() {
    const devkit::DemoEnemySquad& captain = devkit::DemoStage2EnemySquads()[0];
    const std::int16_t camp = static_cast<std::int16_t>(captain.node);
    // Each turn the squad marches one road on toward the camp; a walk onto the guard or the
    // captain, or the guard's strike at the squad beside it, sets up a battle, which the map's
    // turn plays out before the next order.
    for (int order = 0; order < 16; ++order) {
        if (!PlayMapToPlayerTurn("stage 2's turn", 12000)) return false;
        if (Map()->CurrentMode() == MAP_MODE_RESULT) break;
        if (!OrderSquadToward(0, camp)) return false;
    }
    if (Map()->CurrentMode() != MAP_MODE_RESULT) {
        ADD_FAILURE() << "stage 2 did not end in its result: " << Where();
        return false;
    }
    const std::int16_t captainSquad =
        gameState.FindEnemySquad(static_cast<std::int16_t>(captain.definition));
    EXPECT_TRUE(captainSquad < 0 || gameState.SquadExists(captainSquad) == 0)
        << "the captain's squad is wiped out";
    EXPECT_EQ(gameState.SquadNode(0), camp) << "the squad took the captain's camp";
    EXPECT_GE(gameState.StageEnemySquadsDefeated(), 1) << "the result counts the beaten squads";
    EXPECT_GT(gameState.StageTurns(), 1) << "the march took more than a turn";
    // The result ranks the stage's turns by stage 2's own record and grants its rewards.
    StageRankEntry entry;
    const std::int16_t rank = Map()->ResultRank(entry);
    if (rank < 0 || rank > 4) {
        ADD_FAILURE() << "no rank for stage 2's result: " << rank;
        return false;
    }
    const devkit::DemoStageRanks& ranks = devkit::DemoStage2Ranks();
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(entry.values[v], ranks.ranks[rank][v]) << "rank " << rank << ", value " << v;
    const std::int32_t mana = gameState.Mana();
    if (!PlayStageResult()) return false;
    const std::int32_t bonus = ranks.ranks[rank][1];
    EXPECT_EQ(gameState.Mana(), mana + (bonus < 0 ? 0 : bonus)) << "the rank's mana bonus";
    // The result sends what is left of the enemy away before the stage hands over.
    return StepUntil("the enemy's leave after the result", [] {
        for (std::int16_t sq = FirstEnemySquad; sq < MapSquad::Count; ++sq)
            if (gameState.SquadExists(sq)) return false;
        return true;
    });
}

bool DemoCampaign::PlayToTheEnding() {
    if (!PlayStory("the story after stage 2", [](std::int16_t) { return 0; }) ||
        !ReachScene("the ending", SceneEnding))
        return false;
    EXPECT_EQ(gameState.EndingNumber(), LastScript) << "the ending hands over to the last story";
    EXPECT_NE(gameState.EventPictureSeen(SunrisePicture), 0);
    // The ending's timeline runs on the clock: steps a tenth of a second apart.
    for (int n = 0; n < 6000 && gameState.PendingScene() == -1; ++n) game_->Step(100);
    if (!ReachScene("the last story after the ending", SceneAdv)) return false;
    EXPECT_EQ(gameState.AdvScript(), LastScript);
    if (!PlayStory("the last story", [](std::int16_t) { return 0; })) return false;
    return ReachScene("the title after the ending", SceneTitle);
}

bool DemoCampaign::ChooseSaveRow(SaveLoadScreen& screen, int row) {
    if (!StepUntil(
            "the save / load screen's list",
            [&screen] {
                return screen.State() == SaveLoadScreen::StateList && screen.IsActive() != 0;
            },
            600))
        return false;
    game_->Steps(20);
    float x = 0, y = 0;
    panelManager.GetImageScreenPosition(screen.PanelId(), screen.RowHitImage(row), x, y);
    game_->SetPointer(static_cast<int>(x) + 100, static_cast<int>(y) + 10);
    game_->Steps(10);  // the highlight arrives at the row
    game_->Click(static_cast<int>(x) + 100, static_cast<int>(y) + 10);
    game_->Steps(2);
    if (screen.State() == SaveLoadScreen::StateConfirming && !AnswerConfirm(true)) return false;
    return true;
}

bool DemoCampaign::SaveAtTheMap(int slot) {
    if (!PlayMapToPlayerTurn("the map before the save") || !OpenMainMenu() ||
        !ChooseMenuItem(MapCommandMenu::MenuMain, MainMenuSystem) ||
        !ChooseMenuItem(MapCommandMenu::MenuSystem, SystemMenuSave))
        return false;
    SaveLoadScreen* screen = Map()->SaveScreen();
    if (!screen || !ChooseSaveRow(*screen, slot)) return false;
    if (!StepUntil(
            "the save written",
            [screen, slot] {
                return screen->State() == SaveLoadScreen::StateList &&
                       screen->Header(slot).chapterNumber != 0;
            },
            600))
        return false;
    // After the save the pointer is sent onto the back button, whose click leaves the screen
    // for the map's turn.
    game_->SetPointer(SaveScreenBackX, SaveScreenBackY);
    if (!StepUntil(
            "the save screen at rest", [screen] { return screen->HighlightMoving() == 0; }, 300))
        return false;
    Click(SaveScreenBackX, SaveScreenBackY);
    return StepUntil(
               "the map after the save",
               [] {
                   const MapCommandMenu* menu = CommandMenu();
                   return menu && menu->State() == MenuState::Closed;
               },
               600) &&
           PlayMapToPlayerTurn("the map after the save");
}

bool DemoCampaign::MapToTitle() {
    if (!OpenMainMenu() || !ChooseMenuItem(MapCommandMenu::MenuMain, MainMenuSystem) ||
        !ChooseMenuItem(MapCommandMenu::MenuSystem, SystemMenuTitle) || !AnswerConfirm(true))
        return false;
    return ReachScene("the title from the map", SceneTitle) &&
           StepUntil("the title taking input", [] {
               const TitleMenu* t = FindTask<TitleMenu>(TitleMenuTaskProc);
               return t && t->Frame() > TitleMenu::LiveFrame;
           });
}

bool DemoCampaign::LoadFromTheTitle(int slot) {
    Click(TitleEntryX, LoadY);
    if (!ReachScene("the title's load screen", SceneTitleLoad)) return false;
    TitleLoadScreen* load = FindTask<TitleLoadScreen>(TitleLoadScreenTaskProc);
    if (!load || !load->SaveScreen() || !ChooseSaveRow(*load->SaveScreen(), slot)) return false;
    return ReachScene("the map of the loaded game", SceneStrategyMap) &&
           PlayMapToPlayerTurn("the loaded map");
}

bool DemoCampaign::VisitTheExtras() {
    struct Visit {
        int y;
        std::int16_t scene;
        const char* name;
    } visits[] = {{GalleryY, SceneGallery, "the gallery"},
                  {SceneReplayY, SceneReplay, "the scene replay"},
                  {MusicRoomY, SceneMusicRoom, "the music room"}};
    for (const Visit& v : visits) {
        if (!StepUntil("the title taking input", [] {
                const TitleMenu* t = FindTask<TitleMenu>(TitleMenuTaskProc);
                return t && t->Frame() > TitleMenu::LiveFrame;
            }))
            return false;
        Click(ExtraX, ExtraY);
        game_->Steps(34);  // the extra menu opens
        Click(ExtraEntryX, v.y);
        if (!ReachScene(v.name, v.scene)) return false;
        game_->Steps(120);
        if (v.scene == SceneGallery) {
            const GalleryScreen* g = FindTask<GalleryScreen>(GalleryScreenTaskProc);
            int unlocked = 0;
            for (const auto& set : g->Pages().sets)
                for (const GalleryThumbnail& t : set) unlocked += t.Used() && t.Unlocked() ? 1 : 0;
            EXPECT_GE(unlocked, 1) << "the event picture seen in the story is in the gallery";
        } else if (v.scene == SceneReplay) {
            EXPECT_GE(SceneReplayScreen::ReadVariants(ReplayStageCleared), 1);
            EXPECT_GE(SceneReplayScreen::ReadVariants(ReplayAfterBridge), 1);
        } else if (v.scene == SceneMusicRoom && !PlayInTheMusicRoom()) {
            return false;
        }
        Click(320, 240, MouseRight);
        if (!ReachScene("the title after an extra screen", SceneTitle)) return false;
    }
    return true;
}

bool DemoCampaign::OrderAFacility(std::int16_t base, std::int16_t kind) {
    if (!PlayMapToPlayerTurn("the turn for a build order") || !OpenMainMenu() ||
        !ChooseMenuItem(MapCommandMenu::MenuMain, MainMenuFacilities) ||
        !ChooseMenuItem(MapCommandMenu::MenuFacilities, FacilitiesMenuBuild))
        return false;
    MapCommandMenu* menu = CommandMenu();
    if (!PickListRow("the bases to build in", MenuState::Bases, base) ||
        !PickListRow("the build crews", MenuState::BuildCrews, -1) ||
        !PickListRow("the facility kinds", MenuState::FacilityKinds, kind) ||
        !StepUntil(
            "the level chooser", [menu] { return menu->State() == MenuState::LevelPanel; }, 120))
        return false;
    game_->Steps(2);
    float x = 0, y = 0, w = 0, h = 0;
    panelManager.GetImageScreenPosition(menu->Screens().level.Panel(),
                                        menu->Screens().level.DecideButton(), x, y);
    panelManager.GetImageSize(menu->Screens().level.Panel(), menu->Screens().level.DecideButton(),
                              w, h);
    Click(static_cast<int>(x + w / 2), static_cast<int>(y + h / 2));
    if (!AnswerConfirm(true) || !StepUntil(
                                    "the menu closed after the order",
                                    [menu] { return menu->State() == MenuState::Closed; }, 300))
        return false;
    return gameState.BaseHasOrder(base) != 0;
}

bool DemoCampaign::PickListRow(const char* stage, MenuState state, std::int16_t id) {
    MapCommandMenu* menu = CommandMenu();
    if (!menu || !StepUntil(
                     stage, [menu, state] { return menu->State() == state; }, 120))
        return false;
    game_->Steps(2);
    // The list is filled when its state is entered.
    const auto ids = menu->ListIds(state);
    const int count = static_cast<int>(ids.size());
    int row = -1;
    for (int i = 0; i < count && row < 0; ++i)
        if (id < 0 || ids[i] == id) row = i - menu->Context().list.Top();
    if (row < 0) {
        ADD_FAILURE() << "no row for " << id << " at \"" << stage << "\": " << Where();
        return false;
    }
    Click(ListRowX, ListFirstRowY + ScrollList::RowStep * row);
    return true;
}

bool DemoCampaign::OrderATraining(std::int16_t character) {
    if (!PlayMapToPlayerTurn("the turn for a training") || !OpenMainMenu() ||
        !ChooseMenuItem(MapCommandMenu::MenuMain, MainMenuUnits) ||
        !ChooseMenuItem(MapCommandMenu::MenuUnits, UnitsMenuTraining))
        return false;
    MapCommandMenu* menu = CommandMenu();
    // The unit list holds characters by their list index, the course list courses from 0.
    if (!PickListRow("the units to train", MenuState::UnitList,
                     static_cast<std::int16_t>(character - 1)) ||
        !PickListRow("the training courses", MenuState::TrainingCourses, -1) ||
        !AnswerConfirm(true) ||
        !StepUntil(
            "the menu closed after the training",
            [menu] { return menu->State() == MenuState::Closed; }, 300))
        return false;
    return gameState.IsInTraining(character) != 0;
}

bool DemoCampaign::PlayInTheMusicRoom() {
    const MusicRoom* room = FindTask<MusicRoom>(MusicRoomTaskProc);
    if (!room || !StepUntil(
                     "the music room's player", [room] { return room->OpeningResult() != 0; }, 300))
        return false;
    // A track picked from the list: the room's player plays it as the music.
    sound_.Take();
    Click(MusicRowX, MusicFirstRowY + MusicRowStep * MusicEntry);
    game_->Steps(40);
    const std::int16_t track = MusicRoom::MusicTrackTable[MusicEntry];
    EXPECT_EQ(room->SelectedIndex(), MusicEntry);
    EXPECT_EQ(room->Playing(), 1u);
    EXPECT_EQ(room->PlayerAnimation(), MusicRoom::PlayerPlaying);
    EXPECT_EQ(gameState.CurrentBgmTrack(), track) << "the picked track is the music";
    const soundtest::Calls calls = sound_.Take();
    const std::string opened = "OpenBgm " + std::to_string(track) + " ";
    EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                           [&opened](const std::string& c) { return c.rfind(opened, 0) == 0; }),
              calls.end())
        << "the track's stream is opened";
    // Its stop button stops it.
    Click(MusicStopX, MusicStopY);
    game_->Steps(2);
    EXPECT_EQ(room->Playing(), 0u);
    EXPECT_EQ(gameState.CurrentBgmTrack(), -1) << "no music after the stop";
    const soundtest::Calls stopped = sound_.Take();
    EXPECT_NE(std::find_if(stopped.begin(), stopped.end(),
                           [](const std::string& c) { return c.rfind("StopBgm ", 0) == 0; }),
              stopped.end())
        << "the stream is stopped";
    return room->Playing() == 0;
}
