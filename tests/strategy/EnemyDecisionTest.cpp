// The enemy's decision and its path search over small node graphs: the shortest path with its
// ties, goals that cannot be reached and paths longer than the buffer; and what each behaviour
// kind decides for a squad with or without a player's squad in its way.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "game/GameState.h"
#include "strategy/MapNodeView.h"
#include "strategy/StrategyMap.h"
#include "strategy/StrategyMapTestPeer.h"

namespace {

// Link order matters here, since FindPath breaks some ties by link slot. A link also runs one way:
// giving node 7 the link 8 adds nothing to node 8's own record.
struct Node {
    std::int16_t number;
    std::vector<std::int16_t> links;  // slot order; the slots after them stay 0
};

// Node records are replaced for one test and put back after it.
class NodeGraphTest : public ::testing::Test {
  protected:
    // The records are saved before the graph is emptied; the other way round, TearDown would put
    // back blanks. Both loops start at 1 because 0 in a link slot means no link, so record 0 is
    // neither saved nor replaced.
    void SetUp() override {
        for (int n = 1; n < MapNodeCount; ++n) saved_[n] = *gameState.Tables().Node(n);
        Graph({});
    }
    void TearDown() override {
        for (int n = 1; n < MapNodeCount; ++n) gameState.Tables().SetNode(n, saved_[n]);
    }
    // Every node emptied, then the given ones linked.
    static void Graph(std::initializer_list<Node> nodes) {
        for (int n = 1; n < MapNodeCount; ++n) gameState.Tables().SetNode(n, MapNode{});
        for (const Node& node : nodes) Link(node);
    }
    // The whole record is replaced, so linking a number twice keeps only the later links. The
    // links are copied without a bound check, so a test must not give more than the record has
    // link slots.
    static void Link(const Node& node) {
        MapNode record;
        record.words[MapNodeView::TypeWord] = 1;  // a village
        for (std::size_t i = 0; i < node.links.size(); ++i)
            record.words[MapNodeView::LinkWord + i] = node.links[i];
        gameState.Tables().SetNode(node.number, record);
    }
    // A chain first..last, each node linked to the one before and the one after.
    static void Chain(std::int16_t first, std::int16_t last) {
        // The node before takes slot 0 and the one after slot 1, except that the first node has
        // only its successor. Chain(5, 9) gives 5 the link 6, 6 the links 5 and 7, and 9 the link
        // 8. Equal ends give one node without links.
        for (std::int16_t n = first; n <= last; ++n) {
            std::vector<std::int16_t> links;
            if (n > first) links.push_back(static_cast<std::int16_t>(n - 1));
            if (n < last) links.push_back(static_cast<std::int16_t>(n + 1));
            Link({n, links});
        }
    }

