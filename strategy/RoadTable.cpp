// The road table: the path of each road of the map, from its lower-numbered node to its
// higher-numbered one.
#include "strategy/RoadTable.h"

namespace {

// Roads with their own bends; every other road is the straight line between its two nodes.
constexpr RoadPolyline Roads[] = {
    {1,
     {{594, 23},
      {600, 26},
      {605, 26},
      {610, 26},
      {615, 26},
      {620, 21},
      {625, 20},
      {630, 23},
      {638, 26},
      {643, 27}}},
    {2,
     {{643, 27},
      {645, 30},
      {647, 34},
      {647, 38},
      {648, 42},
      {646, 46},
      {646, 49},
      {648, 53},
      {651, 56},
      {652, 60}}},
};

}  // namespace

const RoadPolyline* FindRoad(std::int32_t road) {
    if (road <= 0 || road >= RoadCount) return nullptr;
    for (const RoadPolyline& r : Roads)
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
        if (count >= 2) return count;
    }
    constexpr int Last = RoadPolyline::PointCount - 1;
    for (int i = 0; i <= Last; ++i) {
        out[i][0] = lowEnd[0] + (highEnd[0] - lowEnd[0]) * i / Last;
        out[i][1] = lowEnd[1] + (highEnd[1] - lowEnd[1]) * i / Last;
    }
    return RoadPolyline::PointCount;
}
