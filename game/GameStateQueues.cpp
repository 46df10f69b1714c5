/*
 * Carries construction and training orders from placement to completion in two fixed tables.
 * Placing an order charges mana, takes the first free entry and stores its index in the base or
 * character and in the crew or course it occupies, so that a cancel can find it again. The advance
 * functions, run by AdvanceTurn, age the entries, apply the due ones, undo those links and copy
 * the orders to a log. A log holds just what the latest advance finished, so it has to be read
 * before the next one.
 */
#include <algorithm>

#include "game/GameState.h"

namespace {

bool UsableCrew(std::int16_t n) {
    return n >= 1 && n < CrewEntryCount;
}  // entry 0 is never used

// Serves crews and courses alike. The index goes to -1 because 0 is a valid order.
void Release(CrewState& crew) {
    crew.orderIndex = -1;
    crew.busy = 0;
}

// An unknown kind or level costs 0, so placing or cancelling such an order moves no mana.
std::int32_t FacilityCost(std::int16_t kind, std::int16_t level) {
    const FacilityLevelRecord* f = FacilityLevelOf(kind, level);
    return f ? f->cost : 0;
}

}  // namespace

// With the table full the loop runs out: nothing is charged and no link is set.
void GameState::QueueConstruction(std::int16_t base, std::int16_t kind, std::int16_t level,
                                  std::int16_t duration, std::int16_t crew) {
    for (std::int16_t i = 0; i < ConstructionOrderCount; ++i) {
        ConstructionOrder& order = queues_.construction[i];
        if (order.active) continue;
        resources_.mana -= FacilityCost(kind, level);
        // The elapsed count has to restart at 0, since AdvanceConstruction counts it up in free
        // entries too. With a duration of 3 the order completes on the third advance.
        order = {1, base, kind, level, crew, 0, duration};
        ++queues_.constructionPlaced;
        if (UsableCrew(crew)) queues_.crews[crew] = {i, 1};
        if (Base* b = BaseAt(base)) {
            b->hasOrder = 1;
            b->orderIndex = i;
        }
        return;
    }
}

void GameState::CancelConstruction(std::int16_t base) {
    Base* b = BaseAt(base);
    if (base <= 0 || !b || !b->hasOrder) return;
    const std::int16_t i = b->orderIndex;
    b->hasOrder = 0;
    b->orderIndex = -1;
    // The base is already free at this point, so a stale index cannot leave it blocked.
    if (i < 0 || i >= ConstructionOrderCount) return;
    ConstructionOrder& order = queues_.construction[i];
    // The full present cost comes back however far the work had got, and it goes to the reserve,
    // not to the mana it was paid from.
    AddManaReserve(FacilityCost(order.kind, order.level));
    if (UsableCrew(order.crew)) Release(queues_.crews[order.crew]);
    order.active = 0;
}

void GameState::AdvanceConstruction() {
    queues_.constructionLogCount = 0;
    for (ConstructionOrder& order : queues_.construction) {
        ++order.elapsed;
        if (!order.active || order.elapsed < order.duration) continue;
        if (Base* b = BaseAt(order.base)) {
            b->hasOrder = 0;
            b->orderIndex = -1;
        }
        AddFacility(order.base, order.kind, order.level);
        if (UsableCrew(order.crew)) Release(queues_.crews[order.crew]);
        // Copied before the entry is freed, so the logged order still has its active flag set.
        queues_.constructionLog[queues_.constructionLogCount++] = order;
        order.active = 0;
    }
}

// Free entries are returned as well, with their old contents; callers have to look at the active
// flag.
const ConstructionOrder* GameState::ConstructionOrderAt(std::int16_t i) {
    return i >= 0 && i < ConstructionOrderCount ? &queues_.construction[i] : nullptr;
}

const ConstructionOrder* GameState::ConstructionLogEntry(std::int16_t n) {
    const std::int16_t count =
        std::min<std::int16_t>(queues_.constructionLogCount, ConstructionOrderCount);
    return n >= 0 && n < count ? &queues_.constructionLog[n] : nullptr;
}

