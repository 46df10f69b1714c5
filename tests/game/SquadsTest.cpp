/*
 * Exercises the squad table through the game object: seating and swapping members, moving squads
 * between nodes, counting waiting turns, building squads from definitions, and storing and
 * restoring a lineup. Membership is held twice, in the squad's slots and in the squad and slot
 * numbers of each character record, so the tests read both sides after a change. The fixture
 * empties both sides and puts characters 1 to 99 in play, because only a character in play can
 * take a slot. Squads 0 to 5 belong to the player and 6 to 59 to the enemy.
 */
#include "GameDataFixture.h"

namespace {

class SquadsTest : public GameDataTest {
  protected:
    void SetUp() override {
        GameDataTest::SetUp();
        game().ResetSquads();
        // ResetSquads leaves the character records alone, so their seats are cleared here; -1 in
        // both fields means no seat.
        for (auto& r : game().Characters().records) r.squad = r.squadSlot = -1;
        // Must come before any assignment, since a character not in play empties the slot it is
        // put into. Tests that seat numbers above 99 have to put them in play themselves.
        for (std::int16_t c = 1; c < 100; ++c) game().SetCharacterInPlay(c, c);
    }
    // Checks only the character's side of a seat; the squad's side is read with SquadMember.
    void ExpectBackLink(std::int16_t c, std::int16_t squad, std::int16_t slot) {
        EXPECT_EQ(game().SquadOfCharacter(c), squad) << "character " << c;
        EXPECT_EQ(game().CharacterSlotOfSquad(c), slot) << "character " << c;
    }
};

TEST_F(SquadsTest, NewGameResetLeavesEverySquadEmptyAtHome) {
    const Squad& s = game().Squads().squads[33];
    // Node 9 is where a squad without members stands, and also the answer for a squad number out
    // of range.
    EXPECT_EQ(s.node, 9);
    EXPECT_EQ(s.behaviour, 1);
    EXPECT_EQ(s.definition, -1);
    EXPECT_EQ(s.tail[2], -1);
    EXPECT_EQ(game().SquadExists(33), 0);
    EXPECT_EQ(game().SquadMemberCount(33), 0);
}

TEST_F(SquadsTest, AssigningAMemberOfAnotherSquadSwapsAndKeepsBackLinks) {
    game().AssignToSquad(2, 0, 11);
    game().AssignToSquad(3, 1, 7);
    game().SetSquadNode(2, 40);
    game().SetSquadNode(3, 41);
    // Both places are taken: 11 sits at squad 2 slot 0 and 7 at squad 3 slot 1. They trade seats,
    // so 7 lands in squad 2 slot 0 instead of dropping out, and since neither squad was empty both
    // keep their nodes.
    game().AssignToSquad(3, 1, 11);
    EXPECT_EQ(game().SquadMember(3, 1), 11);
    EXPECT_EQ(game().SquadMember(2, 0), 7);
    ExpectBackLink(11, 3, 1);
    ExpectBackLink(7, 2, 0);
    EXPECT_EQ(game().SquadNode(2), 40);
    EXPECT_EQ(game().SquadNode(3), 41);
}

TEST_F(SquadsTest, AnEmptySquadTakesTheNodeOfTheSquadTheMemberCameFrom) {
    game().AssignToSquad(1, 0, 11);
    game().AssignToSquad(1, 1, 12);
    game().SetSquadNode(1, 77);
    // Squad 4 has no members and so no position of its own yet; it takes node 77 from squad 1,
    // which keeps 11 and stays there.
    game().AssignToSquad(4, 1, 12);
    EXPECT_EQ(game().SquadNode(4), 77);
    EXPECT_EQ(game().SquadExists(4), 1);
    EXPECT_EQ(game().SquadMemberCount(1), 1);

    // Emptying the last member sends the squad home.
    game().AssignToSquad(1, 0, 0);
    EXPECT_EQ(game().SquadExists(1), 0);
    EXPECT_EQ(game().SquadNode(1), 9);
    ExpectBackLink(11, -1, -1);
}

TEST_F(SquadsTest, ACharacterNotInPlayEmptiesTheSlot) {
    game().AssignToSquad(0, 2, 15);
    game().SetCharacterInPlay(16, 0);
    // Works like assigning 0: 15 loses its seat and 16 gets none.
    game().AssignToSquad(0, 2, 16);
    EXPECT_EQ(game().SquadMember(0, 2), 0);
    ExpectBackLink(15, -1, -1);
    ExpectBackLink(16, -1, -1);
    // Out-of-range squads and slots change nothing.
    game().AssignToSquad(60, 0, 15);
    // Squads run from 0 to 59 and slots from 0 to 2, so 60, 3 and -1 are the nearest values
    // outside. 15 is in play, so only the range check can turn these calls away.
    game().AssignToSquad(0, 3, 15);
    game().AssignToSquad(-1, 0, 15);
    ExpectBackLink(15, -1, -1);
    EXPECT_EQ(game().SquadNode(-1), 9);
}

TEST_F(SquadsTest, PlacingFillsTheFirstEmptySlotAndTheLastTwoSquadsOnlyTheMiddle) {
    EXPECT_EQ(game().PlaceInSquad(4, 20), 1);
    EXPECT_EQ(game().SquadMember(4, 1), 20);
    // Slots 0 and 2 are still free, but placing in squad 4 uses slot 1 alone. AssignToSquad has no
    // such limit and can fill all three.
    EXPECT_EQ(game().PlaceInSquad(4, 21), 0);
    EXPECT_EQ(game().SquadMember(4, 0), 0);
    for (std::int16_t c : {30, 31, 32}) EXPECT_EQ(game().PlaceInSquad(2, c), 1);
    EXPECT_EQ(game().PlaceInSquad(2, 33), 0);
    // 30, 31 and 32 went to slots 0, 1 and 2 in that order, which left no room for 33.
    EXPECT_EQ(game().SquadMember(2, 2), 32);
}

TEST_F(SquadsTest, AddingToFullSquadsIsBrokenData) {
    // Fills all 18 player seats with characters 30 to 47, so 20 and 21 are newcomers without a
    // seat.
    for (std::int16_t n = 0; n < 6; ++n)
        for (std::int16_t k = 0; k < 3; ++k)
            game().AssignToSquad(n, k, static_cast<std::int16_t>(30 + n * 3 + k));
    // -1 lets the game look for room in any player squad, while 2 in the next call names the
    // squad. Each has its own message when there is no room.
    game().AddCharacterToSquad(20, -1);
    game().AddCharacterToSquad(21, 2);
    const auto boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "自動部隊キャラ追加で、空きがありません");
    EXPECT_EQ(boxes[0].buttons, host::BoxButtons::YesNo);
    EXPECT_EQ(boxes[1].text, "特定部隊へのキャラ追加で、空きがありません");
    EXPECT_EQ(game().GetQuitDialog().State(), QuitDialog::Confirmed);
    ExpectBackLink(20, -1, -1);

