/*
 * Keeps the mana economy, the turn and stage counters, the turn timers and several small map
 * settings, nearly all in resources_. AdvanceTurn drives the economy: it completes due orders,
 * then turns reserve into mana through the facilities of owned bases. Gains are counted twice, for
 * the whole game and for the stage, and the two sets are cleared separately. ResetStrategyLayer
 * puts orders, bases, squads and resources into their starting state.
 */
#include <cstdint>

#include "game/GameState.h"

namespace {

constexpr int DebugSwitchManaAll = 2;
constexpr std::int32_t ManaAllAmount = 99999999;
constexpr int MapNodeThirdLink = 16;  // MapNode offset of the third linked node

// total + n, capped at the resource cap and kept inside 32 bits.
std::int32_t CappedSum(std::int32_t total, std::int32_t n) {
    // Added in 64 bits because the 32-bit sum could overflow before the cap is tested: -2000000000
    // plus -1000000000 gives -3000000000, which is then held at INT32_MIN.
    const std::int64_t sum = static_cast<std::int64_t>(total) + n;
    if (sum > ResourceCap) return ResourceCap;
    return sum < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(sum);
}

// The gained counters are not capped; they wrap as 32-bit values.
void AddWrapping(std::int32_t& counter, std::int32_t n) {
    // Unsigned addition wraps by definition, while signed overflow is undefined. 2147483647 plus 1
    // becomes -2147483648.
    counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) +
                                        static_cast<std::uint32_t>(n));
}

}  // namespace

std::int32_t GameState::Mana() {
    return resources_.mana;
}
std::int32_t GameState::ManaReserve() {
    return resources_.reserve;
}

// The counters take n in full even when the cap cuts the balance short, so they can differ from
// what was really added.
void GameState::AddMana(std::int32_t n) {
    resources_.mana = CappedSum(resources_.mana, n);
    AddWrapping(resources_.manaGained, n);
    AddWrapping(resources_.stageManaGained, n);
}

// The refund of a cancelled construction comes through here too and so counts as reserve gained.
void GameState::AddManaReserve(std::int32_t n) {
    resources_.reserve = CappedSum(resources_.reserve, n);
    AddWrapping(resources_.reserveGained, n);
    AddWrapping(resources_.stageReserveGained, n);
}

// Works the figure out afresh from the kind 1 slots of owned bases and stores it; AdvanceTurn
// stores the same field, so either call refreshes it.
std::int32_t GameState::ManaConversionCapacity() {
    std::int64_t capacity = 0;
    for (std::int16_t b = 0; b < BaseCount; ++b) {
        if (!bases_.owned[b]) continue;
        for (const FacilitySlot& slot : bases_.bases[b].slots)
            if (slot.kind == 1)
                if (const FacilityLevelRecord* f = FacilityLevelOf(slot.kind, slot.level))
                    capacity += f->conversion;
    }
    resources_.conversionCapacity = static_cast<std::int32_t>(capacity);
    return resources_.conversionCapacity;
}

// Adds up facility costs, the worth and rank value of characters in play, the reserve and the
// mana. A facility counts with the cost of its present level alone.
std::int32_t GameState::TotalWorth() {
    std::int64_t worth = 0;
    for (std::int16_t b = 0; b < BaseCount; ++b) {
        if (!bases_.owned[b]) continue;
        for (const FacilitySlot& slot : bases_.bases[b].slots)
            if (slot.kind != 0)
                if (const FacilityLevelRecord* f = FacilityLevelOf(slot.kind, slot.level))
                    worth += f->cost;
    }
    for (std::int16_t c = 1; c <= CastCount; ++c)
        if (CharacterInPlay(c))
            worth += static_cast<std::int64_t>(CharacterWorth(c)) + CurrentRankValue(c);
    worth += resources_.reserve;
    worth += resources_.mana;
    return static_cast<std::int32_t>(worth);
}

