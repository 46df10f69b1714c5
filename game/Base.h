#pragma once
#include <cstdint>

#include "game/BuiltInTables.h"

constexpr int OwnerCount = 13;  // owner values 0..12
// The owner value of the player's bases.
constexpr std::int16_t PlayerOwner = 1;

struct FacilitySlot {
    std::int16_t kind = 0;  // 0 = empty
    std::int16_t level = 0;
    std::int16_t active = 0;
};

// One base record (92 bytes in the saved state block).
struct Base {
    std::int16_t number = 0;
    std::int16_t baseClass = 0;  // 1..3 by capacity
    std::int16_t node = 0;
    std::int16_t capacity = 0;
    std::int16_t facilityCount = 0;
    std::int16_t owner = 0;
    std::int32_t value = 0;
    FacilitySlot slots[FacilitySlotCount];
    std::int16_t hasOrder = 0;
    std::int16_t orderIndex = -1;
};

struct BaseTable {
    Base bases[BaseCount];
    std::int16_t owned[BaseCount] = {};
    std::int16_t ownerFlags[OwnerCount] = {};
};