    // Opens the middle slot of squad 5 as the only free seat, so the automatic search has to go
    // through all the squads before it.
    game().AssignToSquad(5, 1, 0);
    game().AddCharacterToSquad(20, -1);
    ExpectBackLink(20, 5, 1);
    EXPECT_EQ(game().IsInArmy(20), 1);
}

TEST_F(SquadsTest, TurnCountingAndWaiting) {
    game().SetSquadWaitTurns(10, 2);
    game().Squads().squads[10].secondWait = 5;
    // The heading chooses the wait that the count is compared with: secondWait, 5, for the
    // alternative target, otherwise the wait turns, 2. The count stops at 2 under either heading,
    // so here the second wait cannot be reached.
    game().SetSquadHeadingAlt(10, 1);
    for (int i = 0; i < 4; ++i) game().CountSquadTurn(10);
    EXPECT_EQ(game().Squads().squads[10].turnsWaited, 2);  // capped at the wait turns
    EXPECT_EQ(game().SquadWaitOver(10), 0);                // heading for the alternative: 2 < 5
    game().SetSquadHeadingAlt(10, 0);
    EXPECT_EQ(game().SquadWaitOver(10), 1);
}

TEST_F(SquadsTest, NodeQueriesPreferDeployedEnemySquads) {
    game().AssignToSquad(7, 0, 50);
    game().AssignToSquad(40, 0, 51);
    game().SetSquadNode(7, 12);
    game().SetSquadNode(40, 12);
    // Neither squad is deployed, so the lower number is found; deploying 40 then puts it ahead of
    // 7.
    EXPECT_EQ(game().EnemySquadAtNode(12), 7);
    game().SetSquadDeployed(40, 1);
    EXPECT_EQ(game().EnemySquadAtNode(12), 40);
    // The second argument picks the side: 1 finds the enemy squads on node 12, 0 looks for player
    // squads and finds none.
    EXPECT_EQ(game().IsNodeOccupied(12, 1), 1);
    EXPECT_EQ(game().IsNodeOccupied(12, 0), 0);
    EXPECT_EQ(game().PlayerSquadAtNode(12), -1);
    game().AssignToSquad(3, 0, 52);
    game().SetSquadNode(3, 12);
    EXPECT_EQ(game().PlayerSquadAtNode(12), 3);
    EXPECT_EQ(game().IsSquadAtNode(3, 12), 1);
    // Node 9 is what an empty squad reports, so comparing nodes is not enough; the squad must also
    // have a member.
    EXPECT_EQ(game().IsSquadAtNode(5, 9), 0);  // does not exist
}

