#pragma once
#include <cstdint>

#include "battle/BattleUnits.h"

// The lower screen's frame and the portrait panel at its left: the portraits of the battle's
// six units loaded once, and the one shown copied into the panel's texture.
class BattlePortraitPanel {
  public:
    // Builds the frame and the panel for the units' characters (0 an empty slot).
    void Build(const std::int16_t (&characters)[battle::UnitCount]);
    // Shows a unit's portrait (-1, or a unit without one, the blank one).
    void Show(std::int16_t unit);

  private:
    void BuildPortraits(const std::int16_t (&characters)[battle::UnitCount]);
    void BuildBottomFrame();

    std::int16_t portraitTextures_[battle::UnitCount] = {-1, -1, -1, -1, -1, -1};
    std::int16_t blankPortrait_ = -1;
    std::int16_t portraitRender_ = -1;
    std::int16_t portraitNode_ = -1;
    std::int16_t bottomFrameNode_ = -1;
};
