/*
 * Links story scripts to the strategy game through handlers of one common shape, each given the
 * interpreter and its operands. Most effects land in the shared game object and so outlast the
 * story scene. Battle handlers also name the battle as the scene that follows, which takes effect
 * once the script ends. An event battle set up by hand needs its units filled in before it is
 * started.
 */
#pragma once
#include <cstdint>

class AdvInterpreter;

// The ADV opcodes by which a story script changes the strategy game: battles, squads,
// characters, bases, resources, the chapter and the switches the strategy screens read. They
// call the game object; the battle opcodes also set the scene's next scene.
void AdvOpEventBattle(AdvInterpreter& s, const std::int16_t* op);
// The last answered choice picks the operand: row 3 takes op[2]. A row outside 1 to 4 leaves the
// stage as it was.
void AdvOpSetStageByChoice(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetStage(AdvInterpreter& s, const std::int16_t* op);
void AdvOpHealSquads(AdvInterpreter& s, const std::int16_t* op);
// Writes into event battle record 0, the same record AdvOpStartEventBattle completes and requests.
void AdvOpSetEventUnit(AdvInterpreter& s, const std::int16_t* op);
void AdvOpStartEventBattle(AdvInterpreter& s, const std::int16_t* op);
void AdvOpLockMember(AdvInterpreter& s, const std::int16_t* op);
void AdvOpAssignToSquad(AdvInterpreter& s, const std::int16_t* op);
void AdvOpJoinOrLeave(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSaveLineup(AdvInterpreter& s, const std::int16_t* op);
void AdvOpRestoreLineup(AdvInterpreter& s, const std::int16_t* op);
void AdvOpRemoveGuests(AdvInterpreter& s, const std::int16_t* op);
// Reads nine operands, op[0] to op[8]. If no enemy squad can be created, it returns before
// changing any squad's node or the battle request.
void AdvOpMapBattle(AdvInterpreter& s, const std::int16_t* op);
// A squad operand of -1 applies the value to squads 0 to 5.
void AdvOpSetSquadActed(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetChapter(AdvInterpreter& s, const std::int16_t* op);
void AdvOpUnlockBuildCrew(AdvInterpreter& s, const std::int16_t* op);
void AdvOpUnlockTraining(AdvInterpreter& s, const std::int16_t* op);
void AdvOpLockSquad(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetSquadNode(AdvInterpreter& s, const std::int16_t* op);
void AdvOpCentreMapOnNode(AdvInterpreter& s, const std::int16_t* op);
void AdvOpRemoveFromSquad(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetBaseOwner(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetOwnerFlag(AdvInterpreter& s, const std::int16_t* op);
// Since the low word is signed, 100,000 is written as low -31,072 and high 2: 131,072 - 31,072.
void AdvOpAddManaReserve(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSwitchForm3(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSwitchForm6(AdvInterpreter& s, const std::int16_t* op);
void AdvOpHandOverCharacters(AdvInterpreter& s, const std::int16_t* op);
void AdvOpMapBackdropOff(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetFormationSwitchA(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetFormationSwitchB(AdvInterpreter& s, const std::int16_t* op);
void AdvOpAddFacility(AdvInterpreter& s, const std::int16_t* op);
void AdvOpRemoveFacility(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetCommandMenuLimit(AdvInterpreter& s, const std::int16_t* op);