    // Indexed by node number, so element 0 stays unused.
    MapNode saved_[MapNodeCount];
};

using FindPathTest = NodeGraphTest;

// An expected path holds both its ends: from 2 to 3 it is {2, 3}, length 2. A start that is
// already the goal expects length 0, the same answer as a goal that can't be reached.
struct PathCase {
    const char* name;
    std::vector<Node> nodes;
    std::int16_t chainFirst, chainLast;  // a chain added to the nodes (0, 0: none)
    std::int16_t start, goal;
    std::vector<std::int16_t> path;  // empty: length 0
};

// In the first tie, 1-2-3 and 1-5-3 are equally long, but node 2 has a third link and so counts as
// a junction; 5 wins although 2 sits in the lower slot. With no junction on either route, the slot
// decides and 2 beats 4. In the ring, nodes 2, 3 and 4 link only to each other, so a walk that
// never turns back goes round without meeting 7.
TEST_F(FindPathTest, FindsTheShortestPathAndKeepsTheFirstOfEqualOnes) {
    // A junction has a third link; the dead link 99 leads nowhere.
    const PathCase cases[] = {
        {"neighbour", {{1, {2}}, {2, {1, 3}}, {3, {2}}}, 0, 0, 2, 3, {2, 3}},
        {"the shorter of two routes, though its link comes later",
         {{1, {2, 6, 99}}, {2, {1, 3}}, {3, {2, 4}}, {4, {3, 5}}, {5, {4, 6}}, {6, {1, 5}}},
         0,
         0,
         1,
         5,
         {1, 6, 5}},
        {"a tie goes to the route that passes no junction",
         {{1, {2, 5, 99}}, {2, {1, 3, 99}}, {3, {2, 5}}, {5, {1, 3}}},
         0,
         0,
         1,
         3,
         {1, 5, 3}},
        {"a tie of equal junctions goes to the lower link slot",
         {{1, {2, 4, 99}}, {2, {1, 3}}, {3, {2, 4}}, {4, {1, 3}}},
         0,
         0,
         1,
         3,
         {1, 2, 3}},
        {"a route through junctions",
         {{1, {2, 3, 99}}, {2, {1, 4, 99}}, {4, {2, 5}}},
         5,
         9,
         1,
         9,
         {1, 2, 4, 5, 6, 7, 8, 9}},
        {"unreachable goal", {{1, {2}}, {2, {1, 3}}, {3, {2}}, {7, {8}}}, 0, 0, 1, 7, {}},
        {"start is the goal", {{1, {2}}, {2, {1}}}, 0, 0, 2, 2, {}},
        {"a ring of corridors that never ends runs past the buffer",
         {{1, {2, 98, 99}}, {2, {3, 4}}, {3, {4, 2}}, {4, {2, 3}}},
         0,
         0,
         1,
         7,
         {}},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one node table, so links of the case before would otherwise open extra
        // routes.
        Graph({});
        // The chain goes in first so that a node listed by the case replaces the chain's record
        // for the same number.
        if (c.chainFirst != 0) Chain(c.chainFirst, c.chainLast);
        for (const Node& node : c.nodes) Link(node);
        auto map = std::make_unique<StrategyMap>();
        std::vector<std::int16_t> path(StrategyMap::PathCapacity, -7);
        const std::int16_t length = map->FindPath(c.start, c.goal, path.data());
        // This has to stop the test on a mismatch, because the next line uses the length to form
        // an iterator range into the buffer.
        ASSERT_EQ(length, static_cast<std::int16_t>(c.path.size()));
        EXPECT_EQ(std::vector<std::int16_t>(path.begin(), path.begin() + length), c.path);
    }
}

// The longest simple path visits nodes 1 to MapNodeCount - 1 once each. The -7 filled in
// beforehand shows whether the element after the path was touched; reading it needs PathCapacity
// to be at least MapNodeCount.
TEST_F(FindPathTest, AChainThroughEveryNodeFillsThePathExactly) {
    Chain(1, MapNodeCount - 1);
    auto map = std::make_unique<StrategyMap>();
    std::vector<std::int16_t> path(StrategyMap::PathCapacity, -7);
    ASSERT_EQ(map->FindPath(1, MapNodeCount - 1, path.data()), MapNodeCount - 1);
    for (int i = 0; i < MapNodeCount - 1; ++i) ASSERT_EQ(path[i], i + 1);
    EXPECT_EQ(path[MapNodeCount - 1], -7) << "nothing written past the path";
}

// ---- the decision ----

constexpr std::int16_t Enemy = 6, Player = 0;
constexpr std::int16_t EnemyMember = 100, PlayerMember = 3;

// Squads stand on the chain 1 to 12, so a step's direction shows in its number: from 5, heading
// for 9 gives 6 and heading for 2 gives 4. Game data is filled first, then loaded into the map,
// then the decision is asked for.
class EnemyDecisionTest : public NodeGraphTest {
  protected:
    // The base class empties the graph, so it must run before the chain is laid. The character
    // records are copied because SetAttack writes into the game's live record.
    void SetUp() override {
        NodeGraphTest::SetUp();
        Chain(1, 12);
        gameState.ResetSquads();
        savedRecord_ = *gameState.CharacterRecord(EnemyMember);
        savedPlayerRecord_ = *gameState.CharacterRecord(PlayerMember);
        gameState.SetCharacterInPlay(EnemyMember, EnemyMember);
        gameState.SetCharacterInPlay(PlayerMember, PlayerMember);
        map_ = std::make_unique<StrategyMap>();
    }
    void TearDown() override {
        gameState.ResetSquads();
        gameState.SetCharacterInPlay(EnemyMember, 0);
        gameState.SetCharacterInPlay(PlayerMember, 0);
        *gameState.CharacterRecord(EnemyMember) = savedRecord_;
        *gameState.CharacterRecord(PlayerMember) = savedPlayerRecord_;
        gameState.ClearEventQueue();
        NodeGraphTest::TearDown();
    }
    // Whether the squad's first member has uses left of its attack: without them the squad
    // prefers its other target.
    static void SetAttack(bool usesLeft) {
        CharacterRecord* r = gameState.CharacterRecord(EnemyMember);
        // Selecting slot 0 makes the count set below the one that belongs to the selected attack.
        r->selectedSlot[0] = 0;
        r->uses[0] = usesLeft ? 3 : 0;
    }
    // The squads are put in the game's data and the map takes them in, as at a scene start.
    void PlaceEnemy(std::int16_t node, std::int16_t kind, std::int16_t target,
                    std::int16_t altTarget) {
        Squad& s = gameState.Squads().squads[Enemy];
        s.exists = s.deployed = 1;
        gameState.AssignToSquad(Enemy, 0, EnemyMember);
        s.node = node;
        s.behaviour = kind;
        s.target = target;
        s.altTarget = altTarget;
        // Loading comes last, once node, behaviour and targets are all filled in. PlacePlayer
        // loads again, which takes in both squads whichever was placed first.
        map_->LoadSquads();
    }
    void PlacePlayer(std::int16_t node) {
        Squad& s = gameState.Squads().squads[Player];
        s.exists = s.deployed = 1;
        gameState.AssignToSquad(Player, 0, PlayerMember);
        s.node = node;
        map_->LoadSquads();
    }
    // A decision to move left behind by the map's last squad, so that a case that stays must
    // say so itself.
    void DecideAMoveFirst() {
        // From 5 toward 9 with no wait, this leaves one move to node 6 in the map. The squads are
        // then reset but the map object is kept, since it holds the stale result that the next
        // decision has to overwrite.
        PlaceEnemy(5, 2, 9, 2);
        SetAttack(true);
        gameState.SetSquadWaitTurns(Enemy, 0);
        map_->DecideEnemyMove(Enemy);
        ASSERT_EQ(map_->EnemyMoves(), 1);
        gameState.ResetSquads();
    }

