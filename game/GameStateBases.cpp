/*
 * Maintains the bases and their facility slots: builds them from templates, answers questions by
 * base, slot or map node, and moves bases between owners. BaseAt screens base numbers, so a number
 * outside the table gives a neutral result instead of an array access. Possession is stored twice,
 * as the owner in the base and as a flag in bases_.owned, and GainBase and LoseBase change both
 * together with mana and the taken counters. Facility effects are not stored in the base; they are
 * summed from the level records of the occupied slots whenever they are asked for.
 */
#include "game/Base.h"
#include "game/BuiltInTables.h"
#include "game/GameState.h"

namespace {

constexpr int LocationValueCount = 6;
constexpr int MapNodeLocationWord = 16;  // MapNode offset 32

bool ValidSlot(std::int16_t slot) {
    return slot >= 0 && slot < FacilitySlotCount;
}

// The facility-level record of an occupied slot; null for a kind or level outside the table.
const FacilityLevelRecord* SlotLevel(const FacilitySlot& slot) {
    return slot.kind != 0 ? FacilityLevelOf(slot.kind, slot.level) : nullptr;
}

}  // namespace

// The pointer leads into the live table, so writes through it change the game state. Number 0
// passes the check, although BaseAtNode uses 0 to mean that no base was found.
Base* GameState::BaseAt(std::int16_t b) {
    if (b < 0 || b >= BaseCount) return nullptr;
    return &bases_.bases[b];
}

// Resets the per-base data only: bases_.owned and bases_.ownerFlags keep their values, so they
// have to be set elsewhere to match the owners written here.
void GameState::BuildBases() {
    std::int16_t route = Route();
    // A route outside the template blocks (a broken save) builds the first route's bases.
    if (route < 0 || route >= RouteCount) route = 0;
    const BaseTemplate* templates = BaseTemplateTable();
    const FacilityTemplate* facilities = FacilityTemplateTable();
    for (std::int16_t b = 0; b < BaseCount; ++b) {
        // Base templates are stored in one block of BaseCount entries per route. With 37 bases,
        // base 5 of route 2 is entry 2 * 37 + 5 = 79.
        const BaseTemplate& t = templates[route * BaseCount + b];
        Base& base = bases_.bases[b];
        base.number = b;
        base.value = t.value;
        base.node = t.node;
        base.capacity = t.capacity;
        base.owner = t.owner;
        // Exactly 12 gives class 3, below 6 gives class 1, and everything else gives class 2. So
        // capacity 5 is class 1, 6 is class 2 and 12 is class 3.
        base.baseClass = t.capacity == 12 ? 3 : t.capacity < 6 ? 1 : 2;
        base.facilityCount = 0;
        for (int k = 0; k < FacilitySlotCount; ++k) {
            // The facility templates have no route block: a base starts with the same facilities
            // on each route.
            const FacilityTemplate& f = facilities[b * FacilitySlotCount + k];
            base.slots[k] = {f.kind, f.level, f.active};
            if (f.kind != 0) ++base.facilityCount;
        }
        base.hasOrder = 0;
        base.orderIndex = -1;
    }
}

std::int16_t GameState::BaseOwner(std::int16_t b) {
    const Base* base = BaseAt(b);
    return base ? base->owner : 0;
}

// Changes the owner number alone. The owned flag, mana and counters stay as they are; GainBase and
// LoseBase handle the full transfer.
void GameState::SetBaseOwner(std::int16_t b, std::int16_t owner) {
    if (Base* base = BaseAt(b)) base->owner = owner;
}

std::int16_t GameState::IsBaseAtNode(std::int16_t node) {
    return BaseAtNode(node) != 0 ? 1 : 0;
}

// Starts at 1 because 0 is the answer for a node without a base. If two bases shared a node, the
// lower number would be returned.
std::int16_t GameState::BaseAtNode(std::int16_t node) {
    for (std::int16_t b = 1; b < BaseCount; ++b)
        if (bases_.bases[b].node == node) return b;
    return 0;
}

std::int16_t GameState::BaseNode(std::int16_t b) {
    const Base* base = BaseAt(b);
    return base ? base->node : 0;
}

