/*
 * Builds three tables during static initialisation from shared per-level columns and short literal
 * lists, and hands out plain pointers into them. Facility levels take two passes: the records of
 * kinds 1..11 are first filled with -1, then the levels that exist are written over that. Base
 * templates repeat one list of 37 bases for three routes, and facility templates fill each base's
 * slots from the front. The class-change rules are constant arrays and squad entries come from a
 * switch, so neither needs building. Static initialisers in other source files must not rely on
 * the built tables.
 */
#include "game/BuiltInTables.h"

#include <array>

namespace {

// Per-level columns shared by several kinds.
constexpr std::int16_t BonusByLevel[10] = {0, 0, 0, 0, 0, 2, 4, 8, 10, 15};
constexpr std::int16_t DurationByLevel[10] = {1, 1, 2, 2, 2, 3, 3, 3, 4, 5};
// Third requirement of kinds 5..8; kind 4 uses the level itself there.
constexpr std::int16_t RequirementByLevel[10] = {1, 1, 2, 2, 3, 4, 5, 6, 7, 8};
// Shared by kinds 5 and 7. Kinds 6 and 8 use the list below, which differs only at level 10: 30000
// instead of 35000.
constexpr std::int32_t Kind5Costs[10] = {300,  800,  1300,  1800,  2500,
                                         3500, 7000, 10000, 20000, 35000};
constexpr std::int32_t Kind6Costs[10] = {300,  800,  1300,  1800,  2500,
                                         3500, 7000, 10000, 20000, 30000};

// The -1 pass must stay ahead of the set calls, or it would erase what they wrote. Records 0..9,
// where a kind 0 would lie, stay all zero.
std::array<FacilityLevelRecord, FacilityLevelRecordCount> BuildFacilityTable() {
    std::array<FacilityLevelRecord, FacilityLevelRecordCount> t{};
    // Writes one existing level over its -1 record and leaves number alone. It zeroes conversion
    // and the bonuses, so a caller with values for those must store them through the returned
    // reference, after the call.
    auto set = [&](int kind, int level, std::int32_t cost, std::int16_t space,
                   std::int16_t screenKind, std::int16_t r0, std::int16_t r1, std::int16_t r2,
                   std::int16_t duration,
                   std::array<std::int16_t, 5> screen) -> FacilityLevelRecord& {
        FacilityLevelRecord& r = t[kind * 10 + level - 1];
        r.cost = cost;
        r.conversion = 0;
        r.kind = static_cast<std::int16_t>(kind);
        r.level = static_cast<std::int16_t>(level);
        r.space = space;
        r.screenKind = screenKind;
        r.requirements[0] = r0;
        r.requirements[1] = r1;
        r.requirements[2] = r2;
        for (auto& b : r.bonuses) b = 0;
        for (int i = 0; i < 5; ++i) r.screenValues[i] = screen[i];
        r.duration = duration;
        return r;
    };
    for (int kind = 1; kind <= FacilityKindCount; ++kind) {
        for (int level = 1; level <= FacilityLevelCount; ++level) {
            FacilityLevelRecord& r = t[kind * 10 + level - 1];
            // Numbers start at 1 while the index starts at 10: kind 5 level 3 is number 43 at
            // index 52.
            r.number = static_cast<std::int16_t>((kind - 1) * 10 + level);
            r.cost = r.conversion = -1;
            // Levels no set call reaches keep these values, so a kind or cost of -1 marks a level
            // that does not exist.
            r.kind = r.level = r.space = r.screenKind = r.duration = -1;
            for (auto& v : r.requirements) v = -1;
            for (auto& v : r.bonuses) v = -1;
            for (auto& v : r.screenValues) v = -1;
        }
    }
    {
        const std::int32_t costs[10] = {1500,  2500,  4500,  7000,  9000,
                                        12000, 15000, 20000, 30000, 50000};
        const std::int32_t conversion[10] = {500,   1000,  2500,  4500,  9000,
                                             14000, 18000, 26000, 38000, 60000};
        const std::int16_t req[10][2] = {{2, 2}, {2, 3}, {2, 3}, {2, 4}, {3, 5},
                                         {4, 6}, {5, 7}, {6, 8}, {7, 9}, {9, 10}};
        const std::int16_t duration[10] = {8, 8, 10, 10, 12, 12, 14, 14, 16, 16};
        // Kind 1 is the only one with a conversion amount. Level 6 costs 12000, converts 14000,
        // requires {4, 6, 1} and has duration 12.
        for (int l = 1; l <= 10; ++l)
            set(1, l, costs[l - 1], 4, 1, req[l - 1][0], req[l - 1][1], 1, duration[l - 1],
                {0, 0, 0, 1, 1})
                .conversion = conversion[l - 1];
    }
    set(2, 1, 1000, 2, 2, 1, 1, 1, 4, {99, 0, 0, 1, 1});
    {
        const std::int32_t costs[3] = {1000, 4000, 12000};
        for (int l = 1; l <= 3; ++l) {
            // The cast is needed because L goes into a braced list of 16-bit values, where a plain
            // int variable would be a narrowing error.
            const auto L = static_cast<std::int16_t>(l);
            set(3, l, costs[l - 1], 2, 2, L, L, L, static_cast<std::int16_t>(3 * l),
                {0, L, 0, 1, 1});
        }
    }
    {
        const std::int32_t costs[10] = {500,  1000, 1500,  2000,  3000,
                                        4000, 8000, 10000, 20000, 40000};
        for (int l = 1; l <= 10; ++l) {
            const auto L = static_cast<std::int16_t>(l);
            const std::int16_t space = l <= 5 ? 2 : 4;
            FacilityLevelRecord& r =
                set(4, l, costs[l - 1], space, 1, 1, 1, L, DurationByLevel[l - 1], {0, 0, 0, 1, 1});
            // The first four bonuses follow the shared column and the last two grow by 5 per
            // level: level 6 gives {2, 2, 2, 2, 30, 30}.
            for (int v = 0; v < 4; ++v) r.bonuses[v] = BonusByLevel[l - 1];
            r.bonuses[4] = r.bonuses[5] = static_cast<std::int16_t>(5 * l);
        }
    }
    // Kinds 5..8: {kind, costs, location value raised by 5 per level, value raised by B(L)}.
    struct Trainer {
        int kind;
        const std::int32_t* costs;
        // Both value numbers count from 1, so 1 means bonuses[0]. They must differ within a row,
        // since the second store would replace the first.
        int mainValue;
        int bonusValue;
    };
    const Trainer trainers[4] = {
        {5, Kind5Costs, 1, 6}, {6, Kind6Costs, 2, 5}, {7, Kind5Costs, 3, 6}, {8, Kind6Costs, 4, 5}};
    for (const Trainer& k : trainers) {
        for (int l = 1; l <= 10; ++l) {
            const auto L = static_cast<std::int16_t>(l);
            const std::int16_t space = l <= 5 ? 2 : 4;
            FacilityLevelRecord& r =
                set(k.kind, l, k.costs[l - 1], space, 1, L, 1, RequirementByLevel[l - 1],
                    DurationByLevel[l - 1], {0, 0, 0, 1, 1});
            // Kind 5 at level 8 gets bonuses[0] = 40 and bonuses[5] = 8; the other four stay at
            // the 0 that set wrote.
            r.bonuses[k.mainValue - 1] = static_cast<std::int16_t>(5 * l);
            r.bonuses[k.bonusValue - 1] = BonusByLevel[l - 1];
        }
    }
    {
        const std::int32_t costs[3] = {3000, 15000, 50000};
        const std::int16_t duration[3] = {4, 8, 14};
        const std::int16_t third[3] = {0, 0, 4};
        for (int l = 1; l <= 3; ++l) {
            // Doubles with each level (2, 4, 8) and serves as both the first and the third
            // requirement.
            const auto r2 = static_cast<std::int16_t>(2 << (l - 1));
            set(9, l, costs[l - 1], 4, 3, r2, 1, r2, duration[l - 1], {0, 0, third[l - 1], 1, 1});
        }
    }
    set(10, 1, 24000, 2, 2, 9, 8, 1, 8, {0, 0, 0, 1, 2});
    set(11, 1, 128000, 2, 3, 10, 10, 1, 12, {0, 0, 0, 2, 1});
    return t;
}

const std::array<FacilityLevelRecord, FacilityLevelRecordCount> FacilityTable =
    BuildFacilityTable();

// Route-0 starting bases {node, capacity, owner, value}; the other routes scale the value.
constexpr std::int32_t BaseRoute0[BaseCount][4] = {
    {0, 12, 0, 0},       {9, 12, 1, 12000},    {20, 12, 4, 10000},  {36, 12, 7, 60000},
    {242, 12, 5, 42000}, {89, 12, 6, 26000},   {130, 12, 9, 40000}, {141, 12, 3, 65000},
    {147, 12, 3, 36000}, {164, 12, 2, 36000},  {183, 12, 2, 36000}, {200, 12, 2, 36000},
    {217, 12, 2, 36000}, {221, 12, 2, 100000}, {15, 8, 1, 10000},   {37, 8, 7, 12000},
    {45, 8, 1, 6000},    {53, 8, 6, 9000},     {56, 8, 6, 9000},    {64, 8, 4, 36000},
    {75, 8, 5, 10000},   {90, 8, 9, 20000},    {128, 8, 5, 12000},  {150, 8, 3, 18000},
    {154, 8, 10, 48000}, {172, 8, 2, 24000},   {231, 8, 2, 24000},  {43, 8, 7, 12000},
    {80, 4, 5, 10000},   {41, 4, 6, 5000},     {83, 4, 5, 7500},    {102, 8, 9, 17500},
    {111, 4, 4, 4000},   {124, 4, 3, 8500},    {133, 4, 9, 6000},   {168, 4, 2, 12000},
    {178, 4, 3, 8500},
};

// Node, capacity and owner are the same on every route; only the value changes. Base 1 on route 2
// lands at index 2 * 37 + 1 = 75 with value 12000 * 16 = 192000.
std::array<BaseTemplate, RouteCount * BaseCount> BuildBaseTemplates() {
    std::array<BaseTemplate, RouteCount * BaseCount> t{};
    const std::int32_t scale[RouteCount] = {1, 6, 16};
    for (int route = 0; route < RouteCount; ++route) {
        for (int b = 0; b < BaseCount; ++b) {
            BaseTemplate& e = t[route * BaseCount + b];
            e.number = static_cast<std::int16_t>(route * BaseCount + b);
            e.node = static_cast<std::int16_t>(BaseRoute0[b][0]);
            e.capacity = static_cast<std::int16_t>(BaseRoute0[b][1]);
            e.owner = static_cast<std::int16_t>(BaseRoute0[b][2]);
            e.value = BaseRoute0[b][3] * scale[route];
        }
    }
    return t;
}

const std::array<BaseTemplate, RouteCount* BaseCount> BaseTemplates = BuildBaseTemplates();

// Slots not listed keep kind 0, which means empty, and bases not named below (0 and 2, for
// example) start with no facilities.
std::array<FacilityTemplate, BaseCount * FacilitySlotCount> BuildFacilityTemplates() {
    std::array<FacilityTemplate, BaseCount * FacilitySlotCount> t{};
    auto fill = [&](std::initializer_list<int> bases,
                    std::initializer_list<FacilityTemplate> slots) {
        for (int b : bases) {
            int k = 0;
            // Filling starts at the base's slot 0, so a second list for the same base would
            // overwrite the first. A list of more than 12 would run into the next base: base 3
            // owns entries 36..47.
            for (const FacilityTemplate& f : slots) t[b * FacilitySlotCount + k++] = f;
        }
    };
    // Each entry is {kind, level, active}. Nothing here checks it against the facility table, so
    // use only levels that exist there; kind 2, for one, has just level 1.
    fill({1}, {{4, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}});
    fill({3}, {{1, 3, 1}, {4, 2, 1}, {5, 2, 1}, {7, 2, 1}});
    fill({4}, {{1, 3, 1}, {4, 2, 1}, {7, 2, 1}, {8, 2, 1}});
    fill({5}, {{1, 3, 1}, {4, 2, 1}, {5, 2, 1}, {6, 2, 1}});
    fill({6}, {{1, 3, 1}, {4, 2, 1}, {5, 1, 1}, {6, 1, 1}, {7, 1, 1}});
    fill({7}, {{1, 5, 1}, {4, 3, 1}, {5, 2, 1}, {6, 3, 1}, {7, 2, 1}});
    fill({8}, {{1, 3, 1}, {4, 3, 1}, {5, 1, 1}, {7, 3, 1}, {8, 2, 1}});
    fill({9}, {{1, 3, 1}, {4, 3, 1}, {5, 3, 1}, {7, 2, 1}, {8, 3, 1}});
    fill({10}, {{1, 4, 1}, {4, 3, 1}, {6, 3, 1}, {7, 3, 1}});
    fill({11}, {{1, 4, 1}, {4, 3, 1}, {7, 3, 1}, {8, 3, 1}});
    fill({12}, {{1, 4, 1}, {4, 3, 1}, {5, 3, 1}, {6, 3, 1}});
    fill({13}, {{1, 8, 1}, {5, 3, 1}, {6, 3, 1}, {7, 3, 1}, {8, 3, 1}});
    fill({14, 16, 17, 19}, {{4, 1, 1}});
    fill({15, 21, 23, 25, 26, 30, 32, 33}, {{4, 2, 1}});
    fill({22, 31}, {{4, 1, 0}});
    fill({29}, {{2, 1, 0}, {3, 1, 0}});
    fill({35}, {{4, 3, 1}});
    return t;
}

const std::array<FacilityTemplate, BaseCount* FacilitySlotCount> FacilityTemplates =
    BuildFacilityTemplates();

}  // namespace

