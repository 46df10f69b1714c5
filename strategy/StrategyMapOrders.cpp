// The player's side of MAP_MODE_TURN as far as the command menu needs it: the phase start,
// the map click, the move order's selection and the squad under a map point.
#include <cstdint>

#include "game/GameState.h"
#include "strategy/StrategyMap.h"

namespace {

constexpr std::int16_t PlayerPhase = 0;
// Half the side of a squad marker's box, in map pixels.
constexpr std::int32_t MarkerHalf = 16;

}  // namespace

void StrategyMap::TurnStep() {
    if (ModeFrame() == 0) {
        BeginPhase();
        if (pending != 0) return;  // the phase start asked for another mode
    }
    if (phase != PlayerPhase) return;
    if (menuOpen == 0 && moveSquad == -1) UpdatePanelHover();
    HandleMapClick();
}

void StrategyMap::StartPlayerMove(std::int16_t squad) {
    if (squad < 0 || squad >= MapSquad::PlayerCount || squads[squad].exists == 0) return;
    moveSquad = squad;
    FocusSquad(squad);
}

std::int16_t StrategyMap::SquadAtPoint(std::int32_t x, std::int32_t y) const {
    for (std::int16_t i = 0; i < MapSquad::Count; ++i) {
        const MapSquad& s = squads[i];
        if (s.exists == 0 || s.deployed == 0) continue;
        if (x >= s.x - MarkerHalf && x <= s.x + MarkerHalf && y >= s.y - MarkerHalf &&
            y <= s.y + MarkerHalf)
            return i;
    }
    return -1;
}
