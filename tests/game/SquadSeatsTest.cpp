// A character's seat in a squad is given up only where the character really sits: joining the
// army again keeps a seated character where it is, and a record left over from an emptied squad
// table does not empty the slot it is put into.
#include "GameDataFixture.h"

namespace {

class SquadSeatsTest : public GameDataTest {
  protected:
    void SetUp() override {
        GameDataTest::SetUp();
        game().ResetSquads();
        for (auto& r : game().Characters().records) r.squad = r.squadSlot = -1;
        for (std::int16_t c = 1; c < 100; ++c) game().SetCharacterInPlay(c, c);
    }
    std::vector<std::int16_t> Members(std::int16_t n) {
        return {game().SquadMember(n, 0), game().SquadMember(n, 1), game().SquadMember(n, 2)};
    }
};

TEST_F(SquadSeatsTest, JoiningAgainKeepsTheSeatedCharactersWhereTheyAre) {
    for (std::int16_t slot = 0; slot < 3; ++slot)
        game().AssignToSquad(0, slot, static_cast<std::int16_t>(3 + 2 * slot));
    for (std::int16_t c : {3, 5, 7}) game().AddCharacterToSquad(c, -1);
    EXPECT_EQ(Members(0), (std::vector<std::int16_t>{3, 5, 7}));
    EXPECT_EQ(game().SquadExists(1), 0) << "nobody moved on to the next squad";
    game().AddCharacterToSquad(9, -1);
    EXPECT_EQ(Members(1), (std::vector<std::int16_t>{9, 0, 0})) << "a newcomer takes the next room";
}

TEST_F(SquadSeatsTest, AStaleSeatDoesNotEmptyTheSlotItIsPutInto) {
    game().AssignToSquad(6, 0, 41);
    game().AssignToSquad(6, 1, 42);
    game().ResetSquads();  // the records still name squad 6
    game().AssignToSquad(6, 0, 41);
    game().AssignToSquad(6, 2, 42);
    EXPECT_EQ(Members(6), (std::vector<std::int16_t>{41, 0, 42}));
    EXPECT_EQ(game().SquadOfCharacter(42), 6);
    EXPECT_EQ(game().CharacterSlotOfSquad(42), 2);
}

}  // namespace