const FacilityLevelRecord* FacilityLevelTable() {
    return FacilityTable.data();
}

const FacilityLevelRecord* FacilityLevelOf(std::int32_t kind, std::int32_t level) {
    // Both bounds matter because the rows adjoin: kind 1 level 11 would give index 20, which is
    // kind 2 level 1. Missing levels inside the bounds return their -1 record, not null.
    if (kind < 1 || kind > FacilityKindCount || level < 1 || level > FacilityLevelCount)
        return nullptr;
    return &FacilityTable[kind * 10 + level - 1];
}

// The caller must keep route in 0..2 and base in 0..36; the pointer carries no bounds.
const BaseTemplate* BaseTemplateTable() {
    return BaseTemplates.data();
}
const FacilityTemplate* FacilityTemplateTable() {
    return FacilityTemplates.data();
}

// {rank, line, min level, min condition, max condition, unused, losses, dismissals,
//  kind-9 level, branch, any branch}
const ClassChangeRule ClassChangeLine1[ClassChangeLine1Rows] = {
    {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},     {1, 1, 0, 0, 100, 0, 0, 0, 0, 0, 1},
    {2, 1, 24, 50, 100, 0, 0, 0, 2, 1, 0}, {3, 1, 36, 75, 100, 0, 0, 0, 3, 1, 0},
    {4, 1, -1, 0, 100, 0, 0, 0, 0, 0, 0},  {5, 1, -1, 95, 100, 0, 1, 1, 0, 0, 0},
};
// Row n holds rank n. Ranks 3..5 (branch 2) and 6..8 (branch 1) pair up by level: at 20 the
// condition ranges 0..50 and 51..100 meet, while at 30 the values 31..69 fall in neither.
const ClassChangeRule ClassChangeLine2[ClassChangeLine2Rows] = {
    {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0},       {1, 2, 0, 0, 100, 0, 0, 0, 0, 0, 0},
    {2, 2, 10, 0, 100, 0, 0, 0, 1, 0, 1},    {3, 2, 20, 0, 50, 0, 0, 0, 1, 2, 0},
    {4, 2, 30, 0, 30, 0, 0, 0, 2, 2, 0},     {5, 2, 40, 0, 10, 0, 0, 0, 3, 2, 0},
    {6, 2, 20, 51, 100, 0, 0, 0, 1, 1, 0},   {7, 2, 30, 70, 100, 0, 0, 0, 2, 1, 0},
    {8, 2, 40, 90, 100, 0, 0, 0, 3, 1, 0},   {9, 2, -1, 0, 100, 0, 0, 0, 0, 0, 0},
    {10, 2, -1, 90, 100, 90, 1, 1, 0, 0, 0},
};

// Returns by value, so the result stays valid whatever is asked next.
PlayerSquadEntry PlayerSquadTableEntry(std::int32_t entry) {
    switch (entry) {
        case 1:
            return {1, {1, 0, 0}, 0, 0};
        case 3:
            return {3, {-1, -1, -2}, -1, 0};
        case 201:
            return {201, {-1, 66, -1}, 1, -1};
        case 202:
            return {202, {-1, 50, -1}, 1, -1};
        default:
            // Entry numbers are not range-checked: 300 also gives an entry without members,
            // carrying 300 as its number.
            return {static_cast<std::int16_t>(entry), {-1, -1, -1}, -1, -1};
    }
}
