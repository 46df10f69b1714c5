#pragma once
#include <cstdint>

#include "ui/PictureElement.h"

// One stats panel of the character status screen: a panel picture centred about its middle and
// the pictures and numbers on it, which scale with the panel about that middle.
class StatsPanel {
  public:
    static constexpr int MaxElements = 5;

    // The panel: a w x h rectangle of the texture, its top-left at (left, top), at scale 0.
    PictureElement& Build(std::int16_t texture, float textureX, float textureY, float w, float h,
                          float left, float top);
    // A picture rectangle on the panel with its top-left at (dx, dy) of the panel.
    PictureElement& AddPicture(std::int16_t texture, float textureX, float textureY, float w,
                               float h, float dx, float dy);
    // A number with the values (vx, vy) of the panel's number places.
    PictureElement& AddNumber(std::int32_t number, float vx, float vy);
    // Steps the scale of every element; -1 once the panel is at the limit.
    std::int32_t StepScale(float delta, float limit);

  private:
    PictureElement& Next();

    PictureElement elements[MaxElements];
    int count = 0;
};

// The class icon (1..20) of a class line 0..4 and class rank; -1 none.
std::int16_t ClassIcon(std::int16_t classLine, std::int16_t classRank);
