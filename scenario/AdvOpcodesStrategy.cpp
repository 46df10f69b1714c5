// The ADV opcodes that prepare battles and change squads, characters, bases and resources.
#include "scenario/AdvOpcodesStrategy.h"

#include "engine/SceneId.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"
#include "scenario/AdvInterpreter.h"
#include "scenario/AdvScene.h"

namespace {

// The player's squads, which the all-squad forms of the hooks walk.
constexpr std::int16_t PlayerSquads = 6;
constexpr std::int16_t AllSquads = -1;
// The event battle the script sets up by hand.
constexpr std::int16_t ScriptedEventBattle = 0;
// Battle series state: the battle set-up has taken the request up.
constexpr std::int16_t SeriesTakenUp = 2;

// The battle follows the story scene once its script ends.
void HandOverToBattle(AdvInterpreter& s) {
    if (AdvScene* scene = AdvScene::Of(s)) scene->SetNextScene(SceneBattle);
}

void CentreMapOn(std::int16_t node) {
    std::int32_t position[2] = {};
    gameState.MapNodePosition(node, position);
    gameState.SetMapViewPosition(static_cast<std::int16_t>(position[0]),
                                 static_cast<std::int16_t>(position[1]));
}

}  // namespace

void AdvOpEventBattle(AdvInterpreter& s, const std::int16_t* op) {
    gameState.MarkEventBattle();
    gameState.SetEventBattleNumber(op[0]);
    HandOverToBattle(s);
}

void AdvOpSetStageByChoice(AdvInterpreter& s, const std::int16_t* op) {
    // Before any choice was answered there is no row to take a stage from.
    const std::int16_t row = s.ChoiceRow();
    if (row < 1 || row > 4) return;
    gameState.SetStageNumber(op[row - 1]);
}

void AdvOpSetStage(AdvInterpreter&, const std::int16_t* op) {
    gameState.SetStageNumber(op[0]);
}

void AdvOpHealSquads(AdvInterpreter&, const std::int16_t*) {
    for (std::int16_t n = 0; n < PlayerSquads; ++n)
        if (gameState.SquadExists(n)) gameState.HealSquad(n);
}

void AdvOpSetEventUnit(AdvInterpreter&, const std::int16_t* op) {
    EventBattleRecord* record = gameState.GetEventBattleRecord(ScriptedEventBattle);
    if (record == nullptr) return;
    if (op[0] < 0 || op[0] >= EventBattleUnitCount) {
        DebugTrace("SET_EVENT_UNIT: unit %d is not one of the six\n", op[0]);
        return;
    }
    // The operands do not follow the unit's word order: w4 is the attack skill, w5 the second
    // value. The first word of the unit is not the script's.
    EventBattleUnit& unit = record->units[op[0]];
    unit.character = op[1];
    unit.hp = op[2];
    unit.values[0] = op[3];
    unit.attackSkill = op[4];
    unit.values[1] = op[5];
    unit.flags = op[6];
    unit.word7 = op[7];
}

void AdvOpStartEventBattle(AdvInterpreter& s, const std::int16_t* op) {
    EventBattleRecord* record = gameState.GetEventBattleRecord(ScriptedEventBattle);
    if (record != nullptr) {
        record->bgm = op[0];
        record->stage = op[2];
        record->nextScript = op[3];
    }
    gameState.MarkEventBattle();
    gameState.SetEventBattleNumber(ScriptedEventBattle);
    HandOverToBattle(s);
}

void AdvOpLockMember(AdvInterpreter&, const std::int16_t* op) {
    gameState.SetMemberLocked(gameState.CharacterSquad(op[0]), gameState.CharacterSquadSlot(op[0]),
                              op[1]);
}

void AdvOpAssignToSquad(AdvInterpreter&, const std::int16_t* op) {
    gameState.AssignToSquad(op[0], op[1], op[2]);
}

void AdvOpJoinOrLeave(AdvInterpreter&, const std::int16_t* op) {
    if (op[1] != 0)
        gameState.AddCharacterToSquad(op[0], -1);  // the first squad with room
    else
        gameState.LeaveArmy(op[0]);
}

void AdvOpSaveLineup(AdvInterpreter&, const std::int16_t*) {
    gameState.SaveSquadLineup();
}
void AdvOpRestoreLineup(AdvInterpreter&, const std::int16_t*) {
    gameState.RestoreSquadLineup();
}
void AdvOpRemoveGuests(AdvInterpreter&, const std::int16_t*) {
    gameState.RemoveGuestMembers();
}

