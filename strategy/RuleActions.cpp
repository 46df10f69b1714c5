// The actions an event rule can run: kind n is entry n of the table. An action changes game
// data at once or inserts map modes, which run after the evaluation in the order inserted.
#include <cstdint>

#include "engine/SceneId.h"
#include "game/GameState.h"
#include "game/ScreenEntry.h"
#include "scenario/ScenarioNumbers.h"
#include "strategy/EventRules.h"
#include "strategy/MapMode.h"
#include "strategy/MapNumbers.h"
#include "strategy/MapRuleHost.h"
#include "strategy/MapRules.h"

namespace {

using Action = void (*)(MapRules&, MapRuleHost&, std::int32_t, std::int32_t);

// Extra table t is switched by the operand t + 59.
constexpr std::int32_t TableSwitchBase = 59;

// Rule operands are 32 bits wide and most of the game data takes 16. The low half is kept, so -1
// stays -1, while 70000 would become 4464.
std::int16_t I16(std::int32_t v) {
    return static_cast<std::int16_t>(v);
}

// Rules name an enemy by its definition, while the squad setters want the squad's number on the
// map. The setters below that look a squad up here do nothing when it returns -1.
std::int16_t EnemySquadOf(std::int32_t d) {
    return gameState.FindEnemySquad(I16(d));
}

// Every existing enemy squad leaves the map, one leave mode each, in squad order.
void AllEnemiesLeave(MapRuleHost& map) {
    for (std::int16_t n = FirstEnemySquad; n < MapSquad::Count; ++n)
        if (gameState.SquadExists(n))
            map.InsertEvent(MAP_MODE_SQUAD_LEAVES, -1, gameState.SquadDefinition(n));
}

// Stands in for the kinds without an effect, so that the table has no null entry and RunAction can
// call whatever it finds.
void Nothing(MapRules&, MapRuleHost&, std::int32_t, std::int32_t) {}

// Any nonzero b sets the flag and zero clears it. The flag changes during the evaluation, before
// the map modes inserted by it have run.
void SetFlag(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    if (b != 0)
        gameState.SetFlag(a);
    else
        gameState.ClearFlag(a);
}

// a is the enemy's definition and b the node it enters at. The closing 0 is what tells this entry
// from EnemyEntersAndFights, which passes 1 to the same mode.
void EnemyEnters(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t b) {
    map.InsertEvent(MAP_MODE_SQUAD_APPEARS, -1, I16(a), I16(b), 0);
}

// -1 stands for all enemies; any other a is one enemy's definition, as the leave mode expects. The
// squads stay on the map until the inserted modes run.
void SquadsLeave(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t) {
    if (a == -1)
        AllEnemiesLeave(map);
    else
        map.InsertEvent(MAP_MODE_SQUAD_LEAVES, -1, I16(a));
}

void SetBehaviour(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    const std::int16_t squad = EnemySquadOf(a);
    if (squad != -1) gameState.SetSquadBehaviour(squad, I16(b));
}

void UnlockCrew(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t) {
    gameState.UnlockBuildCrew(I16(a));
}
void UnlockCourse(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t) {
    gameState.UnlockTrainingCourse(I16(a));
}
void JoinArmy(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t) {
    gameState.JoinArmy(I16(a));
}
// The amount is passed on in full, not cut to 16 bits as the ids are.
void AddMana(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t) {
    gameState.AddMana(a);
}
void AddReserve(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t) {
    gameState.AddManaReserve(a);
}
// The same call as SetNodeValue with the value fixed at 0, so b plays no part.
void OpenNode(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t) {
    gameState.SetNodeValue(I16(a), 0);
}

void RunScript(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t b) {
    map.InsertEvent(MAP_MODE_RUN_SCRIPT, I16(a), I16(b));
}

// The leave flag is set during the evaluation, while the mode that acts on the clear waits until
// after it. The other actions that set the flag and insert a mode work the same way.
void StageCleared(MapRules& rules, MapRuleHost& map, std::int32_t a, std::int32_t) {
    rules.SetLeaveFlag();
    map.InsertEvent(MAP_MODE_CLEARED, I16(a));
}

// Has two forms. With a = -1, b is the number of an event battle, announced by the banner.
// Otherwise a is a node, and the player and enemy squads standing there fight.
void Battle(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t b) {
    if (a == -1) {
        gameState.MarkEventBattle();
        gameState.SetEventBattleNumber(I16(b));
        map.InsertEvent(MAP_MODE_PHASE_BANNER, BannerBattle);
        return;
    }
    const std::int16_t player = gameState.PlayerSquadAtNode(I16(a));
    const std::int16_t enemy = gameState.EnemySquadAtNode(I16(a));
    // Without both sides on the node there is no battle (and no squad to put back).
    if (player < 0 || enemy < 0) return;
    // The request must be complete before the setup mode runs, and that mode is given no operands.
    // It takes the enemy first, then the player.
    gameState.SetBattleRequest(enemy, player, 1);
    // Only now may the player's squad go back to the previous node: both squads were found by
    // their node, and the request already holds them by number.
    map.SetSquadsNode(player, map.PreviousNode());
    map.InsertEvent(MAP_MODE_BATTLE_SETUP);
}

void SquadFormation(MapRules& rules, MapRuleHost& map, std::int32_t, std::int32_t) {
    rules.SetLeaveFlag();
    map.InsertEvent(MAP_MODE_LEAVE, SceneSquadFormation);
}
void SkillSetup(MapRules& rules, MapRuleHost& map, std::int32_t a, std::int32_t) {
    rules.SetLeaveFlag();
    map.InsertEvent(MAP_MODE_LEAVE, SceneSkillSetup, -1, I16(a), EntrySquadPanel);
}
// Like SkillSetup, this sends a along with the scene to open; the last operand differs, telling
// the scene by which way it was entered.
void CharacterStatus(MapRules& rules, MapRuleHost& map, std::int32_t a, std::int32_t) {
    rules.SetLeaveFlag();
    map.InsertEvent(MAP_MODE_LEAVE, SceneCharacterStatus, -1, I16(a), EntryFromStory);
}

void AddBond(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    gameState.AddCharacterBond(I16(a), I16(b));
}
void AddCondition(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    gameState.AddCharacterCondition(I16(a), I16(b));
}
void LevelUp(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t) {
    const std::int16_t level = gameState.CharacterLevel(I16(a));
    // A negative level means there is none to raise, and adding one would turn -1 into a level of
    // 0.
    if (level < 0) return;
    gameState.SetCharacterLevel(I16(a), static_cast<std::int16_t>(level + 1), 0);
}

void Prompt(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t b) {
    map.QueueChoicePrompt(I16(a), I16(b));
}

// Marks an event battle as the first form of Battle does, but inserts no banner. With a = -1 the
// number is stored as -1 and b names the script instead; for any other a, b is ignored.
void StoryBattle(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    gameState.MarkEventBattle();
    gameState.SetEventBattleNumber(I16(a));
    if (a == -1) gameState.SetAdvScript(I16(b));
}

void PlayerSquadEnters(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t b) {
    // A player squad shares the mode with enemy definitions and is told apart by its sign: squad 0
    // becomes -2 and squad 3 becomes -5. The offset of 2 keeps squad 0 from being passed as 0, and
    // any squad from 0 up from being passed as -1.
    map.InsertEvent(MAP_MODE_SQUAD_APPEARS, -1, I16(-a - 2), I16(b), 0);
}

void PointAtSquad(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t b) {
    // b chooses how a is read: nonzero makes it an enemy's definition to look up, zero makes it
    // the squad's own number.
    const std::int16_t squad = b != 0 ? EnemySquadOf(a) : I16(a);
    // Prepared only, not held: map mode 7 starts it and it goes by itself after 120 frames.
    map.SetSquadPointer(squad, 1, 0);
    map.InsertEvent(MAP_MODE_SQUAD_MARKER);
}

void ShowNode(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t b) {
    // The modes run in the order inserted, so the camera must be stored before it moves and
    // restored only after the highlight. With any b other than 1 the camera is left on the node.
    if (b == 1) map.InsertEvent(MAP_MODE_CAMERA, CameraStore, 0, 1);
    map.InsertEvent(MAP_MODE_CAMERA, CameraFocusNode, I16(a), FarZoom);
    map.InsertEvent(MAP_MODE_HIGHLIGHT_NODE, I16(a));
    if (b == 1) map.InsertEvent(MAP_MODE_CAMERA, CameraRestore, 0, 1);
}

void StartTimer(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t) {
    gameState.StartTimer(I16(a));
}
// a is the squad and b the slot in it. Whoever stands in that slot is locked, whereas
// LockCharacterSlot looks for a given character.
void LockMember(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    gameState.SetMemberLocked(I16(a), I16(b), 1);
}
void UnlockMember(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    gameState.SetMemberLocked(I16(a), I16(b), 0);
}
void SetTarget(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    const std::int16_t squad = EnemySquadOf(a);
    if (squad != -1) gameState.SetSquadTarget(squad, I16(b));
}
void MapMusic(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t) {
    // The piece starts at once and is also set as the map's own; BattleMusic below only sets, and
    // plays nothing.
    gameState.PlayBgm(I16(a), 0, 0);
    gameState.SetMapBgm(I16(a));
}
void Picture(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t) {
    map.InsertEvent(MAP_MODE_PICTURE, I16(a));
}
void GainBase(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t) {
    // A base already owned is left alone, so a rule that runs again does not gain it twice.
    if (!gameState.IsBaseOwned(I16(a))) gameState.GainBase(I16(a), 0);
}
void SetNodeValue(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    gameState.SetNodeValue(I16(a), I16(b));
}
void StageResult(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t) {
    // The result goes in first, so when a is 1 the enemies leave after it has been shown.
    map.InsertEvent(MAP_MODE_RESULT);
    if (a == 1) AllEnemiesLeave(map);
}
void BattleMusic(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    gameState.SetBattleBgm(I16(a), I16(b));
}
void GameOver(MapRules& rules, MapRuleHost& map, std::int32_t, std::int32_t) {
    rules.SetLeaveFlag();
    // The same mode as Picture, with a fixed picture and with the leave flag set first.
    map.InsertEvent(MAP_MODE_PICTURE, GameOverPicture);
}
// The ending hands over to a story script when it ends, and the story's own way to it records
// the clear; a rule does both too. The script is the rule's a when it names one, else the one
// the story named already, else the first script, as a fresh game names it: never none.
void Ending(MapRules& rules, MapRuleHost& map, std::int32_t a, std::int32_t) {
    rules.SetLeaveFlag();
    // Zero does not count as naming a script. With a = 0, a story that named 3 keeps 3, and one
    // that named none (-1) gets 0.
    if (a > 0)
        gameState.SetEndingNumber(I16(a));
    else if (gameState.EndingNumber() < 0)
        gameState.SetEndingNumber(0);
    // The clear is recorded during the evaluation, so it is in the game data before the leave mode
    // hands over to the ending.
    gameState.RecordGameCleared();
    map.InsertEvent(MAP_MODE_LEAVE, SceneEnding);
}
void IgnoredMusic(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t) {
    gameState.IgnoreBgmCommand(a);
}
void SetAltTarget(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    const std::int16_t squad = EnemySquadOf(a);
    if (squad != -1) gameState.SetSquadAltTarget(squad, I16(b));
}
void SetWaitTurns(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    const std::int16_t squad = EnemySquadOf(a);
    if (squad != -1) gameState.SetSquadWaitTurns(squad, I16(b));
}
void BattleAtNode(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t b) {
    // The mode takes its operands the other way round from the rule: b first, then a.
    map.InsertEvent(MAP_MODE_BATTLE_REQUEST, I16(b), I16(a));
}
void BattleSeries(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t) {
    gameState.RequestBattleSeries(I16(a));
    // The series is read back after the request, which must come first. The leading colons are
    // needed because this function's own name hides the type.
    const ::BattleSeries* series = gameState.GetBattleSeries();
    if (series == nullptr || series->listed == 0) return;
    // The count is held to the size of the lists, so that a larger one cannot read past their end.
    // Zero or less brings in no enemy.
    const int count = series->count < SeriesBattleCount ? series->count : SeriesBattleCount;
    for (int i = 0; i < count; ++i)
        map.InsertEvent(MAP_MODE_SQUAD_APPEARS, -1, series->enemyDefinitions[i], series->nodes[i],
                        0);
}
// Changes the number in the game data at once and inserts nothing, whereas SwitchStage leaves the
// change to a map mode.
void SetStage(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t) {
    gameState.SetStageNumber(I16(a));
}
void FocusNode(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t) {
    map.InsertEvent(MAP_MODE_CAMERA, CameraFocusNode, I16(a), FarZoom);
}
void FocusSquad(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t) {
    // Here 0 means the player's side and needs no number, so an enemy definition of 0 cannot be
    // focused by this action.
    if (a != 0)
        map.InsertEvent(MAP_MODE_CAMERA, CameraFocusEnemy, I16(a), FarZoom);
    else
        map.InsertEvent(MAP_MODE_CAMERA, CameraFocusSquad, 0, FarZoom);
}
void MoveSquads(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t b) {
    map.SetSquadsNode(I16(a), I16(b));
}
void Camera(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t) {
    // Store and restore are separate rules, so other camera moves can be placed between them.
    // Values other than 0 and 1 do nothing.
    if (a == 0) map.InsertEvent(MAP_MODE_CAMERA, CameraStore, 0, 1);
    if (a == 1) map.InsertEvent(MAP_MODE_CAMERA, CameraRestore, 0, 1);
}
void SwitchStage(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t) {
    map.InsertEvent(MAP_MODE_SWITCH_STAGE, I16(a));
}
void MoveActiveSquad(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t) {
    const std::int16_t active = gameState.ActiveSquad();
    // No squad has moved yet: -1 here would move every player squad.
    if (active < 0 || active >= MapSquad::Count) return;
    map.SetSquadsNode(active, I16(a));
}
// The squad is placed during the evaluation, not by an inserted mode as in EnemyEnters, so it is
// already there when the modes run.
void HiddenEnemy(MapRules& rules, MapRuleHost& map, std::int32_t a, std::int32_t b) {
    rules.SetLeaveFlag();
    map.PlaceEnemySquad(I16(a), I16(b), 0);
}
void SetCounter(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    gameState.SetSquadCounter(I16(a), I16(b));
}
void RaiseCounter(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    // The sum is made in 32 bits and then cut to 16: 5 raised by 3 is 8, but 32767 raised by 1
    // wraps to -32768.
    gameState.SetSquadCounter(I16(a), I16(gameState.SquadCounter(I16(a)) + b));
}
void LowerCounter(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    // Nothing stops at zero here: 2 lowered by 5 hands -3 to the setter.
    gameState.SetSquadCounter(I16(a), I16(gameState.SquadCounter(I16(a)) - b));
}
void Effect(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t b) {
    map.InsertEvent(MAP_MODE_EFFECT, I16(a), I16(b));
}
void SquadLevel(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    const std::int16_t squad = EnemySquadOf(a);
    if (squad != -1) gameState.SetSquadLevel(squad, I16(b), 0);
}
// Differs from SquadLevel only in the last argument, 1 instead of 0, which tells the setter how to
// take b.
void SquadLevelUp(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    const std::int16_t squad = EnemySquadOf(a);
    if (squad != -1) gameState.SetSquadLevel(squad, I16(b), 1);
}
void SavePrompt(MapRules&, MapRuleHost& map, std::int32_t, std::int32_t) {
    map.InsertEvent(MAP_MODE_SAVE_PROMPT);
}
void BannerSwitch(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t) {
    map.SetBannerSwitch(I16(a));
}
void SquadActed(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t b) {
    map.InsertEvent(MAP_MODE_SQUAD_VALUE, I16(a), I16(b));
}
void TableOn(MapRules& rules, MapRuleHost&, std::int32_t a, std::int32_t) {
    // Operand 60 gives table 1. Operand 59 would give table 0, which is refused below, so a rule
    // cannot switch the main table.
    const std::int32_t t = a - TableSwitchBase;
    if (t < 1 || t >= rules::TableCount) return;
    rules.SwitchTable(static_cast<std::int16_t>(t), true);
    // The switch is made twice, in the running rules and in the game data. Both must change
    // together, here and in TableOff, or the two would disagree about which tables are on.
    gameState.SetRuleTableEnabled(I16(t), 1);
}
void TableOff(MapRules& rules, MapRuleHost&, std::int32_t a, std::int32_t) {
    const std::int32_t t = a - TableSwitchBase;
    if (t < 1 || t >= rules::TableCount) return;
    rules.SwitchTable(static_cast<std::int16_t>(t), false);
    gameState.SetRuleTableEnabled(I16(t), 0);
}
void LockCharacterSlot(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    // The character is found wherever it now serves, so the rule need not know the squad or slot.
    // A negative squad means it is in none, and there is no slot to lock. b is the lock value
    // itself, so one action both locks and unlocks.
    const std::int16_t squad = gameState.CharacterSquad(I16(a));
    if (squad < 0) return;
    gameState.SetMemberLocked(squad, gameState.CharacterSquadSlot(I16(a)), I16(b));
}
void LockSquad(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    gameState.SetSquadLocked(I16(a), I16(b));
}
void SetBaseOwner(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    gameState.SetBaseOwner(I16(a), I16(b));
}
void SetOwnerFlag(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    gameState.SetOwnerFlag(I16(a), I16(b));
}
void EnemyEntersAndFights(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t b) {
    // Same operands as EnemyEnters; the closing 1 asks for the fight on arrival.
    map.InsertEvent(MAP_MODE_SQUAD_APPEARS, -1, I16(a), I16(b), 1);
}
void LoseBase(MapRules&, MapRuleHost&, std::int32_t a, std::int32_t b) {
    gameState.LoseBase(I16(a), I16(b));
}
void RestPrompt(MapRules&, MapRuleHost& map, std::int32_t a, std::int32_t b) {
    // The squad on node a is looked up during the evaluation, so the mode gets the squad that
    // stood there then, even if modes run before it move squads.
    map.InsertEvent(MAP_MODE_REST, gameState.PlayerSquadAtNode(I16(a)), I16(b));
}

// The position is the kind number used by the rules, so an entry must not be moved, removed or
// inserted in the middle. Kinds 4 and 29 share one action. A new kind goes at the end together
// with a larger ActionKinds: too many entries do not compile, but too few would leave null
// pointers that RunAction would call.
constexpr Action Actions[rules::ActionKinds] = {
    Nothing,               // 0
    SetFlag,               // 1
    EnemyEnters,           // 2
    SquadsLeave,           // 3
    SetBehaviour,          // 4
    UnlockCrew,            // 5
    UnlockCourse,          // 6
    JoinArmy,              // 7
    AddMana,               // 8
    AddReserve,            // 9
    OpenNode,              // 10
    RunScript,             // 11
    StageCleared,          // 12
    Battle,                // 13
    SquadFormation,        // 14
    SkillSetup,            // 15
    CharacterStatus,       // 16
    AddBond,               // 17
    AddCondition,          // 18
    LevelUp,               // 19
    Nothing,               // 20
    Prompt,                // 21
    StoryBattle,           // 22
    PlayerSquadEnters,     // 23
    PointAtSquad,          // 24
    ShowNode,              // 25
    StartTimer,            // 26
    LockMember,            // 27
    UnlockMember,          // 28
    SetBehaviour,          // 29
    SetTarget,             // 30
    MapMusic,              // 31
    Picture,               // 32
    GainBase,              // 33
    SetNodeValue,          // 34
    StageResult,           // 35
    Nothing,               // 36
    BattleMusic,           // 37
    GameOver,              // 38
    Ending,                // 39
    IgnoredMusic,          // 40
    SetAltTarget,          // 41
    SetWaitTurns,          // 42
    BattleAtNode,          // 43
    BattleSeries,          // 44
    SetStage,              // 45
    FocusNode,             // 46
    FocusSquad,            // 47
    MoveSquads,            // 48
    Camera,                // 49
    SwitchStage,           // 50
    MoveActiveSquad,       // 51
    HiddenEnemy,           // 52
    SetCounter,            // 53
    RaiseCounter,          // 54
    LowerCounter,          // 55
    Nothing,               // 56
    Effect,                // 57
    SquadLevel,            // 58
    SquadLevelUp,          // 59
    Nothing,               // 60
    SavePrompt,            // 61
    BannerSwitch,          // 62
    SquadActed,            // 63
    TableOn,               // 64
    TableOff,              // 65
    LockCharacterSlot,     // 66
    LockSquad,             // 67
    SetBaseOwner,          // 68
    SetOwnerFlag,          // 69
    EnemyEntersAndFights,  // 70
    LoseBase,              // 71
    RestPrompt,            // 72
};

}  // namespace

void MapRules::RunAction(MapRuleHost& map, std::int32_t kind, std::int32_t a, std::int32_t b) {
    // A kind the table does not hold does nothing.
    if (kind < 0 || kind >= rules::ActionKinds) return;
    // The rules object passes itself along, so that an action can raise its leave flag or switch
    // its tables while the evaluation is still going on.
    Actions[kind](*this, map, a, b);
}
