#pragma once
#include <cstdint>

#include "battle/BattleUnits.h"

class BattleRules;
class GameState;

// What a fought battle leaves behind: computed once from the rules when the battle ends, then
// applied to the game in one place (records written back, fallen units taken off, the reward,
// the hand-over words the map reads, the forced battle's next pair, the next scene).
struct BattleOutcome {
    // A battle of the story's records hands over to the record's next script; any other battle
    // is one between two squads.
    bool recordBattle = false;
    std::int16_t eventBattleNumber = -1;
    // A squad battle the story started goes back to the story when nothing overrides it.
    bool startedAsEvent = false;

    // The units as the battle left them: character (0 an empty slot), hit points, fallen.
    std::int16_t characters[battle::UnitCount] = {};
    std::int32_t hp[battle::UnitCount] = {};
    bool down[battle::UnitCount] = {};
    bool bossSide[2] = {};
    // False when the debug victory key ended the battle: the army's records stay as they came.
    bool armyWritten = true;

    bool enemyWiped = false;
    bool playerWiped = false;
    // The beaten enemy squad's worth, paid once; 0 unless a squad battle wiped the enemy out.
    std::int32_t manaReward = 0;

    // The outcome of the battle the rules computed, on the game's current request.
    static BattleOutcome Of(const BattleRules& rules, GameState& game, bool victoryKey,
                            bool startedAsEvent);
    void Apply(GameState& game) const;

  private:
    void ApplyEventBattle(GameState& game) const;
    void ApplySquadBattle(GameState& game) const;
    void WriteBackSide(GameState& game, std::int16_t side) const;
    void AddVictoryBond(GameState& game) const;
};
