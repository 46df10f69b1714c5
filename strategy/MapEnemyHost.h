#pragma once
#include <cstdint>

#include "strategy/MapMode.h"
#include "strategy/MapSquad.h"

// What the enemy's phase asks of the strategy map: the turn's frame and its mode requests, the
// squads and the nodes it reads, and the squad displays and the walk it starts. The map hands
// it to the enemy's phase for each call.
class MapEnemyHost {
  public:
    // ---- the turn ----
    virtual std::int32_t ModeFrame() const = 0;
    // The turn's handler runs its first frame again in the next frame.
    virtual void RestartModeFrames() = 0;
    virtual void RequestMode(std::int16_t mode, std::int16_t p1 = -1, std::int16_t p2 = -1,
                             std::int16_t p3 = -1, std::int16_t p4 = -1) = 0;
    virtual void PushEvent(std::int16_t type, std::int16_t p1 = -1, std::int16_t p2 = -1,
                           std::int16_t p3 = -1, std::int16_t p4 = -1) = 0;
    virtual void RunNextEvent() = 0;
    virtual void EndPhase() = 0;

    // ---- squads and nodes ----
    // The map's working copy of a squad; an empty squad for a number outside 0..59.
    virtual const MapSquad& Squad(std::int16_t squad) const = 0;
    // The links of a node up to the first 0; their count.
    virtual std::int16_t NodeLinks(std::int16_t node, std::int16_t out[5]) const = 0;
    virtual std::int16_t EnemySquadAtNode(std::int16_t node) const = 0;
    virtual std::int16_t PlayerSquadAtNode(std::int16_t node) const = 0;
    virtual void MarkSquadActed(std::int16_t squad) = 0;
    virtual void StoreSquads() = 0;
    // A squad has ended a move on a node holding base b (0 none).
    virtual void ReachLocation(std::int16_t base, std::int16_t squad) = 0;

    // ---- displays ----
    virtual void PanCamera(std::int16_t squad, std::int16_t frames, std::int16_t zoom) = 0;
    virtual void SetSquadPointer(std::int16_t squad, std::int16_t startMode, std::int16_t hold) = 0;
    virtual void ReleaseSquadPointer() = 0;

    // ---- the walk (squads of the enemy counted from 0 as the moving squad) ----
    virtual void SetMovingSquad(std::int16_t enemyIndex) = 0;
    virtual std::int16_t MovingSquad() const = 0;
    virtual void SetPendingMove(std::int16_t enemyIndex, std::int16_t node) = 0;
    // The node the pending move goes to.
    virtual std::int16_t MoveTarget() const = 0;
    virtual void ClearPendingMove() = 0;
    virtual bool BeginRoadWalk(std::int16_t squad, std::int16_t to) = 0;
    virtual void StepRoadWalk(std::int16_t squad, std::int32_t frame) = 0;
    // The squad stands on the node at the end of its walk, the markers laid out again.
    virtual void EndWalkAt(std::int16_t squad, std::int16_t node) = 0;
    // The walk ended in a battle, which the next rule evaluation sets up.
    virtual void MarkBattleAhead() = 0;

  protected:
    ~MapEnemyHost() = default;
};