std::int16_t GameState::BaseCapacity(std::int16_t b) {
    const Base* base = BaseAt(b);
    return base ? base->capacity : 0;
}

std::int16_t GameState::BaseClass(std::int16_t b) {
    const Base* base = BaseAt(b);
    return base ? base->baseClass : 0;
}

std::int32_t GameState::BaseValue(std::int16_t b) {
    const Base* base = BaseAt(b);
    return base ? base->value : 0;
}

// Subtracts the space of each occupied slot, switched off or not. Capacity 12 with facilities of
// space 4 and 3 leaves 5. The result is not held at 0, so an overfilled base gives a negative
// number.
std::int16_t GameState::BaseFreeCapacity(std::int16_t b) {
    const Base* base = BaseAt(b);
    if (!base) return 0;
    std::int32_t free = base->capacity;
    for (const FacilitySlot& slot : base->slots)
        if (const FacilityLevelRecord* f = SlotLevel(slot)) free -= f->space;
    return static_cast<std::int16_t>(free);
}

std::int16_t GameState::FacilityKind(std::int16_t b, std::int16_t slot) {
    const Base* base = BaseAt(b);
    return base && ValidSlot(slot) ? base->slots[slot].kind : 0;
}

std::int16_t GameState::FacilityLevel(std::int16_t b, std::int16_t slot) {
    const Base* base = BaseAt(b);
    if (!base || !ValidSlot(slot) || base->slots[slot].kind == 0) return 0;
    return base->slots[slot].level;
}

std::int16_t GameState::IsFacilityActive(std::int16_t b, std::int16_t slot) {
    const Base* base = BaseAt(b);
    if (!base || !ValidSlot(slot)) return 0;
    return base->slots[slot].kind != 0 && base->slots[slot].active ? 1 : 0;
}

// Counts the occupied slots afresh instead of returning the stored facilityCount.
std::int16_t GameState::FacilityCount(std::int16_t b) {
    const Base* base = BaseAt(b);
    if (!base) return 0;
    std::int16_t count = 0;
    for (const FacilitySlot& slot : base->slots) count += slot.kind != 0 ? 1 : 0;
    return count;
}

// Fills the first empty slot and does nothing when all are taken. Free space and cost are not
// checked here, so the caller has to settle both first. The kind must not be 0, which marks an
// empty slot.
void GameState::AddFacility(std::int16_t b, std::int16_t kind, std::int16_t level) {
    Base* base = BaseAt(b);
    if (!base) return;
    for (FacilitySlot& slot : base->slots) {
        if (slot.kind != 0) continue;
        // The highest kind is built switched off.
        slot = {kind, level, static_cast<std::int16_t>(kind != FacilityKindCount ? 1 : 0)};
        ++base->facilityCount;
        return;
    }
}

// A keepCost of 0 passes the facility's cost to AddManaReserve; any other value removes the
// facility without a refund. The slots behind it do not move up, so slot numbers held elsewhere
// stay valid.
void GameState::RemoveFacility(std::int16_t b, std::int16_t slot, std::int16_t keepCost) {
    Base* base = BaseAt(b);
    if (!base || !ValidSlot(slot) || base->slots[slot].kind == 0) return;
    // Has to be looked up before the slot is cleared, because kind and level are the key to the
    // record that holds the cost.
    const FacilityLevelRecord* f = SlotLevel(base->slots[slot]);
    base->slots[slot] = {};
    --base->facilityCount;
    if (!keepCost && f) AddManaReserve(f->cost);
}

// Sums the six location words of the base's node and the bonuses of its facilities. A bad base
// number gives six zeros, so out is filled in every case.
void GameState::BaseAttributes(std::int16_t b, std::int32_t out[6]) {
    const Base* base = BaseAt(b);
    const MapNode* node = base ? tables_.Node(base->node) : nullptr;
    for (int i = 0; i < LocationValueCount; ++i)
        out[i] = node ? node->words[MapNodeLocationWord + i] : 0;
    if (!base) return;
    for (const FacilitySlot& slot : base->slots)
        if (const FacilityLevelRecord* f = SlotLevel(slot))
            for (int i = 0; i < LocationValueCount; ++i) out[i] += f->bonuses[i];
}