void GameState::UnlockBuildCrew(std::int16_t n) {
    if (n >= 0 && n < CrewEntryCount) queues_.crewUnlocked[n] = 1;
}
std::int16_t GameState::IsBuildCrewUnlocked(std::int16_t n) {
    return n >= 0 && n < CrewEntryCount ? queues_.crewUnlocked[n] : 0;
}
std::int16_t GameState::BuildCrewOrder(std::int16_t n) {
    return n >= 0 && n < CrewEntryCount ? queues_.crews[n].orderIndex : -1;
}
std::int16_t GameState::IsBuildCrewBusy(std::int16_t n) {
    return n >= 0 && n < CrewEntryCount ? queues_.crews[n].busy : 0;
}

void GameState::QueueTraining(std::int16_t base, std::int16_t character, std::int16_t duration,
                              std::int16_t course) {
    ::CharacterRecord* r = Rec(character);
    if (!r) return;
    for (std::int16_t i = 0; i < TrainingOrderCount; ++i) {
        TrainingOrder& order = queues_.training[i];
        if (order.active) continue;
        resources_.mana -= r->trainingCost;
        // The target level is fixed now: a character at level 4 gets an order for level 5, and
        // AdvanceTraining applies that stored number whatever the level is by then.
        order = {1, base, character, static_cast<std::int16_t>(r->level + 1), course, 0, duration};
        ++queues_.trainingPlaced;
        if (UsableCrew(course)) queues_.courses[course] = {i, 1};
        r->inTraining = 1;
        r->trainingOrder = i;
        return;
    }
}

// Frees the character and the course but moves no mana, unlike CancelConstruction.
void GameState::CancelTraining(std::int16_t character) {
    ::CharacterRecord* r = character > 0 ? Rec(character) : nullptr;
    if (!r || !r->inTraining) return;
    const std::int16_t i = r->trainingOrder;
    r->inTraining = 0;
    r->trainingOrder = -1;
    if (i < 0 || i >= TrainingOrderCount) return;
    TrainingOrder& order = queues_.training[i];
    if (UsableCrew(order.course)) Release(queues_.courses[order.course]);
    order.active = 0;
}

void GameState::AdvanceTraining() {
    queues_.trainingLogCount = 0;
    for (TrainingOrder& order : queues_.training) {
        ++order.elapsed;
        if (!order.active || order.elapsed < order.duration) continue;
        if (::CharacterRecord* r = Rec(order.character)) {
            r->inTraining = 0;
            r->trainingOrder = -1;
        }
        SetCharacterLevel(order.character, order.targetLevel, 1);
        if (UsableCrew(order.course)) Release(queues_.courses[order.course]);
        queues_.trainingLog[queues_.trainingLogCount++] = order;
        order.active = 0;
    }
}

const TrainingOrder* GameState::TrainingLogEntry(std::int16_t n) {
    const std::int16_t count = std::min<std::int16_t>(queues_.trainingLogCount, TrainingOrderCount);
    return n >= 0 && n < count ? &queues_.trainingLog[n] : nullptr;
}

std::int16_t GameState::IsInTraining(std::int16_t character) {
    const ::CharacterRecord* r = Rec(character);
    return r && r->inTraining ? 1 : 0;
}

std::int16_t GameState::BaseHasTraining(std::int16_t base) {
    // A finished or cancelled order keeps its base number, hence the test of the active flag.
    for (const TrainingOrder& order : queues_.training)
        if (order.active && order.base == base) return 1;
    return 0;
}

void GameState::UnlockTrainingCourse(std::int16_t n) {
    if (n >= 0 && n < CrewEntryCount) queues_.courseUnlocked[n] = 1;
}
std::int16_t GameState::IsTrainingCourseUnlocked(std::int16_t n) {
    return n >= 0 && n < CrewEntryCount ? queues_.courseUnlocked[n] : 0;
}
std::int16_t GameState::IsTrainingCourseBusy(std::int16_t n) {
    return n >= 0 && n < CrewEntryCount ? queues_.courses[n].busy : 0;
}