void AdvOpMapBattle(AdvInterpreter& s, const std::int16_t* op) {
    const std::int16_t playerSquad = op[0], definition = op[1], playerNode = op[2];
    const std::int16_t enemyNode = op[3], enemyAttacks = op[4], eventMode = op[5];
    const std::int16_t script = op[6], leaveMode = op[7], requestWord = op[8];

    const std::int16_t enemy = gameState.CreateEnemySquad(definition);
    // With the squad table full there is no enemy to fight; the game object has reported it.
    if (enemy < 0) return;
    gameState.SetSquadDeployed(enemy, 1);
    gameState.SetSquadNode(enemy, enemyNode);
    gameState.SetSquadNode(playerSquad, playerNode);
    gameState.SetBattleRequest(enemy, playerSquad, enemyAttacks);
    if (gameState.SquadFightsOn(enemy)) {
        gameState.SetForcedBattle(1);
        gameState.SetBattleSeriesState(SeriesTakenUp);
    }
    CentreMapOn(enemyAttacks != 0 ? playerNode : enemyNode);
    if (eventMode == 0) {
        gameState.MarkEventBattle();
        gameState.SetEventBattleNumber(-1);
        gameState.SetAdvScript(script);
    }
    if (leaveMode == 1)
        HandOverToBattle(s);
    else
        gameState.SetResumeBattleSetup(1);  // the map opens with the battle set-up
    if (requestWord != -1) gameState.GetBattleRequest()->stage = requestWord;
    if (playerNode == 0) gameState.SetMapBackdropOff(1);
}

void AdvOpSetSquadActed(AdvInterpreter&, const std::int16_t* op) {
    if (op[0] != AllSquads) {
        gameState.SetSquadActed(op[0], op[1]);
        return;
    }
    for (std::int16_t n = 0; n < PlayerSquads; ++n) gameState.SetSquadActed(n, op[1]);
}

void AdvOpSetChapter(AdvInterpreter&, const std::int16_t* op) {
    gameState.SetChapter(op[0]);
}
void AdvOpUnlockBuildCrew(AdvInterpreter&, const std::int16_t* op) {
    gameState.UnlockBuildCrew(op[0]);
}
void AdvOpUnlockTraining(AdvInterpreter&, const std::int16_t* op) {
    gameState.UnlockTrainingCourse(op[0]);
}
void AdvOpLockSquad(AdvInterpreter&, const std::int16_t* op) {
    gameState.SetSquadLocked(op[0], op[1]);
}

void AdvOpSetSquadNode(AdvInterpreter&, const std::int16_t* op) {
    if (op[0] != AllSquads) {
        if (gameState.SquadExists(op[0])) gameState.SetSquadNode(op[0], op[1]);
        return;
    }
    for (std::int16_t n = 0; n < PlayerSquads; ++n)
        if (gameState.SquadExists(n)) gameState.SetSquadNode(n, op[1]);
}

void AdvOpCentreMapOnNode(AdvInterpreter&, const std::int16_t* op) {
    CentreMapOn(op[0]);
}
void AdvOpRemoveFromSquad(AdvInterpreter&, const std::int16_t* op) {
    gameState.RemoveFromSquad(op[0]);
}
void AdvOpSetBaseOwner(AdvInterpreter&, const std::int16_t* op) {
    gameState.SetBaseOwner(op[0], op[1]);
}
void AdvOpSetOwnerFlag(AdvInterpreter&, const std::int16_t* op) {
    gameState.SetOwnerFlag(op[0], op[1]);
}

void AdvOpAddManaReserve(AdvInterpreter&, const std::int16_t* op) {
    // A 32-bit amount in two words: the low word signed, the high word counted in 65,536s.
    gameState.AddManaReserve(static_cast<std::int32_t>(op[0]) +
                             static_cast<std::int32_t>(op[1]) * 65536);
}

void AdvOpSwitchForm3(AdvInterpreter&, const std::int16_t* op) {
    gameState.SwitchCharacter3Form(op[0]);
}
void AdvOpSwitchForm6(AdvInterpreter&, const std::int16_t* op) {
    gameState.SwitchCharacter6Form(op[0]);
}
void AdvOpHandOverCharacters(AdvInterpreter&, const std::int16_t*) {
    gameState.HandOverCharacters();
}
void AdvOpMapBackdropOff(AdvInterpreter&, const std::int16_t* op) {
    gameState.SetMapBackdropOff(op[0]);
}
void AdvOpSetFormationSwitchA(AdvInterpreter&, const std::int16_t* op) {
    gameState.SetFormationSwitchA(op[0]);
}
void AdvOpSetFormationSwitchB(AdvInterpreter&, const std::int16_t* op) {
    gameState.SetFormationSwitchB(op[0]);
}
void AdvOpAddFacility(AdvInterpreter&, const std::int16_t* op) {
    gameState.AddFacility(op[0], op[1], op[2]);
}
void AdvOpRemoveFacility(AdvInterpreter&, const std::int16_t* op) {
    gameState.RemoveFacility(op[0], op[1], 0);  // the cost goes to the mana reserve
}
void AdvOpSetCommandMenuLimit(AdvInterpreter&, const std::int16_t* op) {
    gameState.SetCommandMenuLimit(op[0]);
}