// The same sum as BaseAttributes, but starting from a node: one without a base keeps its own six
// values. The base's owner plays no part, so the caller decides which side the values apply to.
void GameState::NodeBattleModifiers(std::int16_t node, std::int32_t out[6]) {
    const MapNode* record = tables_.Node(node);
    for (int i = 0; i < LocationValueCount; ++i)
        out[i] = record ? record->words[MapNodeLocationWord + i] : 0;
    const std::int16_t b = BaseAtNode(node);
    if (b == 0) return;
    for (const FacilitySlot& slot : bases_.bases[b].slots)
        if (const FacilityLevelRecord* f = SlotLevel(slot))
            for (int i = 0; i < LocationValueCount; ++i) out[i] += f->bonuses[i];
}

// Returns the lowest matching slot, or -1. Slot 0 is a valid hit, so callers must test for >= 0
// and not for nonzero. Asking for kind 0 finds the first empty slot.
std::int16_t GameState::FindFacilityOfKind(std::int16_t b, std::int16_t kind) {
    const Base* base = BaseAt(b);
    if (!base) return -1;
    for (std::int16_t k = 0; k < FacilitySlotCount; ++k)
        if (base->slots[k].kind == kind) return k;
    return -1;
}

std::int16_t GameState::HasFacilityOfKind(std::int16_t b, std::int16_t kind) {
    return FindFacilityOfKind(b, kind) >= 0 ? 1 : 0;
}
std::int16_t GameState::HasKind10Facility(std::int16_t b) {
    return HasFacilityOfKind(b, FacilityTransferIn);
}
std::int16_t GameState::HasKind11Facility(std::int16_t b) {
    return HasFacilityOfKind(b, FacilityTransferOut);
}
std::int16_t GameState::HasKind10Or11Facility(std::int16_t b) {
    return HasFacilityOfKind(b, FacilityTransferIn) || HasFacilityOfKind(b, FacilityTransferOut)
               ? 1
               : 0;
}
// Returns 1 or 0, not a slot number.
std::int16_t GameState::FindKind2Facility(std::int16_t b) {
    return HasFacilityOfKind(b, 2);
}

namespace {
// Over the owned bases 1..36, the highest level of each base's first facility of `kind`.
std::int16_t MaxOwnedLevel(GameState& game, const BaseTable& bases, std::int16_t kind) {
    std::int16_t best = 0;
    for (std::int16_t b = 1; b < BaseCount; ++b) {
        if (bases.owned[b] != 1) continue;
        const std::int16_t slot = game.FindFacilityOfKind(b, kind);
        if (slot >= 0 && bases.bases[b].slots[slot].level > best)
            best = bases.bases[b].slots[slot].level;
    }
    return best;
}

bool AnyOwnedHas(GameState& game, const BaseTable& bases, std::int16_t kind) {
    for (std::int16_t b = 1; b < BaseCount; ++b)
        if (bases.owned[b] == 1 && game.HasFacilityOfKind(b, kind)) return true;
    return false;
}
}  // namespace

std::int16_t GameState::MaxKind9FacilityLevel() {
    return MaxOwnedLevel(*this, bases_, 9);
}
std::int16_t GameState::MaxKind3FacilityLevel() {
    return MaxOwnedLevel(*this, bases_, 3);
}
std::int16_t GameState::AnyOwnedBaseHasKind11() {
    return AnyOwnedHas(*this, bases_, FacilityTransferOut) ? 1 : 0;
}
std::int16_t GameState::AnyOwnedBaseHasKind10() {
    return AnyOwnedHas(*this, bases_, FacilityTransferIn) ? 1 : 0;
}
// The two kinds may stand in different owned bases; they need not share one.
std::int16_t GameState::OwnedBasesHaveKinds10And11() {
    return AnyOwnedHas(*this, bases_, FacilityTransferIn) &&
                   AnyOwnedHas(*this, bases_, FacilityTransferOut)
               ? 1
               : 0;
}

std::int16_t GameState::IsBaseOwned(std::int16_t b) {
    return b >= 0 && b < BaseCount && bases_.owned[b] == 1 ? 1 : 0;
}

