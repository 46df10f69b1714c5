// The conditions an event rule can test: kind n is entry n of the table. Each reads the map and
// the game data and changes nothing.
#include <cstdint>

#include "game/GameState.h"
#include "game/HandOverState.h"
#include "strategy/EventRules.h"
#include "strategy/MapMode.h"
#include "strategy/MapNumbers.h"
#include "strategy/MapRuleHost.h"
#include "strategy/MapRules.h"

namespace {

using Condition = std::int32_t (*)(const MapRuleHost&, std::int32_t, std::int32_t);

// Rule arguments that stand for a whole side instead of one character or enemy definition. They
// have to be tested before a lookup: SquadOf and EnemySquadOf turn negative values into -1, so a
// side passed to them reads as no squad.
constexpr std::int32_t PlayerSide = -1, EnemySide = -2;
// The player's cast: characters 1 to 22.
constexpr std::int32_t CastFirst = 1, CastLast = 22;
// The bases the arrival marks cover.
constexpr std::int32_t BaseLimit = MapRuleHost::ArrivalMarkCount;

// Rule arguments are 32 bits wide and the game data is asked with 16. A value that does not fit
// wraps, so 65537 would become 1; a range check therefore belongs on the wide value, before this
// call.
std::int16_t I16(std::int32_t v) {
    return static_cast<std::int16_t>(v);
}

// Both sides share one squad numbering. This test and IsEnemySquad also reject -1, the value for
// no squad, so a caller that passes one of them holds a usable index.
bool IsPlayerSquad(std::int16_t n) {
    return n >= 0 && n < MapSquad::PlayerCount;
}
bool IsEnemySquad(std::int16_t n) {
    return n >= FirstEnemySquad && n < MapSquad::Count;
}

// The comparison of the counting conditions: 0 equal, 1 at least, 2 at most.
std::int32_t Compare(std::int32_t value, std::int32_t a, std::int32_t kind) {
    switch (kind) {
        case 0:
            return value == a;
        case 1:
            return value >= a;
        case 2:
            return value <= a;
        // An unknown comparison makes the condition false, whatever the value is.
        default:
            return 0;
    }
}

// The squad of a character, -1 none.
std::int16_t SquadOf(std::int32_t c) {
    // Character 0 counts as no character here, whereas EnemySquadOf accepts 0 as a definition.
    if (c <= 0) return -1;
    const std::int16_t squad = gameState.CharacterSquad(I16(c));
    // Anything outside the squad range is folded into -1, so callers need to compare with that one
    // value only.
    return squad >= 0 && squad < MapSquad::Count ? squad : -1;
}

// The squad built from an enemy definition, -1 none.
std::int16_t EnemySquadOf(std::int32_t d) {
    if (d < 0) return -1;
    return gameState.FindEnemySquad(I16(d));
}

// Gives the battle being requested, or a fixed empty request when there is none, so callers can
// read the fields without a null test. Both squads of the empty one are -1, which matches no real
// squad; callers must still rule out -1 on their own side before comparing, or none would equal
// none.
const BattleRequest& Battle() {
    static const BattleRequest none = [] {
        BattleRequest r;
        r.playerSquad = r.enemySquad = -1;
        return r;
    }();
    const BattleRequest* r = gameState.GetBattleRequest();
    return r ? *r : none;
}

// Who stands on a node: -1 a player squad, -2 an enemy squad, else the squad of a character;
// with `moving` that squad must be the one whose move ended last.
std::int32_t WhoOnNode(const MapRuleHost& map, std::int32_t node, std::int32_t who, bool moving) {
    const std::int16_t active = gameState.ActiveSquad();
    if (who == PlayerSide || who == EnemySide) {
        const bool player = who == PlayerSide;
        if (moving) {
            // The squad that moved must belong to the side asked for. An enemy squad that has just
            // reached the node does not satisfy a rule about the player side, even if a player
            // squad also stands there.
            if (player ? !IsPlayerSquad(active) : !IsEnemySquad(active)) return 0;
            return gameState.IsSquadAtNode(active, I16(node));
        }
        const std::int16_t first = player ? 0 : FirstEnemySquad;
        const std::int16_t end = player ? MapSquad::PlayerCount : MapSquad::Count;
        for (std::int16_t n = first; n < end; ++n)
            if (gameState.IsSquadAtNode(n, I16(node))) return 1;
        return 0;
    }
    const std::int16_t at = map.CharacterNode(I16(who));
    // The test for -1 keeps a character who is nowhere from matching a rule whose node is -1.
    if (at == -1 || at != node) return 0;
    if (!moving) return 1;
    const std::int16_t squad = SquadOf(who);
    // Without the first test, a character with no squad would match when no squad is active, as
    // both would be -1.
    return squad != -1 && squad == active;
}

// An enemy squad on a node: -2 any, else the squad of a definition; with `moving` it must be
// the squad whose move ended last.
std::int32_t EnemyOnNode(std::int32_t node, std::int32_t definition, bool moving) {
    const std::int16_t active = gameState.ActiveSquad();
    if (moving) {
        if (!IsEnemySquad(active) || !gameState.IsSquadAtNode(active, I16(node))) return 0;
        // An unknown definition gives -1 here, which cannot equal the active squad because that
        // has just been proved to be an enemy squad.
        return definition == EnemySide || active == EnemySquadOf(definition);
    }
    if (definition == EnemySide) {
        for (std::int16_t n = FirstEnemySquad; n < MapSquad::Count; ++n)
            if (gameState.IsSquadAtNode(n, I16(node))) return 1;
        return 0;
    }
    const std::int16_t squad = EnemySquadOf(definition);
    return squad != -1 && gameState.IsSquadAtNode(squad, I16(node));
}

bool AnyOnNode(std::int16_t node, bool player) {
    if (node == -1) return false;
    const std::int16_t first = player ? 0 : FirstEnemySquad;
    const std::int16_t end = player ? MapSquad::PlayerCount : MapSquad::Count;
    for (std::int16_t n = first; n < end; ++n)
        if (gameState.IsSquadAtNode(n, node)) return true;
    return false;
}

// Sorts an argument into the player's camp: 1 to 22, or -1 for the side as a whole. Other values,
// such as 23 or -2, count as the opposing camp, and CharactersMeet picks its kind of meeting by
// comparing the two answers.
bool IsCastValue(std::int32_t v) {
    return (v >= CastFirst && v <= CastLast) || v == PlayerSide;
}

std::int32_t Always(const MapRuleHost&, std::int32_t, std::int32_t) {
    return 1;
}

std::int32_t FlagEquals(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    // The flag is reduced to 0 or 1 first, so b has to be exactly 0 or 1; a rule with b = 2 can't
    // hold.
    return (gameState.TestFlag(a) != 0 ? 1 : 0) == b;
}

std::int32_t MovedOntoNode(const MapRuleHost& map, std::int32_t a, std::int32_t b) {
    return WhoOnNode(map, a, b, true);
}

std::int32_t ArrivedAtBase(const MapRuleHost& map, std::int32_t a, std::int32_t b) {
    // The base number is checked before it is narrowed and used to read a mark.
    if (a < 0 || a >= BaseLimit) return 0;
    const std::int16_t mark = map.ArrivalMark(I16(a));
    if (b == PlayerSide) return mark == 1;
    if (b == EnemySide) return mark == 2;
    const std::int16_t node = map.CharacterNode(I16(b));
    if (node == -1) return 0;
    // For a single character either side's mark will do, but the character must stand on the node
    // of that very base. With a = 3, a mark of 2 on base 3 and the character on its node, the
    // condition holds.
    return gameState.BaseAtNode(node) == a && mark != 0;
}

std::int32_t CharactersMeet(const MapRuleHost& map, std::int32_t a, std::int32_t b) {
    // Two arguments of the same camp meet by sharing a node; two of opposite camps meet by being
    // the two squads of the requested battle. So 3 and 5 compare nodes, while 3 and 30 look at the
    // battle.
    if (IsCastValue(a) == IsCastValue(b)) {
        const std::int16_t nodeA = map.CharacterNode(I16(a));
        if (b == EnemySide) return AnyOnNode(nodeA, false);
        if (b == PlayerSide) return AnyOnNode(nodeA, true);
        return nodeA != -1 && nodeA == map.CharacterNode(I16(b));
    }
    const BattleRequest& battle = Battle();
    if (b == EnemySide) {
        if (a == PlayerSide) return battle.playerSquad != -1;
        const std::int16_t squad = SquadOf(a);
        return squad != -1 && battle.playerSquad == squad;
    }
    if (b == PlayerSide) {
        const std::int16_t squad = SquadOf(a);
        return squad != -1 && battle.enemySquad == squad;
    }
    if (!gameState.CharacterInPlay(I16(a)) || !gameState.CharacterInPlay(I16(b))) return 0;
    const std::int16_t squadA = SquadOf(a), squadB = SquadOf(b);
    if (squadA == -1 || squadB == -1) return 0;
    // The rule may name the two characters in either order, so both pairings are tried.
    return (battle.playerSquad == squadA && battle.enemySquad == squadB) ||
           (battle.playerSquad == squadB && battle.enemySquad == squadA);
}

// The last battle wiped out a squad; side -1 either side attacking.
std::int32_t LastBattleWiped(const MapRuleHost& map, std::int32_t a, std::int32_t b,
                             std::int16_t side) {
    const BattleRequest& last = map.LastBattle();
    if (map.SquadWiped() == 0) return 0;
    // Here 0 stands for the player attacking and 1 for the enemy; the three wrappers below pass
    // -1, 0 and 1.
    if (side != -1 && last.enemyAttacks != side) return 0;
    const std::int16_t playerSquad = a == PlayerSide ? -1 : SquadOf(a);
    // A named character must still be in play and have a squad, so a character who has dropped out
    // since the battle fails the rule.
    if (a != PlayerSide && (!gameState.CharacterInPlay(I16(a)) || playerSquad == -1)) return 0;
    const std::int16_t enemySquad = b == EnemySide ? -1 : EnemySquadOf(b);
    // A named enemy has to be found by its definition and yet no longer exist as a squad. If the
    // player's squad was the one wiped out and the enemy survived, the rule fails here.
    if (b != EnemySide && (enemySquad == -1 || gameState.SquadExists(enemySquad) != 0)) return 0;
    const bool player = a == PlayerSide ? last.playerSquad != -1 : last.playerSquad == playerSquad;
    const bool enemy = b == EnemySide || last.enemySquad == enemySquad;
    if (a == PlayerSide && b == EnemySide) return player;
    // Only the named participant decides. With a = -1 and b = 4 the result rests on the squad of
    // definition 4 having been in the battle.
    if (a == PlayerSide) return enemy;
    if (b == EnemySide) return player;
    return player && enemy;
}

std::int32_t BattleWiped(const MapRuleHost& map, std::int32_t a, std::int32_t b) {
    return LastBattleWiped(map, a, b, -1);
}
std::int32_t BattleWipedPlayerAttacking(const MapRuleHost& map, std::int32_t a, std::int32_t b) {
    return LastBattleWiped(map, a, b, 0);
}
std::int32_t BattleWipedEnemyAttacking(const MapRuleHost& map, std::int32_t a, std::int32_t b) {
    return LastBattleWiped(map, a, b, 1);
}

std::int32_t EnemiesDefeated(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    // The rule's second argument picks the comparison: a = 5 with b = 1 holds from five defeated
    // squads upwards. The other conditions that pass b as the kind work the same way.
    return Compare(gameState.StageEnemySquadsDefeated(), a, b);
}
std::int32_t TotalWorth(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    return Compare(gameState.TotalWorth(), a, b);
}
std::int32_t Mana(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    return Compare(gameState.Mana(), a, b);
}

// Both rule arguments are taken here, by the character and the bound, so the comparison comes from
// the table entry instead: kind 10 with a = 4 and b = 50 asks for at least 50.
template <int Kind>
std::int32_t Bond(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    // A character out of play fails all three comparisons, "at most" included, rather than
    // counting as a low value.
    if (!gameState.CharacterInPlay(I16(a))) return 0;
    return Compare(gameState.CharacterBond(I16(a)), b, Kind);
}
template <int Kind>
std::int32_t ConditionValue(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    if (!gameState.CharacterInPlay(I16(a))) return 0;
    return Compare(gameState.CharacterCondition(I16(a)), b, Kind);
}

std::int32_t BaseHasFacility(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    // Ownership is tested first, so a facility in a base that is not owned does not count.
    return gameState.IsBaseOwned(I16(a)) && gameState.HasFacilityOfKind(I16(a), I16(b));
}
std::int32_t CrewUnlocked(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    return (gameState.IsBuildCrewUnlocked(I16(a)) != 0 ? 1 : 0) == b;
}
std::int32_t CourseUnlocked(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    return (gameState.IsTrainingCourseUnlocked(I16(a)) != 0 ? 1 : 0) == b;
}
std::int32_t TotalTurns(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    return Compare(gameState.TotalTurns(), a, b);
}

template <int Kind>
std::int32_t Timer(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    const std::int32_t value = gameState.TimerValue(I16(a));
    // A timer that reads -1 fails outright; otherwise "at most" would hold for it with a bound of
    // 0 or more.
    return value != -1 && Compare(value, b, Kind);
}

std::int32_t EnemyMovedOntoNode(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    return EnemyOnNode(a, b, true);
}

std::int32_t BattleSetUp(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    const BattleRequest& battle = Battle();
    if (a == PlayerSide) {
        // A player squad in the request is enough when both arguments are sides; the enemy squad
        // is not looked at.
        if (b == EnemySide) return battle.playerSquad != -1;
        const std::int16_t enemy = EnemySquadOf(b);
        return enemy != -1 && battle.enemySquad == enemy;
    }
    const std::int16_t squad = SquadOf(a);
    if (squad == -1 || battle.playerSquad != squad) return 0;
    if (b == EnemySide) return 1;
    const std::int16_t enemy = EnemySquadOf(b);
    return enemy != -1 && battle.enemySquad == enemy;
}

std::int32_t EnemyExists(const MapRuleHost& map, std::int32_t a, std::int32_t b) {
    bool exists = false;
    if (a == EnemySide) {
        for (std::int16_t n = FirstEnemySquad; n < MapSquad::Count && !exists; ++n)
            exists = gameState.SquadExists(n) != 0;
        // A squad whose appearance is still waiting in the event queue counts as existing, so a
        // rule for "no enemy left" does not hold just before reinforcements arrive.
        if (map.FindEvent(MAP_MODE_SQUAD_APPEARS) != -1) exists = true;
    } else {
        const std::int16_t squad = EnemySquadOf(a);
        exists = squad != -1 && gameState.SquadExists(squad) != 0;
    }
    // The sense is the reverse of FlagEquals: b = 0 asks that the enemy exists, and another value
    // asks that it does not. BaseOwned reads its b the same way.
    return b == 0 ? exists : !exists;
}

std::int32_t StageTurns(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    return Compare(gameState.StageTurns(), a, b);
}
std::int32_t BaseOwned(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    const bool owned = gameState.IsBaseOwned(I16(a)) != 0;
    return b == 0 ? owned : !owned;
}

template <int Kind>
std::int32_t Counter(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    // An index outside the squads is false before the counter is read; both sides' squads are
    // accepted.
    if (a < 0 || a >= MapSquad::Count) return 0;
    return Compare(gameState.SquadCounter(I16(a)), b, Kind);
}

std::int32_t SideOfPhase(const MapRuleHost&, std::int32_t a, std::int32_t) {
    return gameState.CurrentSide() == a;
}
std::int32_t StandsOnNode(const MapRuleHost& map, std::int32_t a, std::int32_t b) {
    return WhoOnNode(map, a, b, false);
}
std::int32_t EnemyStandsOnNode(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    return EnemyOnNode(a, b, false);
}
std::int32_t StageNumber(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    // The stored stage number counts from 0 and rules count from 1: a = 3 with b = 0 matches a
    // stored 2.
    return Compare(gameState.StageNumber() + 1, a, b);
}

std::int32_t MovedOrFightsOnNode(const MapRuleHost& map, std::int32_t a, std::int32_t b) {
    // The arguments are swapped compared with MovedOntoNode: here a says who and b is the node.
    if (WhoOnNode(map, b, a, true)) return 1;
    const BattleRequest& battle = Battle();
    // Also holds while the move has not ended on the node: the requested battle's enemy must be
    // standing there. Testing the squad first keeps the -1 of an empty request away from the node
    // lookup.
    const bool enemyThere =
        IsEnemySquad(battle.enemySquad) && gameState.IsSquadAtNode(battle.enemySquad, I16(b)) != 0;
    if (a == PlayerSide) return enemyThere;
    if (a == EnemySide) return 0;
    const std::int16_t squad = SquadOf(a);
    return squad != -1 && battle.playerSquad == squad && enemyThere;
}

std::int32_t BaseOwnerIs(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    // The owner is compared as it is stored, not reduced to 0 or 1 as in BaseOwned.
    return gameState.BaseOwner(I16(a)) == b;
}
std::int32_t OwnerFlagIs(const MapRuleHost&, std::int32_t a, std::int32_t b) {
    return gameState.OwnerFlag(I16(a)) == b;
}

// Rules name a condition by its position, so reordering entries changes what existing rules mean.
// An array with too few entries still compiles and leaves null pointers at the end, which
// TestCondition would call; a new kind needs both its entry and a larger count.
constexpr Condition Conditions[rules::ConditionKinds] = {
    Always,                      // 0
    FlagEquals,                  // 1
    MovedOntoNode,               // 2
    ArrivedAtBase,               // 3
    CharactersMeet,              // 4
    BattleWiped,                 // 5
    EnemiesDefeated,             // 6
    TotalWorth,                  // 7
    Mana,                        // 8
    Bond<0>,                     // 9
    Bond<1>,                     // 10
    Bond<2>,                     // 11
    ConditionValue<0>,           // 12
    ConditionValue<1>,           // 13
    ConditionValue<2>,           // 14
    BaseHasFacility,             // 15
    CrewUnlocked,                // 16
    CourseUnlocked,              // 17
    TotalTurns,                  // 18
    Timer<0>,                    // 19
    EnemyMovedOntoNode,          // 20
    BattleSetUp,                 // 21
    EnemyExists,                 // 22
    StageTurns,                  // 23
    BaseOwned,                   // 24
    Counter<0>,                  // 25
    Counter<1>,                  // 26
    Counter<2>,                  // 27
    SideOfPhase,                 // 28
    StandsOnNode,                // 29
    EnemyStandsOnNode,           // 30
    StageNumber,                 // 31
    MovedOrFightsOnNode,         // 32
    Timer<1>,                    // 33
    Timer<2>,                    // 34
    BaseOwnerIs,                 // 35
    OwnerFlagIs,                 // 36
    BattleWipedPlayerAttacking,  // 37
    BattleWipedEnemyAttacking,   // 38
};

}  // namespace

std::int32_t MapRules::TestCondition(const MapRuleHost& map, std::int32_t kind, std::int32_t a,
                                     std::int32_t b) {
    // A kind the table does not hold is false.
    if (kind < 0 || kind >= rules::ConditionKinds) return 0;
    // The result is brought down to 0 or 1, so callers can compare or combine it without caring
    // what a condition returned.
    return Conditions[kind](map, a, b) != 0 ? 1 : 0;
}
