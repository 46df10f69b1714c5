// The bent roads of the map against the demo's node table: each runs from its lower-numbered node
// to the higher-numbered one along a link, so a walk starts and ends on the nodes it joins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "devkit/lib/DemoRecordTables.h"
#include "strategy/RoadShapes.h"
#include "strategy/RoadTable.h"

namespace {

constexpr int NodeCount = 249;

// The linked pair of demo nodes (lower first) at the road's two ends; {0, 0} when none.
std::pair<int, int> NodesAtEnds(const RoadPolyline& r) {
    constexpr int Last = RoadPolyline::PointCount - 1;
    for (int low = 1; low <= NodeCount; ++low) {
        const devkit::DemoNodeLayout a = devkit::DemoMapNodeLayout(low);
        if (a.x != r.points[0][0] || a.y != r.points[0][1]) continue;
        for (const int high : a.links) {
            if (high <= low) continue;
            const devkit::DemoNodeLayout b = devkit::DemoMapNodeLayout(high);
            if (b.x == r.points[Last][0] && b.y == r.points[Last][1]) return {low, high};
        }
    }
    return {0, 0};
}

TEST(RoadShapes, EveryDemoRoadRunsFromItsLowerNodeToItsHigherAlongALink) {
    int demoRoads = 0;
    for (const RoadPolyline& r : RoadShapes) {
        // (the first two records lie outside the demo's map)
        if (r.number <= 2) continue;
        SCOPED_TRACE(r.number);
        EXPECT_NE(NodesAtEnds(r), (std::pair<int, int>{0, 0}));
        EXPECT_EQ(FindRoad(r.number), &r) << "one record a number";
        ++demoRoads;
    }
    EXPECT_GT(demoRoads, 100);
}

TEST(RoadShapes, AWalkTakesTheRoadsPointsAndAStraightLineWithoutOne) {
    const RoadPolyline& road = RoadShapes[2];
    const std::int32_t low[2] = {road.points[0][0], road.points[0][1]};
    const std::int32_t high[2] = {road.points[9][0], road.points[9][1]};
    std::int32_t out[RoadPolyline::PointCount][2];
    ASSERT_EQ(RoadWalkPoints(road.number, low, high, out), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(out[i][0], road.points[i][0]) << i;
        EXPECT_EQ(out[i][1], road.points[i][1]) << i;
    }
    // No record (a number outside the table): the straight line, ten points.
    ASSERT_EQ(RoadWalkPoints(300, low, high, out), 10);
    EXPECT_EQ(out[0][0], low[0]);
    EXPECT_EQ(out[9][1], high[1]);
    EXPECT_EQ(out[3][0], low[0] + (high[0] - low[0]) * 3 / 9);
}

}  // namespace
