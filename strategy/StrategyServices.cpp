#include "strategy/StrategyServices.h"

#include "game/GameState.h"

namespace {

// The player's first squad: its members by slot and the node it starts on.
constexpr std::int16_t StartingSquad = 0;
constexpr std::int16_t StartingMembers[3] = {3, 7, 5};
constexpr std::int16_t StartingNode = 9;

}  // namespace

void SetStartingSquad() {
    for (std::int16_t slot = 0; slot < 3; ++slot) {
        gameState.AssignToSquad(StartingSquad, slot, StartingMembers[slot]);
    }
    gameState.SetSquadNode(StartingSquad, StartingNode);
    gameState.SetSquadDeployed(StartingSquad, 1);  // on the map and able to act
}
