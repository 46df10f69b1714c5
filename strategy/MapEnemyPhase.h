#pragma once
#include <cstdint>

#include "strategy/MapNodeView.h"

class MapEnemyHost;

// The enemy's phase of a turn: its squads take their turns one after another, each shown a
// moment, then staying or taking one step toward the goal of its behaviour kind, by the
// shortest path over the node links; the step's walk ends in an arrival or a battle.
class MapEnemyPhase {
  public:
    // A path holds at most one entry per node of the map.
    static constexpr int PathCapacity = MapNodeCount;

    // The scan starts again from the first enemy squad.
    void Rewind() { index_ = 0; }
    // The phase's start: the scan from the first squad, no squad done.
    void Start() {
        index_ = 0;
        done_ = 0;
    }
    // One frame of the phase while no walk is pending: the next squad that may act is found at
    // the turn's first frame, shown, and decides; the phase ends after the last squad.
    void Run(MapEnemyHost& map);
    // One frame of the current squad's walk to its step node; at its end the squad arrives or a
    // battle is set up against the player's squad standing there.
    void Walk(MapEnemyHost& map);

    // Sets the move flag and, when the squad moves, the step node, by the squad's behaviour
    // kind; a kind outside 1..4 stays.
    void Decide(const MapEnemyHost& map, std::int16_t squad);
    // The shortest path from start to goal over the node links, both ends included, written
    // to path (PathCapacity entries); its node count. 0 when start is the goal, the goal
    // cannot be reached or no path fits. Of equal paths the one found first is kept.
    static std::int16_t FindPath(std::int16_t start, std::int16_t goal, std::int16_t* path);
    // For an enemy squad the first deployed player squad on a node linked to its own; for a
    // player squad the first enemy squad so placed, deployed ones first; -1 none.
    static std::int16_t SquadBesideOpponent(const MapEnemyHost& map, std::int16_t squad);

    // Whether the squad last decided moves, and to which node.
    std::int16_t Moves() const { return moves_; }
    std::int16_t StepNode() const { return stepNode_; }

  private:
    void StepSquad(MapEnemyHost& map);

    // The scan: squad = index + 6.
    std::int16_t index_ = 0;
    std::int16_t done_ = 0;
    // Frames the current squad has been shown.
    std::int16_t step_ = 0;
    std::int16_t moves_ = 0;
    std::int16_t stepNode_ = 0;
};
