/*
 * Checks the values that the game's parts leave in GameState for each other, mainly battle
 * requests, queues and event battle records. GameDataTest builds a new GameState for each test,
 * and the set-up here adds a player squad on node 10 and an enemy squad on node 20. The battle
 * tests derive stages and opponents from those positions. Records are fetched once and read again
 * after later calls, so GameState has to rewrite them in place.
 */
#include "GameDataFixture.h"

namespace {

class HandOverTest : public GameDataTest {
  protected:
    void SetUp() override {
        GameDataTest::SetUp();
        game().ResetSquads();
        // With -1 in both fields no character belongs to a squad, so the assignments below are the
        // only ones.
        for (auto& r : game().Characters().records) r.squad = r.squadSlot = -1;
        for (std::int16_t c = 1; c < 100; ++c) game().SetCharacterInPlay(c, c);
        // Nodes 10 and 20 hold stages 3 and 4.
        MapNode node;
        // Word 22 of a node is where a battle request finds its stage. The same local node is
        // changed and stored twice, so each table entry has to keep its own copy.
        node.words[22] = 3;
        game().Tables().SetNode(10, node);
        node.words[22] = 4;
        game().Tables().SetNode(20, node);
        game().AssignToSquad(1, 0, 11);
        game().SetSquadNode(1, 10);
        game().AssignToSquad(12, 0, 50);
        game().SetSquadNode(12, 20);
    }
};

TEST_F(HandOverTest, BattleRequestTakesTheStageOfTheAttackedNode) {
    game().ClearBattleRequest();
    BattleRequest* r = game().GetBattleRequest();
    EXPECT_EQ(r->stage, -1);
    EXPECT_EQ(r->enemySquad, -1);
    r->playerWiped = 1;
    game().ClearBattleRequest();
    // The arguments are the enemy squad, the player squad and whether the enemy attacks. The last
    // one decides whose node supplies the stage.
    game().SetBattleRequest(12, 1, 0);
    EXPECT_EQ(r->stage, 4);  // the player attacks: at the enemy's node
    EXPECT_EQ(r->playerNode, 10);
    EXPECT_EQ(r->enemyNode, 20);
    EXPECT_EQ(r->playerWiped, 0);
    EXPECT_EQ(r->word10, 0);

    // Tells the two marks apart: a new request resets `ended` but keeps `playerWiped`, which only
    // ClearBattleRequest resets.
    r->playerWiped = 1;
    r->ended = 1;
    game().SetBattleRequest(12, 1, 1);
    EXPECT_EQ(r->stage, 3);  // the enemy attacks: at the player's node
    EXPECT_EQ(r->enemyAttacks, 1);
    EXPECT_EQ(r->playerWiped, 1);  // kept
    EXPECT_EQ(r->ended, 0);
}

TEST_F(HandOverTest, SeriesAndSingleBattles) {
    game().ResetBattleSeries();
    // A series names its enemy by definition, not by squad number. Series 0 looks for definition
    // 5, so giving it to squad 12 makes that squad the opponent.
    game().Squads().squads[12].definition = 5;
    game().RequestBattleSeries(0);
    EXPECT_EQ(game().BattleSeriesState(), 1);
    EXPECT_EQ(game().IsBattleSeriesListed(), 1);
    EXPECT_EQ(game().ForcedBattle(), 1);
    game().SetSquadNode(0, 9);
    game().AssignToSquad(0, 0, 12);
    game().StartRequestedBattle();
    EXPECT_EQ(game().GetBattleRequest()->playerSquad, 0);
    EXPECT_EQ(game().GetBattleRequest()->enemySquad, 12);
    EXPECT_EQ(game().BattleSeriesDone(), 1);

    // A battle at a node after the series: single mode with the squads on that node.
    game().RequestBattleAtNode(20, 1);
    // Puts the player's squad on the enemy's node, because a single battle takes both squads from
    // the requested node.
    game().SetSquadNode(1, 20);
    game().StartRequestedBattle();
    EXPECT_EQ(game().GetBattleRequest()->playerSquad, 1);
    EXPECT_EQ(game().GetBattleRequest()->enemySquad, 12);
    EXPECT_EQ(game().GetBattleRequest()->enemyAttacks, 1);

    // A second listed request keeps the next index: no pair is invented.
    game().RequestBattleSeries(1);
    game().StartRequestedBattle();
    EXPECT_EQ(game().GetBattleRequest()->playerSquad, -1);
    EXPECT_EQ(game().GetBattleRequest()->enemySquad, -1);
    std::int16_t p = 0, e = 0;
    game().NextSeriesBattle(&p, &e);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(e, -1);  // no squad built from definition 7
    // Index 4 lies beyond the 2 entries of series 1, so no player squad comes back and the index
    // does not move on.
    game().GetBattleSeries()->nextIndex = 4;
    game().NextSeriesBattle(&p, &e);
    EXPECT_EQ(p, -1);
    EXPECT_EQ(game().GetBattleSeries()->nextIndex, 4);
    game().RequestBattleSeries(2);  // not in the table
    // The rejected request leaves the list of series 1 in place, with its count of 2.
    EXPECT_EQ(game().GetBattleSeries()->count, 2);
}

TEST_F(HandOverTest, CharacterQueueHoldsAtMost22) {
    game().ClearCharacterQueue();
    EXPECT_EQ(game().CharacterQueuePending(), 0);
    // Characters 23 to 25 find the queue full and are dropped; the first 22 come out in the order
    // they went in.
    for (std::int16_t c = 1; c <= 25; ++c) game().PushCharacterQueue(c);
    EXPECT_EQ(game().HandOver().characterQueueCount, 22);
    for (std::int16_t c = 1; c <= 22; ++c) {
        ASSERT_EQ(game().CharacterQueuePending(), 1);
        EXPECT_EQ(game().PopCharacterQueue(), c);
    }
    EXPECT_EQ(game().CharacterQueuePending(), 0);
    // An empty queue also answers 0, so callers should ask CharacterQueuePending first.
    EXPECT_EQ(game().PopCharacterQueue(), 0);
}

TEST_F(HandOverTest, EventQueueStoreCopiesFromTheFirstEntry) {
    GameState::EventQueueEntry entries[256];
    for (int i = 0; i < 256; ++i) entries[i].kind = static_cast<std::int16_t>(i);
    // With 10 entries and position 3, only entries 3 to 9 are stored: 10 - 3 = 7. They move to the
    // front, so the position reads back as 0.
    game().StoreEventQueue(entries, 10, 3, 42);
    GameState::EventQueueEntry out[256];
    std::int16_t count = 0, position = 9, value = 0;
    game().LoadEventQueue(out, &count, &position, &value);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(out[0].kind, 3);
    EXPECT_EQ(out[6].kind, 9);
    // The source had kind 7 at this index, so the 0 and the -1 below show that entries after the
    // stored ones come back in their empty state.
    EXPECT_EQ(out[7].kind, 0);
    EXPECT_EQ(out[7].params[0], -1);
}

TEST_F(HandOverTest, EventBattleRecordsAndPlainValues) {
    EventBattleRecord* r = game().GetEventBattleRecord(0);
    r->stage = 5;
    r->units[4].hp = 80;
    r->units[4].flags = 3;
    game().ClearEventBattleRecord(0);
    EXPECT_EQ(r->nextScript, -1);
    EXPECT_EQ(r->units[4].hp, 0);
    EXPECT_EQ(r->units[4].flags, 3);  // not cleared
    // An index outside the records gives a null pointer, which callers have to check before use.
    EXPECT_EQ(game().GetEventBattleRecord(40), nullptr);

    game().SetMapViewPosition(-5, 7);
    std::int32_t x = 0, y = 0;
    game().GetMapViewPosition(&x, &y);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, 7);
    game().SetBattleBgm(1, 19);
    // Slot 4 is not accepted: the write is dropped and reading it gives 0.
    game().SetBattleBgm(4, 1);
    EXPECT_EQ(game().BattleBgm(1), 19);
    EXPECT_EQ(game().BattleBgm(4), 0);
    game().CountBattleRound();
    EXPECT_EQ(game().BattleRoundCount(), 1);
    game().MarkMoviePlaying();
    game().StopMovie();
    EXPECT_EQ(game().MoviePlaying(), 0);
    EXPECT_EQ(game().MovieStatus(), -1);
}

}  // namespace
