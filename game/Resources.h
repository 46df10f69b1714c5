/*
 * Holds counters and fixed-size tables as plain data, without methods or range checks. Member
 * initializers set every field to zero, so a default-constructed Resources is a blank state. The
 * stage counters are fields of their own beside the running ones, so changing one leaves the other
 * as it was.
 */
#pragma once
#include <cstdint>

// Two values at this cap add up to 1,999,999,998, which still fits std::int32_t; three would
// overflow.
constexpr std::int32_t ResourceCap = 999999999;
constexpr int TurnTimerCount = 20;
constexpr int RuleTableCount = 16;
constexpr int NodeValueCount = 250;
// The last valid index into points and stagePoints is 22.
constexpr int PointCharacterCount = 23;  // characters 0..22

struct TurnTimer {
    std::int16_t inUse = 0;
    std::int16_t id = 0;
    std::int32_t count = 0;
};

// The economy, the statistics and the strategy layer's small state.
struct Resources {
    std::int32_t mana = 0;
    std::int32_t reserve = 0;
    std::int32_t conversionCapacity = 0;
    std::int32_t totalTurns = 0;
    std::int32_t stageTurns = 0;
    std::int32_t reserveGained = 0;
    std::int32_t stageReserveGained = 0;
    std::int32_t manaGained = 0;
    std::int32_t stageManaGained = 0;
    std::int32_t basesTaken = 0;
    std::int32_t stageBasesTaken = 0;
    std::int32_t enemiesDefeated = 0;
    std::int32_t stageEnemiesDefeated = 0;
    std::int32_t points[PointCharacterCount] = {};
    std::int32_t stagePoints[PointCharacterCount] = {};
    std::int16_t lostUnits = 0;
    std::int16_t dismissedUnits = 0;
    std::int16_t stageNumber = 0;
    TurnTimer timers[TurnTimerCount];
    std::int16_t currentSide = 0;
    std::int16_t phaseStart = 0;
    std::int16_t mapBgm = 0;
    std::int16_t ruleTables[RuleTableCount] = {};
    std::uint8_t nodeValues[NodeValueCount] = {};
    // Not saved: the nodes 1..249 with at least three links.
    std::int16_t nodeList[249] = {};
    std::int16_t nodeListCount = 0;
};