    std::unique_ptr<StrategyMap> map_;
    CharacterRecord savedRecord_, savedPlayerRecord_;
};

// The step is compared only when a move is expected, so its 0 in the staying rows is a filler.
// headingAlt is compared in each row, even when the squad stays.
struct DecisionCase {
    const char* name;
    std::int16_t kind, node, target, altTarget;
    bool usesLeft;
    std::int16_t waitTurns;   // turns the squad must wait; it has waited none
    std::int16_t playerNode;  // 0: no player squad
    std::int16_t moves, step;
    std::int16_t headingAlt;
};

// With its uses gone, kind 2 turns from 9 to 2 and would step to 4; a player's squad there stops
// it, yet headingAlt is still 1. Kind 4 steps onto a player's squad at 6 even without uses. Kind 3
// standing on its target strikes a squad at 6, one link away, but ignores one at 8. Target 40 lies
// outside the chain, so no path leads there.
TEST_F(EnemyDecisionTest, EachBehaviourKindStaysOrTakesOneStep) {
    const DecisionCase cases[] = {
        {"1 stationary", 1, 5, 9, 2, true, 0, 0, 0, 0, 0},
        {"2 toward its target", 2, 5, 9, 2, true, 0, 0, 1, 6, 0},
        {"2 not yet waited its turns", 2, 5, 9, 2, true, 2, 0, 0, 0, 0},
        {"2 to the other target", 2, 5, 9, 2, false, 0, 0, 1, 4, 1},
        {"2 to the other target does not attack", 2, 5, 9, 2, false, 0, 4, 0, 0, 1},
        {"2 to its target attacks", 2, 5, 9, 2, true, 0, 6, 1, 6, 0},
        {"4 attacks whatever its skills", 4, 5, 9, 2, false, 0, 6, 1, 6, 0},
        {"4 target out of reach", 4, 5, 40, 2, true, 0, 0, 0, 0, 0},
        {"3 toward its target", 3, 5, 2, 9, true, 0, 0, 1, 4, 0},
        {"3 on the way, its skills spare a squad", 3, 5, 2, 9, false, 0, 4, 0, 0, 0},
        {"3 on its target strikes beside it", 3, 5, 5, 9, true, 0, 6, 1, 6, 0},
        {"3 on its target, its skills hold it back", 3, 5, 5, 9, false, 0, 6, 0, 0, 0},
        {"3 on its target, nobody beside it", 3, 5, 5, 9, true, 0, 8, 0, 0, 0},
        {"a kind outside the table stays", 7, 5, 9, 2, true, 0, 6, 0, 0, 0},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        gameState.ResetSquads();
        map_ = std::make_unique<StrategyMap>();
        DecideAMoveFirst();
        PlaceEnemy(c.node, c.kind, c.target, c.altTarget);
        // The uses and the wait are set after the preliminary move, which sets both for its own
        // purposes.
        SetAttack(c.usesLeft);
        gameState.SetSquadWaitTurns(Enemy, c.waitTurns);
        if (c.playerNode != 0) PlacePlayer(c.playerNode);
        map_->DecideEnemyMove(Enemy);
        EXPECT_EQ(map_->EnemyMoves(), c.moves);
        if (c.moves) {
            EXPECT_EQ(map_->EnemyStepNode(), c.step);
        }
        EXPECT_EQ(gameState.Squads().squads[Enemy].headingAlt, c.headingAlt);
    }
}

// The refused decision after one turn must not restart the count: if it did, the second turn would
// again make one of two and the squad would stay. Only the decision that moves brings turnsWaited
// back to 0. The map isn't loaded again in between, so the turns counted in the game's data have
// to reach the decision directly.
TEST_F(EnemyDecisionTest, DecidingStartsTheWaitAgain) {
    PlaceEnemy(5, 2, 9, 2);
    SetAttack(true);
    gameState.SetSquadWaitTurns(Enemy, 2);
    gameState.CountSquadTurn(Enemy);
    map_->DecideEnemyMove(Enemy);
    EXPECT_EQ(map_->EnemyMoves(), 0) << "one turn of two waited";
    gameState.CountSquadTurn(Enemy);
    map_->DecideEnemyMove(Enemy);
    EXPECT_EQ(map_->EnemyMoves(), 1);
    EXPECT_EQ(gameState.Squads().squads[Enemy].turnsWaited, 0);
    EXPECT_EQ(gameState.SquadWaitOver(Enemy), 0);
}

// The search works from either side: with the enemy on 5 and the player on 4, each finds the
// other. Hiding is done in the map alone, so the player's squad still stands in the game's data
// when the enemy no longer finds it. A squad number of -1 is accepted and finds nobody.
TEST_F(EnemyDecisionTest, ASquadBesideItsOpponentFindsIt) {
    PlaceEnemy(5, 3, 5, 9);
    EXPECT_EQ(map_->SquadBesideOpponent(Enemy), -1);
    EXPECT_EQ(map_->SquadBesideOpponent(Player), -1) << "a squad not on the map";
    PlacePlayer(4);
    EXPECT_EQ(map_->SquadBesideOpponent(Enemy), Player);
    EXPECT_EQ(map_->SquadBesideOpponent(Player), Enemy);
    StrategyMapTestPeer::HidePlayerSquad(*map_, Player);
    EXPECT_EQ(map_->SquadBesideOpponent(Enemy), -1) << "a hidden player squad is not seen";
    EXPECT_EQ(map_->SquadBesideOpponent(-1), -1);
}

}  // namespace
