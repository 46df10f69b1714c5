#include "battle/BattleAnimationSets.h"

#include <array>

namespace {

using Set = BattleAnimationSet;

// Fills words first..last of a set with one script.
constexpr void Fill(Set& set, int first, int last, std::int16_t script) {
    for (int w = first; w <= last; ++w) set.scripts[w] = script;
}

// The swordsman: the first built-in set. Its stage scripts and its first four attack
// positions are the game's own; the other positions repeat the two slashes, its counters
// strike back with 2212 and its other skills burst with 3023.
constexpr Set Swordsman() {
    Set s{};
    constexpr std::int16_t Head[18] = {-1,   3401, 919,  193,  193,  193,  2211, 3212, 3022,
                                       3022, 3022, 1674, 1108, 1108, 1485, 1296, 2614, 2433};
    for (int w = 0; w < 18; ++w) s.scripts[w] = Head[w];
    for (int p = 0; p < 20; ++p) s.scripts[18 + p] = p % 4 < 2 ? 380 : 552;
    Fill(s, 38, 57, 2212);
    Fill(s, 58, 77, 3023);
    return s;
}

// The mage: a staff blow for every attack position, a flash for every counter and fire for
// every other skill.
constexpr Set Mage() {
    Set s{};
    constexpr std::int16_t Head[18] = {-1,   4101, 4102, 4103, 4103, 4103, 4105, 4107, 4108,
                                       4108, 4108, 4110, 4111, 4111, 4112, 4113, 4114, 4115};
    for (int w = 0; w < 18; ++w) s.scripts[w] = Head[w];
    Fill(s, 18, 37, 4104);
    Fill(s, 38, 57, 4106);
    Fill(s, 58, 77, 4109);
    return s;
}

// The built-in sets: the fighters of the demo battles alternate, the swordsman first.
constexpr std::array<Set, BuiltInAnimationSetCount> MakeBuiltInSets() {
    std::array<Set, BuiltInAnimationSetCount> sets{};
    for (int n = 0; n < BuiltInAnimationSetCount; ++n) sets[n] = n % 2 == 0 ? Swordsman() : Mage();
    return sets;
}

constexpr std::array<Set, BuiltInAnimationSetCount> BuiltInSets = MakeBuiltInSets();

// Entry 0 of the battle's table: none but its last three words.
constexpr Set EntryZero() {
    Set s{};
    Fill(s, 0, Set::Words - 1, -1);
    s.scripts[75] = 3401;
    s.scripts[76] = 919;
    s.scripts[77] = 193;
    return s;
}

constexpr Set EntryZeroSet = EntryZero();

}  // namespace

const BattleAnimationSet* BuiltInAnimationSet(int n) {
    return n >= 0 && n < BuiltInAnimationSetCount ? &BuiltInSets[static_cast<std::size_t>(n)]
                                                  : nullptr;
}

const BattleAnimationSet* BattleAnimationSetEntry(int n) {
    return n == 0 ? &EntryZeroSet : BuiltInAnimationSet(n - 1);
}
