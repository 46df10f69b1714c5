#pragma once
#include <cstdint>

constexpr int ConstructionOrderCount = 36;
constexpr int TrainingOrderCount = 16;
constexpr int CrewEntryCount = 17;  // build crews and training courses 0..16; 1..16 are used

struct ConstructionOrder {
    std::int16_t active = 0;
    std::int16_t base = 0;
    std::int16_t kind = 0;
    std::int16_t level = 0;
    std::int16_t crew = 0;
    std::int16_t elapsed = 0;
    std::int16_t duration = 0;
};

struct TrainingOrder {
    std::int16_t active = 0;
    std::int16_t base = 0;
    std::int16_t character = 0;
    std::int16_t targetLevel = 0;
    std::int16_t course = 0;
    std::int16_t elapsed = 0;
    std::int16_t duration = 0;
};

// Which order a build crew or training course works on.
struct CrewState {
    std::int16_t orderIndex = 0;
    std::int16_t busy = 0;
};

struct OrderQueues {
    ConstructionOrder construction[ConstructionOrderCount];
    TrainingOrder training[TrainingOrderCount];
    ConstructionOrder constructionLog[ConstructionOrderCount];
    std::int16_t constructionLogCount = 0;
    TrainingOrder trainingLog[TrainingOrderCount];
    std::int16_t trainingLogCount = 0;
    std::int16_t constructionPlaced = 0;
    std::int16_t trainingPlaced = 0;
    std::int16_t crewUnlocked[CrewEntryCount] = {};
    std::int16_t courseUnlocked[CrewEntryCount] = {};
    // Crew 0 is never used; its order index word holds the army flag of character 22.
    CrewState crews[CrewEntryCount];
    CrewState courses[CrewEntryCount];
};