TEST_F(SquadsTest, EnemySquadsFromDefinitions) {
    // Ten records of 24 bytes. The members for slots 0 to 2 are at offsets 2, 4 and 6, so record 4
    // names 204, 5000 and 304.
    WriteRecordTable("DATA/data14.gd", 24, 10, [](host::LeWriter& out, std::int32_t n) {
        out.I16(2, static_cast<std::int16_t>(200 + n));
        out.I16(4, n == 4 ? 5000 : 0);  // an out-of-table member leaves its slot empty
        out.I16(6, static_cast<std::int16_t>(300 + n));
        out.I16(8, 3);
        out.I16(10, 44);
        out.I16(12, 2);
        out.I16(16, 6);
        out.I16(20, 1);
    });
    game().OpenRecordTables(RecordTableId::EnemySquads);
    for (std::int16_t c : {204, 304}) {
        game().Tables().DefinitionSlot(c).rankValues[0] = c;
        game().Characters().records[c].classRank = 1;
        // Out of play on purpose: CreateEnemySquad has to put its members in play before it can
        // seat them.
        game().SetCharacterInPlay(c, 0);
    }

    const std::int16_t n = game().CreateEnemySquad(4);
    // The first free enemy squad, as 0 to 5 are kept for the player.
    EXPECT_EQ(n, 6);
    EXPECT_EQ(game().SquadMember(n, 0), 204);
    EXPECT_EQ(game().SquadMember(n, 1), 0);
    EXPECT_EQ(game().SquadMember(n, 2), 304);
    EXPECT_EQ(game().CharacterInPlay(204), 204);
    EXPECT_EQ(game().SquadDefinition(n), 4);
    EXPECT_EQ(game().SquadBehaviour(n), 3);
    EXPECT_EQ(game().SquadTarget(n), 44);
    EXPECT_EQ(game().SquadBattleBgm(n), 2);
    EXPECT_EQ(game().SquadFightsOn(n), 1);
    EXPECT_EQ(game().SquadNode(n), 9);
    EXPECT_EQ(game().SquadDeployed(n), 0);
    EXPECT_EQ(game().FindEnemySquad(4), n);

    game().SetSquadNode(n, 70);
    EXPECT_EQ(game().CreateEnemySquad(4), n);  // already there: unchanged
    EXPECT_EQ(game().SquadNode(n), 70);
    for (std::int16_t c : {204, 304}) game().SetCharacterClassRank(c, 1);
    // The sum of the members' rank values, 508; the empty slot adds nothing.
    EXPECT_EQ(game().EnemySquadReward(4), 204 + 304);

    // With all enemy squads taken: broken data, -1.
    for (std::int16_t s = 7; s < 60; ++s) {
        // Characters 1007 to 1059 lie outside the range the fixture puts in play, and without this
        // the slots would stay empty.
        game().SetCharacterInPlay(static_cast<std::int16_t>(s + 1000),
                                  static_cast<std::int16_t>(s + 1000));
        game().AssignToSquad(s, 0, static_cast<std::int16_t>(s + 1000));
    }
    // Uses definition 5, because asking for 4 again would return its existing squad instead of
    // looking for room.
    EXPECT_EQ(game().CreateEnemySquad(5), -1);
    const auto boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "部隊が一杯で敵が作れません");
}

TEST_F(SquadsTest, PlayerSquadsFromTheBuiltInTable) {
    const std::int16_t n = game().CreatePlayerSquad(201);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(game().SquadMember(0, 1), 66);
    EXPECT_EQ(game().SquadBehaviour(0), 1);
    EXPECT_EQ(game().SquadTarget(0), -1);
    EXPECT_EQ(game().CreatePlayerSquad(202), 1);
    for (std::int16_t s = 2; s < 6; ++s)
        game().AssignToSquad(s, 0, static_cast<std::int16_t>(70 + s));
    // Definition 201 already stands as squad 0, but unlike CreateEnemySquad this call does not
    // return the existing squad; it needs a free one among 0 to 5.
    EXPECT_EQ(game().CreatePlayerSquad(201), -1);
}

