// A squad's move over the map: the pending walk or warp, the walk along a road, and what a
// finished move leaves for the rules.
#include "strategy/MapSquadMoves.h"

#include "game/GameState.h"
#include "strategy/MapNodeView.h"
#include "strategy/MapNumbers.h"
#include "strategy/RoadTable.h"

// ---- the pending move ----

void MapSquadMoves::SetPending(std::int16_t squad, std::int16_t node, std::int16_t moveKind) {
    kind = moveKind;
    stepNode = node;
    movingSquad = squad;
    pending = 1;
}

// The walk fields keep their old values here, just as SetPending leaves the warp fields alone, so
// Kind tells which group counts. There is one slot: a new call replaces the move before it.
void MapSquadMoves::SetPendingWarp(std::int16_t squad, std::int16_t sourceBase1,
                                   std::int16_t targetBase1) {
    kind = WarpMove;
    pending = 1;
    warpSquad = squad;
    warpSource = sourceBase1;
    warpTarget = targetBase1;
}

// ---- the road walk ----

bool MapSquadMoves::BeginRoad(std::int16_t from, std::int16_t to, std::int32_t x, std::int32_t y) {
    const MapNodeView record = MapNodeView::At(from);
    std::int16_t link = -1;
    // A link and its road share one index, so the match found here also picks the road.
    for (std::int16_t i = 0; i < MapNodeView::LinkCount && record.Link(i) != 0; ++i)
        if (record.Link(i) == to) link = i;
    // Cleared before the check, so that after a failed start StepRoad returns false instead of
    // walking the previous road.
    roadSegments = 0;
    if (link < 0) return false;
    const std::int32_t road = record.Road(link);
    // The road is always built from the lower node to the higher. A walk from 7 to 3 swaps the end
    // points and runs the index from the last point down to 0.
    const bool backwards = from > to;
    std::int32_t here[2], there[2];
    gameState.MapNodePosition(from, here);
    gameState.MapNodePosition(to, there);
    const int points =
        RoadWalkPoints(road, backwards ? there : here, backwards ? here : there, roadPoints);
    roadSegments = static_cast<std::int16_t>(points - 1);
    roadIndex = backwards ? static_cast<std::int16_t>(points - 1) : 0;
    roadDirection = backwards ? -1 : 1;
    walkX = static_cast<float>(x);
    walkY = static_cast<float>(y);
    walkDx = walkDy = 0;
    return true;
}

bool MapSquadMoves::StepRoad(std::int32_t frame, float& dx, float& dy, float& x, float& y) {
    if (roadSegments <= 0) return false;
    const std::int32_t framesPerSegment = WalkFrames / roadSegments;
    // With more segments than WalkFrames the division gives 0; the guard then avoids a modulo by
    // zero and the step stays 0. Frame 0 passes the test, so a count from 0 sets the first step at
    // once.
    if (framesPerSegment > 0 && frame % framesPerSegment == 0) {
        // At the road's end the last step stays in force.
        const std::int16_t next = static_cast<std::int16_t>(roadIndex + roadDirection);
        if (next >= 0 && next <= roadSegments) {
            walkDx = static_cast<float>(roadPoints[next][0] - roadPoints[roadIndex][0]) /
                     static_cast<float>(framesPerSegment);
            walkDy = static_cast<float>(roadPoints[next][1] - roadPoints[roadIndex][1]) /
                     static_cast<float>(framesPerSegment);
            roadIndex = next;
        }
    }
    walkX += walkDx;
    walkY += walkDy;
    dx = walkDx;
    dy = walkDy;
    x = walkX;
    y = walkY;
    return true;
}

// ---- arrival marks ----

void MapSquadMoves::ClearArrivalMarks() {
    for (std::int16_t& mark : arrivalMarks) mark = 0;
}

void MapSquadMoves::SetArrivalMark(std::int16_t base, std::int16_t value) {
    // An outside base is ignored here and reads as 0 in ArrivalMark, like a cleared mark.
    if (base < 0 || base >= ArrivalMarkCount) return;
    arrivalMarks[base] = value;
}

std::int16_t MapSquadMoves::ArrivalMark(std::int16_t base) const {
    return base >= 0 && base < ArrivalMarkCount ? arrivalMarks[base] : 0;
}

// The header states its own point count; changing one count alone stops the build here.
static_assert(MapSquadMoves::RoadPointCount == RoadPolyline::PointCount,
              "the walk holds every point of a road");
