#pragma once
#include <cstdint>

#include "ui/PictureElement.h"

// One skill slot as shown: a frame with the skill's label, target kind, power, uses left and
// use limit, all pivoting about the card's centre. The floating cards (the learned skill and the
// slot it may replace) are cards too.
struct SkillCard {
    enum Element { Frame, Label, TargetKind, Power, UsesLeft, MaxUses, ElementCount };
    static constexpr float Width = 292, Height = 48;

    std::int16_t inUse = 0;
    std::int16_t skill = 0;  // 0 or less: empty slot
    std::int16_t group = 0, slot = 0;
    PictureElement elements[ElementCount];
    std::int16_t labelTexture = -1;
    std::int16_t usesLeft = 0;
    float left = 0, top = 0;  // drawn top-left
    float velocity = 40;
    float scale = 1;

    bool HoldsSkill() const { return skill > 0; }
};

struct SkillGroup {
    std::int16_t group = 0;
    SkillCard cards[3];
};