// Gives the stored flag unchanged, where IsBaseOwned reduces it to a test for exactly 1.
std::int16_t GameState::BaseOwnedFlag(std::int16_t b) {
    return b >= 0 && b < BaseCount ? bases_.owned[b] : 0;
}

// Counts any nonzero flag, entry 0 included, whereas the searches over owned bases accept only the
// value 1 and start at base 1.
std::int16_t GameState::OwnedBaseCount() {
    std::int16_t count = 0;
    for (std::int16_t flag : bases_.owned) count += flag != 0 ? 1 : 0;
    return count;
}

void GameState::SetOwnerFlag(std::int16_t owner, std::int16_t v) {
    if (owner >= 0 && owner < OwnerCount) bases_.ownerFlags[owner] = v;
}

std::int16_t GameState::OwnerFlag(std::int16_t owner) {
    return owner >= 0 && owner < OwnerCount ? bases_.ownerFlags[owner] : 0;
}

// Goes through two tables: the base gives its owner number, and that owner's flag must be exactly
// 1.
std::int16_t GameState::IsBaseOwnerFriendly(std::int16_t b) {
    const Base* base = BaseAt(b);
    return base && OwnerFlag(base->owner) == 1 ? 1 : 0;
}

// Does not check whether the base is already owned, so a second call would add its value and raise
// both counters again.
void GameState::GainBase(std::int16_t b, std::int16_t keepFacilities) {
    Base* base = BaseAt(b);
    if (!base) return;
    base->owner = PlayerOwner;
    bases_.owned[b] = 1;
    AddManaReserve(base->value);
    // Only active facilities are torn down, and without a refund. Those switched off survive the
    // change of owner.
    if (!keepFacilities)
        for (std::int16_t k = 0; k < FacilitySlotCount; ++k)
            if (IsFacilityActive(b, k)) RemoveFacility(b, k, 1);
    ++resources_.basesTaken;
    ++resources_.stageBasesTaken;
}

// Takes the base's value back from mana first and from the reserve for any shortfall, which can
// end in defeat.
void GameState::LoseBase(std::int16_t b, std::int16_t newOwner) {
    Base* base = BaseAt(b);
    if (!base) return;
    base->owner = newOwner;
    bases_.owned[b] = 0;
    // Here the facilities are refunded. This comes before the charge below, so the refunds are
    // already counted when the reserve is tested.
    for (std::int16_t k = 0; k < FacilitySlotCount; ++k)
        if (IsFacilityActive(b, k)) RemoveFacility(b, k, 0);
    CancelConstruction(b);
    // With mana 300 and value 500, left is -200: mana becomes 0 and a reserve of 1000 drops to
    // 800. The 64-bit arithmetic keeps the subtraction from overflowing before the result is
    // clamped.
    const std::int64_t left = static_cast<std::int64_t>(resources_.mana) - base->value;
    if (left > 0) {
        resources_.mana = static_cast<std::int32_t>(left);
    } else {
        resources_.mana = 0;
        const std::int64_t reserve = resources_.reserve + left;
        resources_.reserve = static_cast<std::int32_t>(reserve < INT32_MIN ? INT32_MIN : reserve);
    }
    // Tested after both branches, so a reserve that was already negative also leads to defeat. A
    // reserve of exactly 0 does not.
    if (resources_.reserve < 0) {
        SetFlag(0);
        SetDefeatReason(1);
    }
    --resources_.basesTaken;
    --resources_.stageBasesTaken;
}

void GameState::MapNodePosition(std::int16_t node, std::int32_t out[2]) {
    const MapNode* record = tables_.Node(node);
    out[0] = record ? record->Field(8) : 0;
    out[1] = record ? record->Field(10) : 0;
}

std::int16_t GameState::BaseHasOrder(std::int16_t b) {
    const Base* base = BaseAt(b);
    return base ? base->hasOrder : 0;
}

// Answers -1 for a bad base number, the same value BuildBases stores for a base without an order.
std::int16_t GameState::BaseOrderIndex(std::int16_t b) {
    const Base* base = BaseAt(b);
    return base ? base->orderIndex : -1;
}
