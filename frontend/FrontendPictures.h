#pragma once
#include <cstdint>

// Pictures that several of the opening and extra screens show.
constexpr std::int16_t OptionsSheetPicture =
    23643;  // its backdrop also stands behind loading and the notice
constexpr std::int16_t SmallMenusPicture = 23644;  // route rows and carry-over rows
constexpr std::int16_t LockedEntryPicture = 3573;  // a gallery or replay entry not yet seen