void GameState::AdvanceTurn() {
    // Orders come first, so that whatever they change in the base slots already counts in this
    // turn's conversion.
    AdvanceConstruction();
    AdvanceTraining();
    std::int32_t capacity = 0;
    std::int32_t converted = 0;
    for (std::int16_t b = 0; b < BaseCount; ++b) {
        if (!bases_.owned[b]) continue;
        for (const FacilitySlot& slot : bases_.bases[b].slots) {
            if (slot.kind != 1) continue;
            const FacilityLevelRecord* f = FacilityLevelOf(slot.kind, slot.level);
            if (!f) continue;
            std::int32_t amount = f->conversion;
            // Capacity takes the full rate before the reserve limits the amount. With a reserve of
            // 150 and two facilities of 100, the first converts 100 and the second 50: capacity is
            // 200, converted is 150.
            capacity += amount;
            if (resources_.reserve < amount) amount = resources_.reserve;
            resources_.reserve -= amount;
            converted += amount;
        }
    }
    resources_.conversionCapacity = capacity;
    // Added in one call, so that the cap and both gained counters apply to the turn's total.
    AddMana(converted);
}

void GameState::CountTurn() {
    ++resources_.totalTurns;
    ++resources_.stageTurns;
    for (TurnTimer& timer : resources_.timers)
        if (timer.inUse) ++timer.count;
}

std::int32_t GameState::TotalTurns() {
    return resources_.totalTurns;
}
std::int32_t GameState::StageTurns() {
    return resources_.stageTurns;
}

// Restarts a running timer at 0, or else takes the first free entry. When no entry is free nothing
// starts, and TimerValue goes on returning -1 for that id.
void GameState::StartTimer(std::int16_t id) {
    for (TurnTimer& timer : resources_.timers) {
        if (timer.inUse && timer.id == id) {
            timer.count = 0;
            return;
        }
    }
    // Reached only when no entry in use has this id, which keeps an id from filling two entries.
    for (TurnTimer& timer : resources_.timers) {
        if (!timer.inUse) {
            timer = {1, id, 0};
            return;
        }
    }
}

std::int32_t GameState::TimerValue(std::int16_t id) {
    for (const TurnTimer& timer : resources_.timers)
        if (timer.inUse && timer.id == id) return timer.count;
    // -1 tells a timer that is not running from one just started, which reads 0.
    return -1;
}

std::int16_t GameState::StageNumber() {
    return resources_.stageNumber;
}
// Takes a number one above the one StageNumber returns: passing 5 stores 4.
void GameState::SetStageNumber(std::int16_t v) {
    resources_.stageNumber = static_cast<std::int16_t>(v - 1);
}

void GameState::ResetStageStatistics() {
    ClearStageCounters();
}

void GameState::ClearStageCounters() {
    resources_.stageTurns = 0;
    resources_.stageReserveGained = 0;
    resources_.stageManaGained = 0;
    resources_.stageBasesTaken = 0;
    resources_.stageEnemiesDefeated = 0;
    for (auto& p : resources_.stagePoints) p = 0;
}

// Clears the whole-game totals; their stage counterparts stay until ClearStageCounters.
void GameState::ClearGameCounters() {
    resources_.lostUnits = resources_.dismissedUnits = 0;
    resources_.totalTurns = 0;
    resources_.enemiesDefeated = 0;
    resources_.reserveGained = resources_.manaGained = resources_.basesTaken = 0;
    // Character 22's game points are left as they were.
    for (int c = 0; c < CastCount; ++c) resources_.points[c] = 0;
}

void GameState::CountEnemySquadDefeated() {
    ++resources_.enemiesDefeated;
    ++resources_.stageEnemiesDefeated;
}

void GameState::AddCharacterPoints(std::int16_t c, std::int32_t p) {
    if (c < 0 || c >= PointCharacterCount) return;
    AddWrapping(resources_.points[c], p);
    AddWrapping(resources_.stagePoints[c], p);
}

// The strict comparison lets the lowest number win a tie: if 2 and 5 lead with 300 points each,
// the result is 2. With no points at all it is 1.
std::int16_t GameState::StageBestCharacter() {
    std::int16_t best = 1;
    for (std::int16_t c = 2; c <= CastCount; ++c)
        if (resources_.stagePoints[c] > resources_.stagePoints[best]) best = c;
    return best;
}

