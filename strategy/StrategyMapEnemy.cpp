// The enemy's turn on the map: each squad's decision (stay, or one step toward the goal of its
// behaviour kind), the shortest path over the node links that the step is taken from, the walk
// of that step and what it ends in (arrival, or a battle against the player's squad there).
#include <cstdint>

#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "strategy/MapNodeView.h"
#include "strategy/MapNumbers.h"
#include "strategy/StrategyMap.h"

namespace {

// Behaviour kinds of an enemy squad.
enum Behaviour : std::int16_t {
    Stationary = 1,
    AdvanceMayTurn = 2,  // to its target, or to the alternative one when its skills say so
    HoldAndStrike = 3,   // to its target, then strikes at the player's squads beside it
    AdvanceOnly = 4,
};
constexpr int ThirdLink = 2;  // a node with a third link is a junction
constexpr std::int16_t PlayerSide = 0;
constexpr std::int16_t EnemyAttacks = 1;
constexpr std::int16_t PathCapacity = StrategyMap::PathCapacity;

bool IsSquad(std::int16_t squad) {
    return squad >= 0 && squad < MapSquad::Count;
}

// Link slot i of a node, 0 for none or a node outside the table.
std::int16_t LinkSlot(std::int16_t node, int i) {
    if (node <= 0 || node >= MapNodeCount) return 0;
    return MapNodeView::At(node).Link(i);
}

bool IsJunction(std::int16_t node) {
    return LinkSlot(node, ThirdLink) != 0;
}

// The search: a pool of candidate paths, each walked through corridor nodes until it reaches
// the goal, dies, or stands on a junction, where one new candidate per onward link joins the
// end of the open list. The list is taken in order, so the search spreads junction by junction
// and, of equal paths, the one found first stays. The pool, the open list and the visited list
// hold one entry per node; a branch that finds the pool spent is dropped, and the search stops
// after a bounded number of candidates, so that no map can make it run on.
class PathSearch {
  public:
    PathSearch(std::int16_t start, std::int16_t goal) : goal_(goal) {
        for (Candidate& c : pool_) c.current = -1;
        for (std::int16_t& v : visited_) v = -1;
        if (IsJunction(start)) Visit(start);
        for (int i = 0; i < MapNodeView::LinkCount; ++i) {
            const std::int16_t link = LinkSlot(start, i);
            if (link == 0) break;
            if (!Append(start, link, start, 1)) break;
        }
    }

    // The best path's node count, written to out; 0 when no candidate reached the goal.
    std::int16_t Run(std::int16_t* out) {
        while (openCount_ > 0) {
            const int c = open_[openFirst_];
            openFirst_ = (openFirst_ + 1) % PathCapacity;
            --openCount_;
            switch (Step(pool_[c])) {
                case Outcome::Branch:
                    Branch(pool_[c]);
                    break;
                case Outcome::Goal:
                    if (best_ < 0 || pool_[c].count < bestCount_) {
                        if (best_ >= 0) pool_[best_].current = -1;
                        best_ = c;
                        bestCount_ = pool_[c].count;
                        continue;
                    }
                    break;
                case Outcome::Dead:
                    break;
            }
            // A candidate that has left the list is free again unless it holds the best path.
            pool_[c].current = -1;
        }
        if (best_ < 0) return 0;
        for (std::int16_t i = 0; i < bestCount_; ++i) out[i] = pool_[best_].path[i];
        return bestCount_;
    }

  private:
    enum class Outcome { Goal, Dead, Branch };
    struct Candidate {
        std::int16_t previous = -1;
        std::int16_t current = -1;  // -1: free
        std::int16_t hint = -1;     // the link of the first step
        std::int16_t count = 0;
        std::int16_t path[PathCapacity];
    };
    // Candidates made by one search at most: enough for every map of branching roads, and an
    // end for a map whose roads would make the search run on.
    static constexpr int CandidateBudget = PathCapacity * PathCapacity / 4;

