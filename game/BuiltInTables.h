#pragma once
#include <cstdint>

// The tables compiled into the program: facility levels, base and facility templates, the
// class-change rules and the player squad table.

struct FacilityLevelRecord {
    std::int16_t number = 0;  // running number, not read
    std::int16_t zero = 0;
    std::int32_t cost = 0;        // mana; refunded to the reserve on removal
    std::int32_t conversion = 0;  // per-turn conversion amount (kind 1)
    std::int16_t kind = 0;
    std::int16_t level = 0;
    std::int16_t space = 0;
    std::int16_t screenKind = 0;  // read by the construction screen
    std::int16_t requirements[3] = {};
    std::int16_t bonuses[6] = {};
    std::int16_t screenValues[5] = {};  // read by the construction screen
    std::int16_t duration = 0;
    std::int16_t zero2 = 0;
};
constexpr int FacilityKindCount = 11;
// The two kinds that together let squads move between bases: the receiving and the sending end.
constexpr std::int16_t FacilityTransferIn = 10, FacilityTransferOut = 11;
constexpr int FacilityLevelCount = 10;
constexpr int FacilityLevelRecordCount = 120;
// Facility levels by kind * 10 + level - 1; records of levels a kind lacks hold -1.
const FacilityLevelRecord* FacilityLevelTable();
// The record of {kind, level}; null outside kinds 1..11 and levels 1..10.
const FacilityLevelRecord* FacilityLevelOf(std::int32_t kind, std::int32_t level);

struct BaseTemplate {
    std::int16_t number = 0;
    std::int16_t node = 0;
    std::int16_t capacity = 0;
    std::int16_t owner = 0;
    std::int32_t value = 0;
};
constexpr int BaseCount = 37;
constexpr int RouteCount = 3;
// Starting bases by route * 37 + base.
const BaseTemplate* BaseTemplateTable();

struct FacilityTemplate {
    std::int16_t kind = 0;
    std::int16_t level = 0;
    std::int16_t active = 0;
};
constexpr int FacilitySlotCount = 12;
// Starting facilities by base * 12 + slot, the same for every route.
const FacilityTemplate* FacilityTemplateTable();

struct ClassChangeRule {
    std::int16_t rank;
    std::int16_t line;
    std::int16_t minLevel;  // -1: never reached by a level-up
    std::int16_t minCondition;
    std::int16_t maxCondition;
    std::int16_t unused;
    std::int16_t losses;
    std::int16_t dismissals;
    std::int16_t kind9Level;
    std::int16_t branch;
    std::int16_t anyBranch;
};
constexpr int ClassChangeLine1Rows = 6;
constexpr int ClassChangeLine2Rows = 11;
extern const ClassChangeRule ClassChangeLine1[ClassChangeLine1Rows];
extern const ClassChangeRule ClassChangeLine2[ClassChangeLine2Rows];

struct PlayerSquadEntry {
    std::int16_t number;
    std::int16_t members[3];  // <= 0 leaves the slot empty
    std::int16_t behaviour;
    std::int16_t target;
};
constexpr int PlayerSquadEntryCount = 256;
// The entry of the player squad table; entries without content are {-1, -1, -1; -1, -1}.
PlayerSquadEntry PlayerSquadTableEntry(std::int32_t entry);
