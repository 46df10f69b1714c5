/*
 * Keeps the squads of both sides in one table, the player's below PlayerSquadCount and the enemy's
 * from there up. Membership is stored twice, as a character number in the squad's slot and as
 * squad and slot in the character's record. AssignToSquad keeps the two in step, and placing,
 * removing, creating, clearing and restoring all go through it; ResetSquads alone overwrites the
 * table directly. Whether a squad exists follows from its members, and node searches pass over
 * squads that do not exist.
 */
#include "game/GameState.h"

namespace {
bool ValidSlot(std::int16_t k) {
    return k >= 0 && k < 3;
}
}  // namespace

// The range gate for squad numbers from callers: a bad number gives nullptr, which the methods
// turn into a neutral result or no action. Code that indexes squads_.squads directly must keep its
// own loop bounds.
Squad* GameState::SquadAt(std::int16_t n) {
    if (n < 0 || n >= SquadCount) return nullptr;
    return &squads_.squads[n];
}

// A bad squad or slot reads 0, the same answer as an empty slot, so callers cannot tell the two
// apart.
std::int16_t GameState::SquadMember(std::int16_t n, std::int16_t slot) {
    const Squad* s = SquadAt(n);
    return s && ValidSlot(slot) ? s->members[slot] : 0;
}

// An emptied squad also goes back to SquadHomeNode, so its old position is lost. Filling a squad
// leaves the node alone; AssignToSquad picks it.
void GameState::UpdateSquadExistence(std::int16_t n) {
    Squad* s = SquadAt(n);
    if (!s) return;
    if (s->members[0] == 0 && s->members[1] == 0 && s->members[2] == 0) {
        s->exists = 0;
        s->node = SquadHomeNode;
    } else {
        s->exists = 1;
    }
}

// Puts c into a slot and swaps when both places are taken. If A stands in squad 1 slot 0 and is
// assigned to squad 2 slot 1, where B stands, B ends up in squad 1 slot 0 and both records follow.
// Assigning 0 empties the slot. c is first translated by CharacterInPlay, so the number stored can
// differ from the one passed.
void GameState::AssignToSquad(std::int16_t n, std::int16_t slot, std::int16_t c) {
    Squad* s = SquadAt(n);
    if (!s || !ValidSlot(slot)) return;
    std::int16_t incoming = CharacterInPlay(c);
    if (!Rec(incoming)) incoming = 0;  // an in-play value outside the table (broken save)
    const std::int16_t old = s->members[slot];
    if (incoming == old) return;
    const bool existedBefore = s->exists == 1;
    // The displaced character is unlinked first. If the incoming one gives up a place below, this
    // record is written again with that place; otherwise the character stays without a squad.
    if (::CharacterRecord* o = old != 0 ? Rec(old) : nullptr) o->squad = o->squadSlot = -1;
    s->members[slot] = incoming;
    if (incoming != 0) {
        ::CharacterRecord* in = Rec(incoming);
        // The old place must be read before the record is overwritten with the new one further
        // down.
        const std::int16_t from = in->squad;
        const std::int16_t fromSlot = in->squadSlot;
        // Only a place that really holds the character gives it up: a record left over from an
        // earlier squad table, or one naming this very slot, must not empty the slot just filled.
        Squad* m = SquadAt(from);
        if (m && ValidSlot(fromSlot) && !(m == s && fromSlot == slot) &&
            m->members[fromSlot] == incoming) {
            m->members[fromSlot] = old;
            if (::CharacterRecord* o = old != 0 ? Rec(old) : nullptr) {
                o->squad = from;
                o->squadSlot = fromSlot;
            }
            // A squad that was empty until now starts at the node its first member came from. This
            // must come before the existence update of the source squad, which sends that squad's
            // node home if it has just lost its last member.
            if (!existedBefore) s->node = m->node;
            UpdateSquadExistence(from);
        }
        in->squad = n;
        in->squadSlot = slot;
    }
    UpdateSquadExistence(n);
}

std::int16_t GameState::SquadMemberCount(std::int16_t n) {
    const Squad* s = SquadAt(n);
    if (!s || s->exists != 1) return 0;
    std::int16_t count = 0;
    for (std::int16_t m : s->members) count += m > 0 ? 1 : 0;
    return count;
}

