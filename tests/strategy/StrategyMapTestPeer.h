#pragma once

#include "strategy/StrategyMap.h"

// The states a test sets up on the map before it plays it from there: a squad placed by hand, a
// flag a battle would have left. Reads go through the map's own
// accessors.
class StrategyMapTestPeer {
  public:
    explicit StrategyMapTestPeer(StrategyMap& map) : map_(map) {}
    explicit StrategyMapTestPeer(StrategyMap* map) : map_(*map) {}

    MapSquad& Squad(int squad) { return map_.squads[squad]; }
    std::int16_t& Phase() { return map_.phase; }
    std::int16_t& MoveMode() { return map_.moveMode; }
    std::int16_t& MenuOpen() { return map_.menuOpen; }
    std::int16_t& ViewMode() { return map_.viewport.viewMode; }
    std::int16_t& BannerSwitch() { return map_.banners.switch_; }
    std::int16_t& LeaveFlag() { return map_.eventRules.leaveFlag_; }
    std::int16_t& BattleFlag() { return map_.moves.battleFlag; }
    std::int16_t& SquadWiped() { return map_.squadWiped; }
    std::int16_t& PreviousNode() { return map_.moves.previousNode; }
    std::int16_t& EnemyMoves() { return map_.enemy.moves_; }
    std::int32_t& LocationPanelShown() { return map_.locationPanelShown; }
    BattleRequest& LastBattle() { return map_.lastBattle; }
    StageResultScreen& Result() { return map_.result; }

  private:
    StrategyMap& map_;
};
