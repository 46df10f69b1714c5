#pragma once
#include <cstdint>

// One event rule of a stage: two conditions and two actions, each a kind and two operands.
// 48 bytes, little-endian, as the rule archive holds them.
struct MapEventRule {
    struct Term {
        std::int32_t kind = 0;
        std::int32_t a = 0;
        std::int32_t b = 0;
    };
    Term condition[2];
    Term action[2];
};
static_assert(sizeof(MapEventRule) == 48);

namespace rules {

constexpr int RuleSize = 48;
constexpr int TableCount = 16;
constexpr int TableCapacity = 1024;
// Extra table t is archive entry t + ExtraEntryOffset.
constexpr std::int16_t ExtraEntryOffset = 25;
constexpr int ConditionKinds = 39;
constexpr int ActionKinds = 73;

// The rule tables of the whole run: table 0 the stage's, 1..15 the extra tables.
MapEventRule* Table(int t);

// The rules held in a rule archive entry: whole records only, at most a table's capacity.
// Returns the count copied into the table.
std::int16_t DecodeRuleTable(const std::uint8_t* bytes, std::uint32_t size, MapEventRule* table);

// The yes / no and notice prompts the rules can ask: message type and one-button flag.
struct ChoicePrompt {
    std::int32_t messageType;
    std::int32_t oneButton;
};
constexpr int ChoicePromptCount = 5;
constexpr ChoicePrompt ChoicePrompts[ChoicePromptCount] = {{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 0}};

}  // namespace rules