    Outcome Step(Candidate& c) {
        for (;;) {
            std::int16_t b;
            if (c.previous == -1) {
                b = c.hint;
                c.hint = -1;
            } else {
                b = LinkSlot(c.current, 0);
                if (b == c.previous) b = LinkSlot(c.current, 1);
            }
            // A path that would not fit is no path.
            if (c.count >= PathCapacity) return Outcome::Dead;
            c.path[c.count] = b;
            c.count = static_cast<std::int16_t>(c.count + 1);
            if (b == goal_) return Outcome::Goal;
            if (b <= 0 || b >= MapNodeCount || c.count > bestCount_) return Outcome::Dead;
            c.previous = c.current;
            c.current = b;
            if (!IsJunction(b)) continue;
            for (std::int16_t i = 0; i + 1 < c.count; ++i)
                if (c.path[i] == b) return Outcome::Dead;  // a loop
            Visit(b);
            return Outcome::Branch;
        }
    }

    // One new candidate for each link of the junction but the one the path came from.
    void Branch(const Candidate& c) {
        for (int i = 0; i < MapNodeView::LinkCount; ++i) {
            const std::int16_t link = LinkSlot(c.current, i);
            if (link == 0) break;
            if (link == c.previous) continue;
            if (!Append(c.current, link, c.path, c.count)) return;
        }
    }
    bool Append(std::int16_t at, std::int16_t link, std::int16_t start, std::int16_t count) {
        const std::int16_t path[1] = {start};
        return Append(at, link, path, count);
    }
    // The first free candidate, set up and appended to the open list; false when the pool or
    // the budget is spent.
    bool Append(std::int16_t at, std::int16_t link, const std::int16_t* path, std::int16_t count) {
        if (made_ >= CandidateBudget) return false;
        for (int n = 0; n < PathCapacity; ++n) {
            Candidate& d = pool_[n];
            if (d.current != -1) continue;
            d.previous = -1;
            d.current = at;
            d.hint = link;
            d.count = count;
            for (std::int16_t k = 0; k < count; ++k) d.path[k] = path[k];
            open_[(openFirst_ + openCount_) % PathCapacity] = static_cast<std::int16_t>(n);
            ++openCount_;
            ++made_;
            return true;
        }
        return false;
    }
    void Visit(std::int16_t node) {
        if (visitedCount_ < PathCapacity) visited_[visitedCount_++] = node;
    }

    std::int16_t goal_;
    std::int16_t bestCount_ = PathCapacity;
    int best_ = -1;
    Candidate pool_[PathCapacity];
    // The open list: a ring of candidate numbers, taken from the front.
    std::int16_t open_[PathCapacity] = {};
    int openFirst_ = 0, openCount_ = 0;
    int made_ = 0;
    std::int16_t visited_[PathCapacity];
    int visitedCount_ = 0;
};

}  // namespace

std::int16_t StrategyMap::FindPath(std::int16_t start, std::int16_t goal,
                                   std::int16_t* path) const {
    if (start == goal || path == nullptr) return 0;
    PathSearch search(start, goal);
    return search.Run(path);
}

