#pragma once
#include <cstdint>

// The battle set-up panel of the command menu as the map's set-up mode drives it: opened with
// the squads that may fight, then each frame the member pick and swap, the candidate pick and
// the two buttons. The command menu's set-up panel implements it; the scene start links it to
// the map.
class MapBattleSetupHost {
  public:
    virtual void OpenBattleSetup(const std::int16_t* candidates, std::int16_t count,
                                 std::int16_t opposingSquad, std::int16_t sideSwap) = 0;
    // 1 while a member pick is in progress, -1 when the picked member was clicked again, else 0.
    virtual std::int16_t UpdateBattleSetupSwap() = 0;
    virtual void UpdateBattleSetupPick() = 0;
    // The selected squad + 1 on start, -1 on cancel, else 0.
    virtual std::int16_t UpdateBattleSetupButtons() = 0;
    virtual std::int16_t BattleSetupSelectedSquad() const = 0;
    // The side (0 the player's, 1 the opposing squad) and row of the member picked, -1 none.
    virtual std::int16_t BattleSetupPickSide() const = 0;
    virtual std::int16_t BattleSetupPickedRow() const = 0;
    virtual void HideBattleSetup() = 0;

  protected:
    ~MapBattleSetupHost() = default;
};