// Returns 1 once a free slot was found, 0 if there is none or the squad number is bad. A character
// already in this squad can still be moved: from slot 0 with slot 1 free, it goes to slot 1 and
// slot 0 becomes empty.
std::int16_t GameState::PlaceInSquad(std::int16_t n, std::int16_t c) {
    const Squad* s = SquadAt(n);
    if (!s) return 0;
    // Squads 4 and 5 take one member, in their middle slot.
    const bool middleOnly = n == 4 || n == 5;
    for (std::int16_t k = middleOnly ? 1 : 0; k < (middleOnly ? 2 : 3); ++k) {
        if (s->members[k] <= 0) {
            AssignToSquad(n, k, c);
            return 1;
        }
    }
    return 0;
}

// With a squad number the character goes there or the lack of room is reported; no other squad is
// tried. With -1 the player's squads are searched from 0 up for the first free slot.
void GameState::AddCharacterToSquad(std::int16_t c, std::int16_t n) {
    JoinArmy(c);
    if (n != -1) {
        if (!PlaceInSquad(n, c))
            ReportBrokenGameData("特定部隊へのキャラ追加で、空きがありません", true);
        return;
    }
    // A character who already stands in one of the player's squads keeps its place there.
    const std::int16_t in = CharacterInPlay(c);
    // The record alone is not enough, since it can outlive a reset squad table; the slot it names
    // must hold the character too.
    if (const ::CharacterRecord* r = Rec(in); r && in > 0) {
        const Squad* held = SquadAt(r->squad);
        if (held && r->squad < PlayerSquadCount && ValidSlot(r->squadSlot) &&
            held->members[r->squadSlot] == in)
            return;
    }
    for (std::int16_t k = 0; k < PlayerSquadCount; ++k)
        if (PlaceInSquad(k, c)) return;
    ReportBrokenGameData("自動部隊キャラ追加で、空きがありません", true);
}

void GameState::RemoveFromSquad(std::int16_t c) {
    const std::int16_t n = SquadOfCharacter(c);
    const std::int16_t slot = CharacterSlotOfSquad(c);
    if (SquadAt(n) && ValidSlot(slot)) AssignToSquad(n, slot, 0);
}

// Takes characters numbered above 13 out of squads 0 to 3; squads 4 and 5 are not looked at. A
// squad left empty stops existing and returns to the home node.
void GameState::RemoveGuestMembers() {
    for (std::int16_t n = 0; n < 4; ++n)
        for (std::int16_t k = 0; k < 3; ++k)
            if (squads_.squads[n].members[k] > 13) AssignToSquad(n, k, 0);
}

// Squads 0 to 3 are stored flat, three slots each, so squad 2 slot 1 lands at index 7. Squads 4
// and 5 store just their middle slot.
void GameState::SaveSquadLineup() {
    for (int n = 0; n < 4; ++n)
        for (int k = 0; k < 3; ++k) squads_.lineupMembers[n * 3 + k] = squads_.squads[n].members[k];
    squads_.lineupSlot1[0] = squads_.squads[4].members[1];
    squads_.lineupSlot1[1] = squads_.squads[5].members[1];
    for (int n = 0; n < PlayerSquadCount; ++n) squads_.lineupNodes[n] = squads_.squads[n].node;
}

void GameState::RestoreSquadLineup() {
    for (std::int16_t n = 0; n < 4; ++n)
        for (std::int16_t k = 0; k < 3; ++k) AssignToSquad(n, k, squads_.lineupMembers[n * 3 + k]);
    AssignToSquad(4, 1, squads_.lineupSlot1[0]);
    AssignToSquad(5, 1, squads_.lineupSlot1[1]);
    // Nodes come after all members, because AssignToSquad itself changes nodes when a squad fills
    // or empties.
    for (std::int16_t n = 0; n < PlayerSquadCount; ++n) SetSquadNode(n, squads_.lineupNodes[n]);
}

void GameState::ClearSquadLineup() {
    for (auto& m : squads_.lineupMembers) m = 0;
    squads_.lineupUnused = 0;
    squads_.lineupSlot1[0] = squads_.lineupSlot1[1] = 0;
    for (auto& node : squads_.lineupNodes) node = 0;
}

std::int16_t GameState::IsCharacterSquadActed(std::int16_t c) {
    const Squad* s = SquadAt(SquadOfCharacter(c));
    return s && s->acted ? 1 : 0;
}

