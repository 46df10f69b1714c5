#pragma once
#include <cstdint>

#include "strategy/MapRuleHost.h"

// A squad's move over the map: the move pending for the turn (a walk to a linked node or a warp
// between bases), the walk along the road between two nodes, and what a finished move leaves
// for the rules: the node the squad came from, whether the move set up a battle, and which side
// last reached each base in this phase.
class MapSquadMoves {
  public:
    static constexpr std::int16_t WalkMove = 0, WarpMove = 1;
    static constexpr int RoadPointCount = 10;
    // The marks are what the rules read of the arrivals.
    static constexpr int ArrivalMarkCount = MapRuleHost::ArrivalMarkCount;

    // ---- the pending move ----
    // A walk (kind 0) of the squad to the node; for the enemy's walk the squad counts from the
    // first enemy squad.
    void SetPending(std::int16_t squad, std::int16_t node, std::int16_t kind);
    // A warp of the squad between transfer bases (counted from 1).
    void SetPendingWarp(std::int16_t squad, std::int16_t sourceBase1, std::int16_t targetBase1);
    // The move has ended (or could not start).
    void End() { pending = 0; }
    std::int16_t IsPending() const { return pending; }
    // 0 walk, 1 warp.
    std::int16_t Kind() const { return kind; }
    std::int16_t StepNode() const { return stepNode; }
    std::int16_t MovingSquad() const { return movingSquad; }
    // The enemy phase hands the squad whose turn it is over as the moving squad.
    void SetMovingSquad(std::int16_t squad) { movingSquad = squad; }
    std::int16_t WarpSquad() const { return warpSquad; }
    std::int16_t WarpTarget() const { return warpTarget; }

    // ---- the road walk ----
    // The road from node `from` (at map point x, y) to `to`; false (and no road) when no link
    // leads there.
    bool BeginRoad(std::int16_t from, std::int16_t to, std::int32_t x, std::int32_t y);
    // One frame of the walk: the step of this frame and the walker's new map point. False when
    // there is no road.
    bool StepRoad(std::int32_t frame, float& dx, float& dy, float& x, float& y);
    std::int16_t RoadSegments() const { return roadSegments; }
    const std::int32_t (&RoadPoints() const)[RoadPointCount][2] { return roadPoints; }

    // ---- what a finished move leaves ----
    std::int16_t PreviousNode() const { return previousNode; }
    void SetPreviousNode(std::int16_t node) { previousNode = node; }
    std::int16_t BattleFlag() const { return battleFlag; }
    void SetBattleFlag(std::int16_t flag) { battleFlag = flag; }
    // The squad that the appearing or leaving mode works on.
    std::int16_t ActingSquad() const { return actingSquad; }
    void SetActingSquad(std::int16_t squad) { actingSquad = squad; }
    void ClearArrivalMarks();
    void SetArrivalMark(std::int16_t base, std::int16_t value);
    std::int16_t ArrivalMark(std::int16_t base) const;

  private:
    std::int16_t pending = 0;
    std::int16_t kind = WalkMove;
    std::int16_t stepNode = 0;
    std::int16_t movingSquad = -1;
    std::int16_t warpSquad = -1, warpSource = 0, warpTarget = 0;
    std::int32_t roadPoints[RoadPointCount][2] = {};
    std::int16_t roadSegments = 0;
    std::int16_t roadIndex = 0;
    std::int16_t roadDirection = 1;
    float walkX = 0, walkY = 0, walkDx = 0, walkDy = 0;
    std::int16_t previousNode = 0;
    std::int16_t battleFlag = 0;
    std::int16_t actingSquad = -1;
    std::int16_t arrivalMarks[ArrivalMarkCount] = {};
};
