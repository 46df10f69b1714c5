#pragma once

#include "engine/TaskScheduler.h"
#include "game/GameState.h"
#include "strategy/MapSquad.h"
#include "strategy/StrategyMap.h"

// A fresh map task as the scene start makes it (the task tree emptied first), initialised;
// none when no task could be made.
inline StrategyMap* NewMapTask() {
    taskScheduler.RemoveAll();
    const std::int16_t id = taskScheduler.CreateTask<StrategyMap>(StrategyMapTaskProc);
    if (id < 0) return nullptr;
    auto* map = taskScheduler.Data<StrategyMap>(id);
    map->Init();
    return map;
}

// The game data a map test plays on, back as a new game leaves it: no squads, bases, events,
// flags, battle or pending hand-over, the player's side to move.
inline void ResetMapPlay() {
    gameState.ResetSquads();
    gameState.Bases() = BaseTable{};
    gameState.ClearEventQueue();
    gameState.ClearFlags();
    gameState.ClearBattleRequest();
    gameState.SetResumeBattleSetup(0);
    gameState.SetBattlePending(0);
    gameState.SetForcedBattle(0);
    gameState.SetCurrentSide(0);
    gameState.ClearPhaseStart();
    gameState.SetRosterChanged(0);
    gameState.SetActiveSquad(-1);
}

// A squad in the game's data as a saved game hands it to the next map start: one member in
// play (character 10 + squad for the player's squads, which join the army, 100 + squad for the
// enemy's), on the node, shown or hidden. The map's start takes it in with its marker.
inline void PutGameSquad(std::int16_t squad, std::int16_t node, std::int16_t deployed = 1) {
    const bool player = squad < MapSquad::PlayerCount;
    const auto member = static_cast<std::int16_t>(player ? 10 + squad : 100 + squad);
    if (player)
        gameState.JoinArmy(member);
    else
        gameState.SetCharacterInPlay(member, member);
    Squad& s = gameState.Squads().squads[squad];
    s.members[0] = member;
    s.exists = 1;
    s.node = node;
    s.deployed = deployed;
}