// Plain field accessors; a squad number outside 0..59 reads 0 and writes nothing.
#define SQUAD_FIELD_GETTER(Name, field)            \
    std::int16_t GameState::Name(std::int16_t n) { \
        const Squad* s = SquadAt(n);               \
        return s ? s->field : 0;                   \
    }
#define SQUAD_FIELD_SETTER(Name, field)                    \
    void GameState::Name(std::int16_t n, std::int16_t v) { \
        if (Squad* s = SquadAt(n)) s->field = v;           \
    }
SQUAD_FIELD_GETTER(SquadDeployed, deployed)
SQUAD_FIELD_SETTER(SetSquadDeployed, deployed)
SQUAD_FIELD_SETTER(SetSquadNode, node)
SQUAD_FIELD_GETTER(SquadActed, acted)
SQUAD_FIELD_SETTER(SetSquadActed, acted)
SQUAD_FIELD_GETTER(SquadBehaviour, behaviour)
SQUAD_FIELD_SETTER(SetSquadBehaviour, behaviour)
SQUAD_FIELD_GETTER(SquadTarget, target)
SQUAD_FIELD_SETTER(SetSquadTarget, target)
SQUAD_FIELD_GETTER(SquadAltTarget, altTarget)
SQUAD_FIELD_SETTER(SetSquadAltTarget, altTarget)
SQUAD_FIELD_SETTER(SetSquadWaitTurns, waitTurns)
SQUAD_FIELD_SETTER(SetSquadTurnsWaited, turnsWaited)
SQUAD_FIELD_SETTER(SetSquadHeadingAlt, headingAlt)
SQUAD_FIELD_GETTER(SquadFightsOn, fightsOn)
SQUAD_FIELD_GETTER(SquadCallsNext, callsNext)
SQUAD_FIELD_GETTER(SquadBattleBgm, battleMusic)
SQUAD_FIELD_GETTER(SquadDefinition, definition)
SQUAD_FIELD_GETTER(SquadLocked, locked)
SQUAD_FIELD_SETTER(SetSquadLocked, locked)
#undef SQUAD_FIELD_GETTER
#undef SQUAD_FIELD_SETTER

std::int16_t GameState::SquadNode(std::int16_t n) {
    // A bad number reads as the home node here, not as 0 like the generated getters.
    const Squad* s = SquadAt(n);
    return s ? s->node : SquadHomeNode;
}

std::int16_t GameState::SquadExists(std::int16_t n) {
    const Squad* s = SquadAt(n);
    return s && s->exists == 1 ? 1 : 0;
}

std::int16_t GameState::MemberLocked(std::int16_t n, std::int16_t slot) {
    const Squad* s = SquadAt(n);
    return s && ValidSlot(slot) ? s->memberLocked[slot] : 0;
}

void GameState::SetMemberLocked(std::int16_t n, std::int16_t slot, std::int16_t v) {
    if (Squad* s = SquadAt(n); s && ValidSlot(slot)) s->memberLocked[slot] = v;
}

// The count stops at waitTurns: with waitTurns 2 it runs 0, 1, 2 and then stays at 2. If waitTurns
// has been lowered meanwhile, the next call pulls the count down to it.
void GameState::CountSquadTurn(std::int16_t n) {
    Squad* s = SquadAt(n);
    if (!s) return;
    s->turnsWaited = static_cast<std::int16_t>(s->turnsWaited + 1);
    if (s->turnsWaited > s->waitTurns) s->turnsWaited = s->waitTurns;
}

std::int16_t GameState::SquadWaitOver(std::int16_t n) {
    const Squad* s = SquadAt(n);
    if (!s) return 0;
    return s->turnsWaited >= (s->headingAlt ? s->secondWait : s->waitTurns) ? 1 : 0;
}

// Side 0 means the player's squads, any other value the enemy's.
std::int16_t GameState::IsNodeOccupied(std::int16_t node, std::int16_t side) {
    const int first = side == 0 ? 0 : PlayerSquadCount;
    const int end = side == 0 ? PlayerSquadCount : SquadCount;
    for (int n = first; n < end; ++n)
        if (squads_.squads[n].exists == 1 && squads_.squads[n].node == node) return 1;
    return 0;
}

std::int16_t GameState::IsSquadAtNode(std::int16_t n, std::int16_t node) {
    const Squad* s = SquadAt(n);
    return s && s->exists == 1 && s->node == node ? 1 : 0;
}

