// A squad's walk along a road: it passes each point of the road's shape at the end of that
// point's segment and stops on the far node, whichever end it starts from; a node that is not
// linked gives no walk.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/GameState.h"
#include "strategy/MapNodeView.h"
#include "strategy/MapNumbers.h"
#include "strategy/MapSquadMoves.h"
#include "strategy/RoadShapes.h"
#include "strategy/RoadTable.h"

namespace {

// Node records are replaced for one test and put back after it.
class MapSquadMovesTest : public ::testing::Test {
  protected:
    static constexpr std::int16_t Low = 1, High = 2, Apart = 3;

    void SetUp() override {
        for (int n = 1; n < MapNodeCount; ++n) saved_[n] = *gameState.Tables().Node(n);
        // Low and High stand at the ends of a bent road and are linked by it; Apart is linked
        // to neither.
        const RoadPolyline& road = RoadShapes[2];
        constexpr int Last = RoadPolyline::PointCount - 1;
        SetNode(Low, road.points[0][0], road.points[0][1], High, road.number);
        SetNode(High, road.points[Last][0], road.points[Last][1], Low, road.number);
        SetNode(Apart, 50, 60, 0, 0);
    }
    void TearDown() override {
        for (int n = 1; n < MapNodeCount; ++n) gameState.Tables().SetNode(n, saved_[n]);
    }
    static void SetNode(std::int16_t n, std::int32_t x, std::int32_t y, std::int16_t link,
                        std::int16_t road) {
        MapNode record;
        record.words[MapNodeView::TypeWord] = 1;
        record.words[MapNodeView::XWord] = static_cast<std::int16_t>(x);
        record.words[MapNodeView::YWord] = static_cast<std::int16_t>(y);
        // A first slot that leads elsewhere: the walk takes the slot that holds its target.
        record.words[MapNodeView::LinkWord] = Apart;
        record.words[MapNodeView::LinkWord + 1] = link;
        record.words[MapNodeView::RoadWord + 1] = road;
        gameState.Tables().SetNode(n, record);
    }

    MapNode saved_[MapNodeCount];
};

TEST_F(MapSquadMovesTest, AWalkFollowsTheRoadFromEitherEndToTheOther) {
    const RoadPolyline& road = RoadShapes[2];
    constexpr int Segments = RoadPolyline::PointCount - 1;
    constexpr int FramesPerSegment = WalkFrames / Segments;
    struct Case {
        std::int16_t from, to;
        bool backwards;
    };
    for (const Case c : {Case{Low, High, false}, Case{High, Low, true}}) {
        SCOPED_TRACE(c.backwards ? "backwards" : "forwards");
        MapSquadMoves moves;
        std::int32_t start[2];
        gameState.MapNodePosition(c.from, start);
        ASSERT_TRUE(moves.BeginRoad(c.from, c.to, start[0], start[1]));
        ASSERT_EQ(moves.RoadSegments(), Segments);
        float dx = 0, dy = 0, x = 0, y = 0;
        for (int f = 0; f < WalkFrames; ++f) {
            ASSERT_TRUE(moves.StepRoad(f, dx, dy, x, y));
            if ((f + 1) % FramesPerSegment != 0) continue;
            const int passed = (f + 1) / FramesPerSegment;
            const int point = c.backwards ? Segments - passed : passed;
            EXPECT_NEAR(x, road.points[point][0], 0.01) << "frame " << f;
            EXPECT_NEAR(y, road.points[point][1], 0.01) << "frame " << f;
        }
        std::int32_t end[2];
        gameState.MapNodePosition(c.to, end);
        EXPECT_NEAR(x, end[0], 0.01);
        EXPECT_NEAR(y, end[1], 0.01);
    }
}

TEST_F(MapSquadMovesTest, ANodeThatIsNotLinkedGivesNoWalk) {
    MapSquadMoves moves;
    ASSERT_TRUE(moves.BeginRoad(Low, High, 0, 0));
    EXPECT_FALSE(moves.BeginRoad(High, 40, 0, 0));
    EXPECT_EQ(moves.RoadSegments(), 0) << "the earlier road is dropped";
    float dx = 0, dy = 0, x = 7, y = 8;
    EXPECT_FALSE(moves.StepRoad(0, dx, dy, x, y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

}  // namespace
