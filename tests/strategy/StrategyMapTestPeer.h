#pragma once

#include <cstdint>

#include "strategy/StrategyMap.h"

// The one squad state no play of this program reaches: a player squad on the map but not shown.
// The map's start shows every player squad it takes in, and the only step that hides one takes
// it off the map as well; the checks that guard against such a squad set it here.
class StrategyMapTestPeer {
  public:
    static void HidePlayerSquad(StrategyMap& map, std::int16_t squad) {
        if (squad >= 0 && squad < MapSquad::PlayerCount) map.squads[squad].deployed = 0;
    }
};