std::int16_t GameState::PlayerSquadAtNode(std::int16_t node) {
    for (std::int16_t n = 0; n < PlayerSquadCount; ++n)
        if (IsSquadAtNode(n, node)) return n;
    return -1;
}

// A deployed squad wins over an undeployed one with a lower number. If none at the node is
// deployed, the lowest-numbered one is returned, or -1 if the node has no enemy squad.
std::int16_t GameState::EnemySquadAtNode(std::int16_t node) {
    std::int16_t undeployed = -1;
    for (std::int16_t n = PlayerSquadCount; n < SquadCount; ++n) {
        if (!IsSquadAtNode(n, node)) continue;
        if (squads_.squads[n].deployed) return n;
        if (undeployed == -1) undeployed = n;
    }
    return undeployed;
}

// Existence is not checked, so a squad that lost all its members is still found until ClearSquad
// resets its definition. CreateEnemySquad does check it, and so builds such a squad anew.
std::int16_t GameState::FindEnemySquad(std::int16_t d) {
    for (std::int16_t n = PlayerSquadCount; n < SquadCount; ++n)
        if (squads_.squads[n].definition == d) return n;
    return -1;
}

// Uses the first squad that does not exist, or returns -1. Members standing in other squads are
// pulled out of them, and the new squad takes over the node of the first one moved that way.
std::int16_t GameState::CreatePlayerSquad(std::int16_t entry) {
    for (std::int16_t n = 0; n < PlayerSquadCount; ++n) {
        if (squads_.squads[n].exists == 1) continue;
        const PlayerSquadEntry e = PlayerSquadTableEntry(entry);
        for (std::int16_t k = 0; k < 3; ++k) AssignToSquad(n, k, e.members[k]);
        squads_.squads[n].behaviour = e.behaviour;
        squads_.squads[n].target = e.target;
        return n;
    }
    return -1;
}

std::int16_t GameState::CreateEnemySquad(std::int16_t d) {
    for (std::int16_t n = PlayerSquadCount; n < SquadCount; ++n)
        if (squads_.squads[n].exists == 1 && squads_.squads[n].definition == d) return n;
    std::int16_t n = PlayerSquadCount;
    while (n < SquadCount && squads_.squads[n].exists == 1) ++n;
    if (n == SquadCount) {
        ReportBrokenGameData("部隊が一杯で敵が作れません", false);
        return -1;
    }
    // The free place may still carry the definition, locks and counters of a squad that was wiped
    // out.
    ClearSquad(n);
    Squad& s = squads_.squads[n];
    s.definition = d;
    EnemySquadDefinition def;
    tables_.ReadEnemySquad(d, def);
    for (std::int16_t& m : def.members) {
        // A member number outside the character table leaves its slot empty.
        if (m >= CharacterCount) m = 0;
        // AssignToSquad looks members up through CharacterInPlay, so a character not yet in play
        // has to be loaded and registered before the slots are filled.
        if (m > 0 && !CharacterInPlay(m)) {
            LoadCharacter(m);
            SetCharacterInPlay(m, m);
        }
    }
    for (std::int16_t k = 0; k < 3; ++k) AssignToSquad(n, k, def.members[k]);
    s.acted = 0;
    s.behaviour = def.behaviour;
    s.target = def.target;
    s.altTarget = def.altTarget;
    s.secondWait = def.secondWait;
    s.waitTurns = def.waitTurns;
    s.turnsWaited = 0;
    s.headingAlt = 0;
    s.battleMusic = def.battleMusic;
    s.fightsOn = def.fightsOn;
    s.callsNext = def.callsNext;
    return n;
}

void GameState::ClearSquad(std::int16_t n) {
    Squad* s = SquadAt(n);
    if (!s) return;
    s->definition = -1;
    s->cleared1 = s->cleared2 = 0;
    s->deployed = 0;
    s->acted = 0;
    // Going through AssignToSquad also resets the members' records to -1; zeroing the slots
    // directly would leave them pointing here.
    for (std::int16_t k = 0; k < 3; ++k) AssignToSquad(n, k, 0);
    s->behaviour = s->target = s->altTarget = s->secondWait = s->headingAlt = 0;
    s->waitTurns = s->turnsWaited = s->battleMusic = 0;
    s->locked = 0;
    for (auto& lock : s->memberLocked) lock = 0;
    s->fightsOn = s->callsNext = 0;
}