void StrategyMap::DecideEnemyMove(std::int16_t s) {
    enemyMoves = 0;
    if (!IsSquad(s)) return;
    const std::int16_t kind = gameState.SquadBehaviour(s);
    const std::int16_t n = gameState.SquadNode(s);
    std::int16_t path[PathCapacity];
    // One step toward the goal, when there is a path to it.
    auto stepToward = [&](std::int16_t goal) {
        if (FindPath(n, goal, path) <= 1) return false;
        enemyStepNode = path[1];
        return true;
    };
    switch (kind) {
        case Stationary:
            break;
        case AdvanceMayTurn:
        case AdvanceOnly:
            if (gameState.SquadWaitOver(s) == 0) break;
            gameState.SetSquadTurnsWaited(s, 0);
            if (kind == AdvanceMayTurn && gameState.SquadPrefersAltTarget(s) == 1) {
                gameState.SetSquadHeadingAlt(s, 1);
                // On its way to the other target the squad does not attack.
                if (stepToward(gameState.SquadAltTarget(s)))
                    enemyMoves = gameState.IsNodeOccupied(enemyStepNode, PlayerSide) ? 0 : 1;
            } else {
                gameState.SetSquadHeadingAlt(s, 0);
                // Also onto a player's squad: that is an attack.
                if (stepToward(gameState.SquadTarget(s))) enemyMoves = 1;
            }
            break;
        case HoldAndStrike: {
            const std::int16_t target = gameState.SquadTarget(s);
            if (target == n) {
                const std::int16_t o = SquadBesideOpponent(s);
                if (o == -1 || gameState.SquadPrefersAltTarget(s) == 1) break;
                enemyStepNode = gameState.SquadNode(o);
                enemyMoves = 1;
            } else if (stepToward(target)) {
                enemyMoves = gameState.SquadPrefersAltTarget(s) == 1 &&
                                     gameState.IsNodeOccupied(enemyStepNode, PlayerSide)
                                 ? 0
                                 : 1;
            }
            break;
        }
        default:
            // A behaviour kind outside the table: the squad stays.
            break;
    }
}

std::int16_t StrategyMap::SquadBesideOpponent(std::int16_t s) const {
    if (!IsSquad(s)) return -1;
    std::int16_t links[MapNodeView::LinkCount];
    const std::int16_t count = NodeLinks(squads[s].node, links);
    for (std::int16_t i = 0; i < count; ++i) {
        if (s >= MapSquad::PlayerCount) {
            for (std::int16_t p = 0; p < MapSquad::PlayerCount; ++p)
                if (squads[p].exists && squads[p].deployed && squads[p].node == links[i]) return p;
        } else {
            const std::int16_t e = EnemySquadAtNode(links[i]);
            if (e >= 0) return e;
        }
    }
    return -1;
}

void StrategyMap::WalkEnemySquad() {
    const std::int32_t f = modeFrame;
    // The squad whose turn it is was handed over as the moving squad: the turn's first frame
    // has set the enemy index back for the next scan.
    const std::int16_t s = static_cast<std::int16_t>(moves.MovingSquad() + MapSquad::PlayerCount);
    const std::int16_t to = moves.StepNode();
    auto finish = [&] {
        gameState.StopSe(SeMarch);
        ReleaseSquadPointer();
        moves.End();
        enemyDone = 1;
    };
    if (s < MapSquad::PlayerCount || s >= MapSquad::Count) {
        finish();
        RequestMode(MAP_MODE_TURN);
        return;
    }
    if (f == 0) {
        gameState.PlaySeLoop(SeMarch);
        if (!BeginRoadWalk(s, to)) {
            // No road leads there: the squad stays, its turn is over, and the turn looks for
            // the next squad.
            finish();
            MarkSquadActed(s);
            RequestMode(MAP_MODE_TURN);
            return;
        }
    }
    if (f < WalkFrames) {
        StepRoadWalk(s, f);
        return;
    }
    finish();
    MapSquad& squad = squads[s];
    const std::int16_t p = PlayerSquadAtNode(to);
    if (p == -1) {
        MarkSquadActed(s);
        squad.node = to;
        RefreshSquadMarkers();
        StoreSquads();
        if (gameState.SquadBehaviour(s) == AdvanceMayTurn && gameState.SquadTarget(s) == to)
            gameState.SetSquadBehaviour(s, Stationary);
        ReachLocation(gameState.BaseAtNode(to), s);
        gameState.SetActiveSquad(s);
    } else {
        StoreSquads();
        gameState.SetBattleRequest(s, p, EnemyAttacks);
        moves.SetBattleFlag(1);
    }
    PushEvent(MAP_MODE_EVALUATE_RULES);
    RunNextEvent();
}