TEST_F(SquadsTest, SquadLevelRelativeAndHealing) {
    for (std::int16_t c : {60, 61, 62}) {
        GiveGrowth(c);
        game().Characters().records[c].classRank = 1;
    }
    game().AssignToSquad(2, 0, 60);
    game().AssignToSquad(2, 1, 61);
    game().AssignToSquad(2, 2, 62);
    game().SetCharacterLevel(60, 10, 0);
    game().SetCharacterLevel(61, 20, 0);
    game().SetCharacterLevel(62, 30, 0);
    // With a last argument of 1 the level is added to each member's own, so 10, 20 and 30 become
    // 12, 22 and 32; with 0 it replaces them.
    game().SetSquadLevel(2, 2, 1);
    EXPECT_EQ(game().CharacterLevel(60), 12);
    EXPECT_EQ(game().CharacterLevel(61), 22);
    EXPECT_EQ(game().CharacterLevel(62), 32);
    game().SetSquadLevel(2, 5, 0);
    EXPECT_EQ(game().CharacterLevel(61), 5);

    ::CharacterRecord& r = game().Characters().records[60];
    r.maxHp = 101;
    r.hp = 10;
    game().HealSquad(2);
    // One healing adds half of the maximum, rounded down: 10 + 50 = 60. The second would give 110
    // and stops at 101.
    EXPECT_EQ(r.hp, 60);
    game().HealSquad(2);
    EXPECT_EQ(r.hp, 101);
}

TEST_F(SquadsTest, LineupIsStoredAndPutBack) {
    game().AssignToSquad(0, 0, 11);
    game().AssignToSquad(4, 1, 12);
    game().SetSquadNode(0, 33);
    game().SaveSquadLineup();
    // Changes a member, empties a slot and moves a squad after the save, so each kind of change
    // has to be undone.
    game().AssignToSquad(0, 0, 13);
    game().AssignToSquad(4, 1, 0);
    game().SetSquadNode(0, 34);
    game().RestoreSquadLineup();
    EXPECT_EQ(game().SquadMember(0, 0), 11);
    EXPECT_EQ(game().SquadMember(4, 1), 12);
    EXPECT_EQ(game().SquadNode(0), 33);
    // 13 took its seat after the save; restoring must clear its record too, not just overwrite the
    // slot.
    ExpectBackLink(13, -1, -1);

    game().AssignToSquad(1, 2, 14);
    game().RemoveGuestMembers();
    EXPECT_EQ(game().SquadMember(1, 2), 0);
    EXPECT_EQ(game().SquadMember(0, 0), 11);
}

TEST_F(SquadsTest, AltTargetPreferenceFollowsSkillUses) {
    const std::int16_t attacker = 80, supporter = 82;
    game().Tables().DefinitionSlot(supporter).skillClass = 3;
    game().Tables().SetSkillList(3, 60, 700, 1);
    SkillRecord skill;
    skill.power = 1;
    skill.targetKind = 8;
    game().Tables().SetSkill(700, skill);
    game().Characters().records[supporter].slots[6] = 0;
    game().Characters().records[supporter].uses[6] = 3;
    game().AssignToSquad(8, 0, attacker);
    game().AssignToSquad(8, 2, supporter);

    EXPECT_EQ(game().SquadPrefersAltTarget(8), 0);  // the support skill is usable and in range
    // Only the target kind changes; the supporter keeps its seat and its uses, so the new answer
    // comes from the skill no longer fitting.
    skill.targetKind = 11;
    game().Tables().SetSkill(700, skill);
    EXPECT_EQ(game().SquadPrefersAltTarget(8), 1);
    game().Characters().records[attacker].uses[0] = 1;
    EXPECT_EQ(game().SquadPrefersAltTarget(8), 0);  // the attacker still has uses
    game().AssignToSquad(8, 0, 0);
    game().AssignToSquad(8, 2, 0);
    game().AssignToSquad(8, 1, attacker);
    EXPECT_EQ(game().SquadPrefersAltTarget(8), 1);  // no supporter
    // Slots 0 and 2 are empty, so the value comes from the member in the middle; a squad without
    // members gives -1.
    EXPECT_EQ(game().SquadOwnerValue(8), game().Characters().records[attacker].faction);
    EXPECT_EQ(game().SquadOwnerValue(9), -1);
}

}  // namespace