std::int32_t GameState::EnemySquadReward(std::int16_t d) {
    EnemySquadDefinition def;
    if (!tables_.ReadEnemySquad(d, def)) return 0;
    std::int32_t reward = 0;
    for (std::int16_t m : def.members) reward += CurrentRankValue(m);
    return reward;
}

std::int16_t GameState::SquadPrefersAltTarget(std::int16_t n) {
    const Squad* s = SquadAt(n);
    if (!s) return 0;
    std::int16_t attacker = s->members[0];
    std::int16_t supporter = s->members[2];
    // A boss in the middle slot takes both roles, replacing the members of slots 0 and 2 in the
    // checks below.
    if (s->members[1] > 0 && IsBoss(s->members[1])) attacker = supporter = s->members[1];
    const std::int16_t a = attacker > 0 ? SelectedSkillValue(attacker, 0) : 0;
    if (a != 0) return 0;
    if (supporter <= 0) return 1;
    if (SelectedSkillValue(supporter, 2) == 0) return 1;
    const SkillRecord& support = tables_.Skill(CharacterSelectedSkill(supporter, 2));
    if (support.power == 0) return 1;
    // Reached when the attacker has no value in group 0 and the supporter has a usable skill.
    // Target kinds 6 to 10 keep the main target, so kind 8 gives 0 and kind 3 gives 1.
    return support.targetKind < 6 || support.targetKind > 10 ? 1 : 0;
}

void GameState::SetSquadLevel(std::int16_t n, std::int16_t v, std::int16_t relative) {
    const Squad* s = SquadAt(n);
    if (!s) return;
    for (std::int16_t m : s->members) {
        if (m <= 0) continue;
        // For a character at level 12 and v = 3, relative gives 15 and absolute gives 3.
        const auto level = static_cast<std::int16_t>(relative ? CharacterLevel(m) + v : v);
        SetCharacterLevel(m, level, 0);
        LoadCharacterSkills(m, level, nullptr);
    }
}

void GameState::HealSquad(std::int16_t n) {
    const Squad* s = SquadAt(n);
    if (!s) return;
    for (std::int16_t m : s->members) {
        ::CharacterRecord* r = m > 0 ? Rec(m) : nullptr;
        if (!r) continue;
        // Adds half the maximum, rounded down, in 64 bits so the sum cannot overflow before it is
        // capped. With maxHp 101, hp 30 becomes 80 and hp 70 stops at 101. Skill uses are refilled
        // completely, for slots that hold a skill.
        const std::int64_t healed = static_cast<std::int64_t>(r->hp) + r->maxHp / 2;
        r->hp = static_cast<std::int32_t>(healed > r->maxHp ? r->maxHp : healed);
        for (std::int16_t g = 0; g < 3; ++g)
            for (std::int16_t k = 0; k < 3; ++k)
                if (r->slots[g * 3 + k] != -1)
                    r->uses[g * 3 + k] = SkillUseLimit(CharacterSlotSkill(m, g, k));
    }
}

// The first occupied slot decides: if its character has no record the answer is -1, and later
// slots are not tried.
std::int16_t GameState::SquadOwnerValue(std::int16_t n) {
    const Squad* s = SquadAt(n);
    if (!s) return -1;
    for (std::int16_t m : s->members) {
        if (m == 0) continue;
        const ::CharacterRecord* r = Rec(m);
        return r ? r->faction : -1;
    }
    return -1;
}

void GameState::SetActiveSquad(std::int16_t n) {
    squads_.activeSquad = n;
}
std::int16_t GameState::ActiveSquad() {
    return squads_.activeSquad;
}

void GameState::SetSquadCounter(std::int16_t n, std::int16_t v) {
    if (n >= 0 && n < SquadCount) squads_.counters[n] = v;
}

// The counters lie outside the Squad entries, so ClearSquad and ResetSquads leave them unchanged.
std::int16_t GameState::SquadCounter(std::int16_t n) {
    return n >= 0 && n < SquadCount ? squads_.counters[n] : -1;
}

// Overwrites the entries without touching character records, which may go on naming their old
// places; AssignToSquad and AddCharacterToSquad therefore compare a record with the slot it names.
// The saved line-up and the active squad stay as they are.
void GameState::ResetSquads() {
    for (Squad& s : squads_.squads) {
        s = Squad{};
        s.node = SquadHomeNode;
        s.behaviour = 1;
        s.definition = -1;
        for (auto& w : s.tail) w = -1;
    }
}
