#pragma once
#include <cstdint>

// The roads of the map: the path a walking marker follows between two linked nodes. A road runs
// from the lower-numbered node to the higher-numbered one; a point with x = -1 ends it early.
struct RoadPolyline {
    static constexpr int PointCount = 10;
    std::int32_t number;
    std::int32_t points[PointCount][2];
};

constexpr int RoadCount = 256;

// The road's record, or none for road 0, a number outside the table or an empty record.
const RoadPolyline* FindRoad(std::int32_t road);

// The points of the walk from one node position to another along a road: the road's own points
// when it has a record (in its stored order), else a straight line of ten points between the
// two positions, from the lower-numbered node's end. Returns the number of points (2..10).
int RoadWalkPoints(std::int32_t road, const std::int32_t lowEnd[2], const std::int32_t highEnd[2],
                   std::int32_t out[RoadPolyline::PointCount][2]);