std::int32_t GameState::StageReserveGained() {
    return resources_.stageReserveGained;
}
std::int32_t GameState::StageBasesTaken() {
    return resources_.stageBasesTaken;
}
std::int32_t GameState::StageEnemySquadsDefeated() {
    return resources_.stageEnemiesDefeated;
}
void GameState::CountUnitLost() {
    ++resources_.lostUnits;
}
void GameState::CountUnitDismissed() {
    ++resources_.dismissedUnits;
}
std::int16_t GameState::LostUnitCount() {
    return resources_.lostUnits;
}
std::int16_t GameState::DismissedUnitCount() {
    return resources_.dismissedUnits;
}
void GameState::SetCurrentSide(std::int16_t side) {
    resources_.currentSide = side;
}
std::int16_t GameState::CurrentSide() {
    return resources_.currentSide;
}
// The request stays pending until ClearPhaseStart; asking for it does not use it up.
void GameState::RequestPhaseStart() {
    resources_.phaseStart = 1;
}
void GameState::ClearPhaseStart() {
    resources_.phaseStart = 0;
}
std::int16_t GameState::IsPhaseStartPending() {
    return resources_.phaseStart;
}
void GameState::SetMapBgm(std::int16_t track) {
    resources_.mapBgm = track;
}
std::int16_t GameState::MapBgm() {
    return resources_.mapBgm;
}

void GameState::SetRuleTableEnabled(std::int16_t n, std::int16_t v) {
    if (n >= 0 && n < RuleTableCount) resources_.ruleTables[n] = v;
}

std::int16_t GameState::IsRuleTableEnabled(std::int16_t n) {
    return n >= 0 && n < RuleTableCount ? resources_.ruleTables[n] : 0;
}

// A node number of -1 sets every node at once. Values are kept in 8 bits, so 300 is stored as 44.
void GameState::SetNodeValue(std::int16_t n, std::int16_t v) {
    if (n == -1) {
        for (auto& value : resources_.nodeValues) value = static_cast<std::uint8_t>(v);
    } else if (n >= 0 && n < NodeValueCount) {
        resources_.nodeValues[n] = static_cast<std::uint8_t>(v);
    }
}

std::int16_t GameState::NodeValue(std::int16_t n) {
    return n >= 0 && n < NodeValueCount ? resources_.nodeValues[n] : 0;
}

// Lists in ascending order the nodes that have a third link. Node 0 is left out.
void GameState::BuildNodeList() {
    resources_.nodeListCount = 0;
    for (std::int16_t node = 1; node < MapNodeCount; ++node)
        if (tables_.Node(node)->Field(MapNodeThirdLink) != 0)
            resources_.nodeList[resources_.nodeListCount++] = node;
}

void GameState::ResetStrategyLayer() {
    for (int i = 0; i < CrewEntryCount; ++i)
        queues_.crewUnlocked[i] = queues_.courseUnlocked[i] = 0;
    for (auto& flag : bases_.owned) flag = 0;
    for (auto& flag : characters_.armyFlags) flag = 0;
    for (int i = 1; i < CrewEntryCount; ++i) {
        // -1 has to be written out, since a zeroed index would point at the first order.
        queues_.crews[i] = {-1, 0};
        queues_.courses[i] = {-1, 0};
    }
    SetOwnerFlag(1, 1);
    SetOwnerFlag(5, 1);
    SetOwnerFlag(7, 1);

    // The starting squad is written directly: its members are not in play yet.
    Squad& first = squads_.squads[0];
    const std::int16_t starters[3] = {3, 7, 5};
    for (std::int16_t k = 0; k < 3; ++k) {
        // Membership is held on both sides, in the squad's member list and in the character's
        // squad and slot, and the two have to agree.
        first.members[k] = starters[k];
        characters_.records[starters[k]].squad = 0;
        characters_.records[starters[k]].squadSlot = k;
    }
    first.exists = 1;
    first.node = SquadHomeNode;
    first.deployed = 1;

    resources_.mana = 0;
    resources_.reserve = 0;
    for (std::int16_t b : {1, 14, 16}) GainBase(b, 1);
    for (std::int16_t c : {3, 5, 7}) JoinArmy(c);
    // Comes after the balances were zeroed, which would otherwise wipe it out. Written directly,
    // so the gained counters do not include it.
    if (DebugSwitch() == DebugSwitchManaAll) resources_.mana = resources_.reserve = ManaAllAmount;
    // Orders are dropped without refunds; the crew and course links to them were already reset
    // above.
    for (auto& order : queues_.construction) order = {};
    for (auto& order : queues_.training) order = {};
    // Last, so that anything the steps above counted for the stage is dropped.
    ResetStageStatistics();
}
