// The road table: the path of each road of the map, from its lower-numbered node to its
// higher-numbered one.
#include "strategy/RoadTable.h"

#include "strategy/RoadShapes.h"

const RoadPolyline* FindRoad(std::int32_t road) {
    if (road <= 0 || road >= RoadCount) return nullptr;
    // The search goes through the whole table by number, so the shapes may stand in any order, and
    // an empty record is passed over.
    for (const RoadPolyline& r : RoadShapes)
        if (r.number == road && r.points[0][0] != -1) return &r;
    return nullptr;
}

int RoadWalkPoints(std::int32_t road, const std::int32_t lowEnd[2], const std::int32_t highEnd[2],
                   std::int32_t out[RoadPolyline::PointCount][2]) {
    if (const RoadPolyline* r = FindRoad(road)) {
        int count = 0;
        while (count < RoadPolyline::PointCount && r->points[count][0] != -1) {
            out[count][0] = r->points[count][0];
            out[count][1] = r->points[count][1];
            ++count;
        }
        // A record with a single point gives no walk, so the straight line below overwrites what
        // was copied.
        if (count >= 2) return count;
    }
    constexpr int Last = RoadPolyline::PointCount - 1;
    for (int i = 0; i <= Last; ++i) {
        // Multiplying before dividing keeps the steps even: from 100 to 190, point 3 is 100 + 90 *
        // 3 / 9 = 130, and point 9 lands exactly on the high end.
        out[i][0] = lowEnd[0] + (highEnd[0] - lowEnd[0]) * i / Last;
        out[i][1] = lowEnd[1] + (highEnd[1] - lowEnd[1]) * i / Last;
    }
    return RoadPolyline::PointCount;
}
