/*
 * Checks the map's bases: how they are built from the route templates, how facilities fill their
 * slots and add to a node's values, and how mana and reserve move when a base is gained or lost.
 * The fixture builds the bases afresh before each test, so the expected numbers start from the
 * templates' data. Some tests write straight into Bases() and ResourceState() to set up a case
 * without the effects of the usual calls, then read the outcome through the getters.
 */
#include "GameDataFixture.h"

namespace {

class BasesTest : public GameDataTest {
  protected:
    void SetUp() override {
        GameDataTest::SetUp();
        game().BuildBases();
    }
};

TEST_F(BasesTest, BuiltFromTheRouteTemplates) {
    EXPECT_EQ(game().BaseClass(1), 3);
    EXPECT_EQ(game().BaseClass(14), 2);
    EXPECT_EQ(game().BaseClass(28), 1);
    EXPECT_EQ(game().BaseNode(4), 242);
    EXPECT_EQ(game().BaseOwner(3), 7);
    EXPECT_EQ(game().FacilityCount(7), 5);
    EXPECT_EQ(game().Bases().bases[7].facilityCount, 5);
    EXPECT_EQ(game().BaseOrderIndex(7), -1);
    // The capacity of 12 less the sizes of the four facilities, 10 in all, leaves 2.
    EXPECT_EQ(game().BaseFreeCapacity(1), 12 - (2 + 4 + 2 + 2));
    EXPECT_EQ(game().IsFacilityActive(1, 0), 0);  // base 1 starts with inactive facilities
    EXPECT_EQ(game().BaseAtNode(15), 14);
    EXPECT_EQ(game().BaseAtNode(0), 0);  // base 0 does not count
    EXPECT_EQ(game().IsBaseAtNode(16), 0);

    game().SetRoute(1);
    game().BuildBases();
    EXPECT_EQ(game().BaseValue(1), 72000);
    // A route outside the blocks (broken save) builds route 0's bases.
    game().SetRoute(9);
    game().BuildBases();
    EXPECT_EQ(game().BaseValue(1), 12000);
}

TEST_F(BasesTest, AddingAndRemovingFacilities) {
    game().AddFacility(29, 11, 1);
    EXPECT_EQ(game().FacilityKind(29, 2), 11);
    EXPECT_EQ(game().IsFacilityActive(29, 2), 0);  // the highest kind is built switched off
    // Only 4 were free and kind 11 takes 6, which gives -2: adding does not stop at the capacity,
    // and the free amount is not clamped at 0.
    EXPECT_EQ(game().BaseFreeCapacity(29), 4 - 6);
    EXPECT_EQ(game().FacilityCount(29), 3);
    game().AddFacility(29, 5, 2);
    EXPECT_EQ(game().IsFacilityActive(29, 3), 1);
    EXPECT_EQ(game().FindFacilityOfKind(29, 5), 3);
    EXPECT_EQ(game().HasKind11Facility(29), 1);
    EXPECT_EQ(game().HasKind10Or11Facility(29), 1);
    EXPECT_EQ(game().FindKind2Facility(29), 1);

    game().RemoveFacility(29, 3, 0);
    EXPECT_EQ(game().ManaReserve(), 800);  // refunded to the reserve
    EXPECT_EQ(game().FacilityKind(29, 3), 0);
    // The last argument is 1 here and 0 above: 1 removes without a refund, so the reserve stays at
    // 800.
    game().RemoveFacility(29, 2, 1);
    EXPECT_EQ(game().ManaReserve(), 800);
    game().RemoveFacility(29, 2, 0);  // already empty
    EXPECT_EQ(game().Bases().bases[29].facilityCount, 2);

    // A base has 12 slots. Calls that find them all taken are dropped, and both counts stay at 12.
    for (int i = 0; i < 14; ++i) game().AddFacility(30, 4, 1);
    EXPECT_EQ(game().FacilityCount(30), 12);
    EXPECT_EQ(game().Bases().bases[30].facilityCount, 12);
}

TEST_F(BasesTest, AttributesAddFacilityBonusesToTheNodeValues) {
    MapNode node;
    for (int v = 0; v < 6; ++v) node.words[16 + v] = static_cast<std::int16_t>(v + 1);
    game().Tables().SetNode(242, node);  // base 4: kinds 1, 4 (level 2), 7 (2), 8 (2)
    std::int32_t out[6];
    game().BaseAttributes(4, out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 3 + 10);  // kind 7 level 2: value 3 + 5 × 2
    EXPECT_EQ(out[3], 4 + 10);  // kind 8 level 2: value 4 + 10
    EXPECT_EQ(out[4], 5 + 10);  // kind 4 level 2: values 5 and 6 + 10; B(2) = 0
    EXPECT_EQ(out[5], 6 + 10);
    std::int32_t modifiers[6];
    game().NodeBattleModifiers(242, modifiers);
    for (int v = 0; v < 6; ++v) EXPECT_EQ(modifiers[v], out[v]);
    game().NodeBattleModifiers(243, modifiers);
    EXPECT_EQ(modifiers[5], 0);
}

TEST_F(BasesTest, GainingTakesTheValueAndMayClearActiveFacilities) {
    game().GainBase(29, 0);  // its starting facilities are inactive: they stay
    EXPECT_EQ(game().FacilityCount(29), 2);
    // With 0 as the second argument the active facilities are cleared; base 7 below is gained with
    // 1 and keeps its five.
    game().GainBase(3, 0);
    EXPECT_EQ(game().FacilityCount(3), 0);
    EXPECT_EQ(game().ManaReserve(), 5000 + 60000);  // no refund for cleared facilities
    game().GainBase(7, 1);
    EXPECT_EQ(game().FacilityCount(7), 5);
    EXPECT_EQ(game().BaseOwner(7), 1);
    EXPECT_EQ(game().IsBaseOwned(7), 1);
    EXPECT_EQ(game().OwnedBaseCount(), 3);
    EXPECT_EQ(game().ResourceState().basesTaken, 3);
    EXPECT_EQ(game().StageBasesTaken(), 3);

    game().SetOwnerFlag(9, 1);
    EXPECT_EQ(game().IsBaseOwnerFriendly(6), 1);
    EXPECT_EQ(game().IsBaseOwnerFriendly(5), 0);
    game().SetOwnerFlag(13, 1);  // no such owner
    EXPECT_EQ(game().OwnerFlag(13), 0);
}

TEST_F(BasesTest, LosingABaseTakesItsValueFromManaThenReserve) {
    // Ownership is set directly and not through GainBase, so no value is credited and no base is
    // counted as taken; that is why basesTaken ends at -1 below.
    game().Bases().owned[14] = 1;
    game().ResourceState().mana = 5000;
    game().ResourceState().reserve = 10000;
    game().Bases().bases[14].slots[0] = {};  // no active facility
    game().Bases().bases[14].value = 12000;
    game().LoseBase(14, 6);
    // The 12000 comes out of the mana first: its 5000 are used up, and the other 7000 bring the
    // reserve from 10000 down to 3000.
    EXPECT_EQ(game().Mana(), 0);
    EXPECT_EQ(game().ManaReserve(), 3000);
    EXPECT_EQ(game().BaseOwner(14), 6);
    EXPECT_EQ(game().IsBaseOwned(14), 0);
    EXPECT_EQ(game().TestFlag(0), 0);
    EXPECT_EQ(game().ResourceState().basesTaken, -1);

    // Enough mana: only the mana pays.
    game().ResourceState().mana = 20000;
    game().LoseBase(14, 6);
    EXPECT_EQ(game().Mana(), 8000);
    EXPECT_EQ(game().ManaReserve(), 3000);

    // Reserve driven below zero: game over with defeat reason 1.
    game().ResourceState().mana = 0;
    // The base is no longer owned, but LoseBase still charges its value: 3000 - 12000 = -9000,
    // with no clamping of the reserve.
    game().LoseBase(14, 6);
    EXPECT_EQ(game().ManaReserve(), -9000);
    EXPECT_EQ(game().TestFlag(0), 1);
    EXPECT_EQ(game().DefeatReason(), 1);
}

TEST_F(BasesTest, LosingRefundsActiveFacilitiesAndTheConstructionOrder) {
    game().Bases().owned[3] = 1;
    game().ResourceState().mana = 100000;
    game().QueueConstruction(3, 9, 1, 4, 2);
    EXPECT_EQ(game().Mana(), 97000);
    // With the value at 0 the reserve moves by refunds alone. The order was paid from the mana,
    // yet its 3000 come back to the reserve.
    game().Bases().bases[3].value = 0;
    game().LoseBase(3, 7);
    // kinds 1 (3), 4 (2), 5 (2), 7 (2) refunded, plus the kind-9 order.
    EXPECT_EQ(game().ManaReserve(), 4500 + 1000 + 800 + 800 + 3000);
    EXPECT_EQ(game().FacilityCount(3), 0);
    EXPECT_EQ(game().BaseHasOrder(3), 0);
    EXPECT_EQ(game().IsBuildCrewBusy(2), 0);
    EXPECT_EQ(game().ConstructionOrderAt(0)->active, 0);
}

TEST_F(BasesTest, OwnedBaseFacilityQueries) {
    EXPECT_EQ(game().MaxKind9FacilityLevel(), 0);
    game().AddFacility(14, 9, 2);
    EXPECT_EQ(game().MaxKind9FacilityLevel(), 0);  // not owned yet
    game().Bases().owned[14] = 1;
    game().Bases().owned[16] = 1;
    game().AddFacility(16, 9, 3);
    EXPECT_EQ(game().MaxKind9FacilityLevel(), 3);
    EXPECT_EQ(game().MaxKind3FacilityLevel(), 0);
    game().AddFacility(14, 10, 1);
    EXPECT_EQ(game().AnyOwnedBaseHasKind10(), 1);
    EXPECT_EQ(game().OwnedBasesHaveKinds10And11(), 0);
    // Kind 10 stands in base 14 and kind 11 in base 16: the pair also counts when it is spread
    // over two owned bases.
    game().AddFacility(16, 11, 1);
    EXPECT_EQ(game().AnyOwnedBaseHasKind11(), 1);
    EXPECT_EQ(game().OwnedBasesHaveKinds10And11(), 1);
}

}  // namespace
