#pragma once
#include <cstdint>

#include "game/RecordTypes.h"

// The display nodes and progress of the stage result screen, a part of the strategy map. The
// sprites are cut from one 512 x 512 sheet that the map script runner's first portrait lends.
struct StageResultScreen {
    static constexpr int SheetCount = 15;
    static constexpr int LabelCount = 8;
    static constexpr int ShortRows = 4, ShortDigits = 3;
    static constexpr int LongRows = 5, LongDigits = 9;

    // Sheet 0 the best character's face, 10..14 the rank stamps.
    std::int16_t sheetSprites[SheetCount] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                             -1, -1, -1, -1, -1, -1, -1};
    std::int16_t rewardLabels[LabelCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t shortDigits[ShortRows][ShortDigits] = {
        {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
    std::int16_t longDigits[LongRows][LongDigits] = {{-1, -1, -1, -1, -1, -1, -1, -1, -1},
                                                     {-1, -1, -1, -1, -1, -1, -1, -1, -1},
                                                     {-1, -1, -1, -1, -1, -1, -1, -1, -1},
                                                     {-1, -1, -1, -1, -1, -1, -1, -1, -1},
                                                     {-1, -1, -1, -1, -1, -1, -1, -1, -1}};
    // The rank earned and its entry, taken on the screen's first frame.
    std::int16_t rank = 0;
    StageRankEntry entry;
    // Each of the reserve and mana bonuses is granted at most once per showing.
    std::int16_t reserveAdded = 0;
    std::int16_t manaAdded = 0;
};
