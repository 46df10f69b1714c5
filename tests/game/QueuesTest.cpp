/*
 * Orders for building and for training are placed against a known mana balance, advanced one call
 * at a time and then checked through the base, crew, course and character that they tie up.
 * Placing an order takes its cost at once. An order is finished by the advance call that brings
 * its elapsed count up to its duration, and that call also starts a new log. Cancelling frees what
 * was tied up, but just the construction test expects mana back, in the reserve.
 */
#include "GameDataFixture.h"

namespace {

class QueuesTest : public GameDataTest {
  protected:
    void SetUp() override {
        GameDataTest::SetUp();
        game().BuildBases();
        game().ResetStrategyLayer();  // releases crews and courses, clears the orders
        // The balances expected below are this sum less the costs of the orders placed, and a
        // reserve of 0 makes a refund readable as it stands.
        game().ResourceState().mana = 1000000;
        game().ResourceState().reserve = 0;
    }
};

TEST_F(QueuesTest, ConstructionFinishesWhenElapsedReachesTheDuration) {
    // The last two arguments are the duration and the crew. Elapsed starts at 0 and is raised
    // before it is compared, so durations 1 and 0 both finish on the first advance, while base 22
    // with duration 2 needs a second.
    game().QueueConstruction(20, 4, 3, 1, 5);
    game().QueueConstruction(21, 5, 1, 0, 6);
    game().QueueConstruction(22, 6, 1, 2, 7);
    EXPECT_EQ(game().Mana(), 1000000 - 1500 - 300 - 300);
    EXPECT_EQ(game().BaseHasOrder(20), 1);
    EXPECT_EQ(game().BaseOrderIndex(21), 1);
    EXPECT_EQ(game().BuildCrewOrder(5), 0);
    EXPECT_EQ(game().IsBuildCrewBusy(6), 1);
    EXPECT_EQ(game().Queues().constructionPlaced, 3);

    game().AdvanceConstruction();
    ASSERT_NE(game().ConstructionLogEntry(1), nullptr);
    // Entry 1 exists and entry 2 does not, so exactly two orders finished in this call.
    EXPECT_EQ(game().ConstructionLogEntry(2), nullptr);
    EXPECT_EQ(game().ConstructionLogEntry(0)->base, 20);
    EXPECT_EQ(game().ConstructionLogEntry(0)->active, 1);  // logged as it was
    EXPECT_EQ(game().ConstructionLogEntry(1)->base, 21);
    EXPECT_EQ(game().FacilityKind(20, 0), 4);
    EXPECT_EQ(game().FacilityLevel(20, 0), 3);
    EXPECT_EQ(game().BaseHasOrder(20), 0);
    EXPECT_EQ(game().BaseOrderIndex(20), -1);
    EXPECT_EQ(game().IsBuildCrewBusy(5), 0);
    EXPECT_EQ(game().BuildCrewOrder(5), -1);
    EXPECT_EQ(game().BaseHasOrder(22), 1);

    game().AdvanceConstruction();  // a new log: only the third order
    ASSERT_NE(game().ConstructionLogEntry(0), nullptr);
    EXPECT_EQ(game().ConstructionLogEntry(0)->base, 22);
    EXPECT_EQ(game().ConstructionLogEntry(1), nullptr);
    game().AdvanceConstruction();
    EXPECT_EQ(game().ConstructionLogEntry(0), nullptr);
    EXPECT_EQ(game().ConstructionOrderAt(0)->elapsed, 3);  // inactive entries count on too
}

TEST_F(QueuesTest, CancellingConstructionRefundsTheReserve) {
    game().QueueConstruction(20, 1, 2, 5, 3);
    game().CancelConstruction(20);
    EXPECT_EQ(game().Mana(), 1000000 - 2500);
    EXPECT_EQ(game().ManaReserve(), 2500);
    // The refund also counts towards this separate total, giving 30500; clearing the reserve in
    // SetUp leaves the 28000 in it.
    EXPECT_EQ(game().ResourceState().reserveGained, 28000 + 2500);
    EXPECT_EQ(game().BaseHasOrder(20), 0);
    EXPECT_EQ(game().IsBuildCrewBusy(3), 0);
    EXPECT_EQ(game().ConstructionOrderAt(0)->active, 0);
    game().CancelConstruction(20);  // no order: nothing
    game().CancelConstruction(0);
    EXPECT_EQ(game().ManaReserve(), 2500);
}

TEST_F(QueuesTest, TrainingRaisesToTheLevelAtPlacingPlusOne) {
    GiveGrowth(14);
    game().Characters().records[14].classRank = 1;
    game().SetCharacterLevel(14, 10, 0);
    const std::int32_t cost = game().Characters().records[14].trainingCost;
    game().QueueTraining(16, 14, 2, 4);
    EXPECT_EQ(game().Mana(), 1000000 - cost);
    EXPECT_EQ(game().IsInTraining(14), 1);
    EXPECT_EQ(game().IsTrainingCourseBusy(4), 1);
    EXPECT_EQ(game().BaseHasTraining(16), 1);
    // The target level is fixed when the order is placed: 10 + 1 = 11. Finishing therefore sets
    // the character to 11 even though the level stands at 20 by then.
    game().SetCharacterLevel(14, 20, 0);  // changed in between
    game().AdvanceTraining();
    EXPECT_EQ(game().TrainingLogEntry(0), nullptr);
    game().AdvanceTraining();
    ASSERT_NE(game().TrainingLogEntry(0), nullptr);
    EXPECT_EQ(game().TrainingLogEntry(0)->character, 14);
    EXPECT_EQ(game().CharacterLevel(14), 11);
    EXPECT_EQ(game().IsInTraining(14), 0);
    EXPECT_EQ(game().Characters().records[14].trainingOrder, -1);
    EXPECT_EQ(game().IsTrainingCourseBusy(4), 0);
    EXPECT_EQ(game().BaseHasTraining(16), 0);
}

TEST_F(QueuesTest, CancellingTrainingRefundsNothingAndAFullQueueTakesNoOrder) {
    for (std::int16_t c = 30; c < 46; ++c) {
        game().Characters().records[c].trainingCost = 100;
        // Characters 30 to 45 take courses 1 to 16, which fills the sixteen places at 100 mana
        // apiece.
        game().QueueTraining(1, c, 3, static_cast<std::int16_t>(c - 29));
    }
    EXPECT_EQ(game().Mana(), 1000000 - 1600);
    game().Characters().records[46].trainingCost = 100;
    game().QueueTraining(1, 46, 3, 1);  // a seventeenth order
    EXPECT_EQ(game().Mana(), 1000000 - 1600);
    EXPECT_EQ(game().IsInTraining(46), 0);

    // Character 35 was the sixth to be queued, hence course 6 and queue index 5 below.
    game().CancelTraining(35);
    EXPECT_EQ(game().ManaReserve(), 0);
    EXPECT_EQ(game().IsInTraining(35), 0);
    EXPECT_EQ(game().IsTrainingCourseBusy(6), 0);
    EXPECT_EQ(game().Queues().training[5].active, 0);
    game().CancelTraining(35);  // nothing left to cancel
    game().CancelTraining(-1);
}

TEST_F(QueuesTest, UnlocksAndCrewZeroIsNeverUsed) {
    game().UnlockBuildCrew(16);
    game().UnlockTrainingCourse(3);
    // Crew 16 is the last that can be unlocked; the call for 17 is ignored and its query reads 0.
    game().UnlockBuildCrew(17);
    EXPECT_EQ(game().IsBuildCrewUnlocked(16), 1);
    EXPECT_EQ(game().IsTrainingCourseUnlocked(3), 1);
    EXPECT_EQ(game().IsBuildCrewUnlocked(17), 0);
    game().JoinArmy(22);
    game().QueueConstruction(20, 4, 1, 1, 0);  // crew 0: its word is character 22's army flag
    EXPECT_EQ(game().IsInArmy(22), 1);
}

}  // namespace
