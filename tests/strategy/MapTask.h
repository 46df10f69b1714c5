#pragma once

#include "engine/TaskScheduler.h"
#include "game/GameState.h"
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
