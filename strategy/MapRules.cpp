// The stage's event rules: the rule tables read from the rule archive and their evaluation.
#include "strategy/MapRules.h"

#include <cstdint>

#include "engine/platform/ArchiveBuffer.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"
#include "strategy/EventRules.h"

namespace {

// The rule tables live for the whole run.
MapEventRule ruleStore[rules::TableCount][rules::TableCapacity];

// Assembles four little-endian bytes, so the source needs no alignment. Each byte is widened to
// unsigned before its shift, since shifting a high byte into bit 31 of a signed int could
// overflow; FF FF FF FF gives -1.
std::int32_t ReadI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

namespace rules {

MapEventRule* Table(int t) {
    return t >= 0 && t < TableCount ? ruleStore[t] : nullptr;
}

// Fills the first rows of the table and leaves the rows after them as they were, so a caller must
// go by the returned count, never by the rows' contents. Decoding reads 48 bytes of each record,
// which RuleSize must cover.
std::int16_t DecodeRuleTable(const std::uint8_t* bytes, std::uint32_t size, MapEventRule* table) {
    if (bytes == nullptr || table == nullptr) return 0;
    std::uint32_t count = size / RuleSize;
    // An entry longer than a table keeps the rules that fit; a part record at the end is dropped.
    if (count > static_cast<std::uint32_t>(TableCapacity)) count = TableCapacity;
    for (std::uint32_t r = 0; r < count; ++r) {
        const std::uint8_t* p = bytes + r * RuleSize;
        MapEventRule& rule = table[r];
        MapEventRule::Term* terms[4] = {&rule.condition[0], &rule.condition[1], &rule.action[0],
                                        &rule.action[1]};
        for (int t = 0; t < 4; ++t) {
            // Terms are 12 bytes apart: the first action is term 2, with its kind at byte 24 and
            // its operands at 28 and 32.
            terms[t]->kind = ReadI32(p + 12 * t);
            terms[t]->a = ReadI32(p + 12 * t + 4);
            terms[t]->b = ReadI32(p + 12 * t + 8);
        }
    }
    return static_cast<std::int16_t>(count);
}

}  // namespace rules

void MapRules::LoadTables() {
    tables_[0] = rules::Table(0);
    counts_[0] = LoadTable(gameState.StageNumber(), tables_[0]);
    for (std::int16_t t = 1; t < rules::TableCount; ++t) {
        tables_[t] = rules::Table(t);
        counts_[t] =
            gameState.IsRuleTableEnabled(t)
                ? LoadTable(static_cast<std::int16_t>(t + rules::ExtraEntryOffset), tables_[t])
                : 0;
    }
}

void MapRules::ReloadStageTable() {
    if (tables_[0] == nullptr) tables_[0] = rules::Table(0);
    counts_[0] = LoadTable(gameState.StageNumber(), tables_[0]);
}

// Table 0 is refused, as it belongs to the stage. This changes the count but not the game's
// enabled flag, and Evaluate needs both before an extra table's rules run.
void MapRules::SwitchTable(std::int16_t t, bool on) {
    if (t < 1 || t >= rules::TableCount) return;
    if (!on) {
        // Zeroing the count is enough: the rows stay, but a running Evaluate loop stops at its
        // next bound check.
        counts_[t] = 0;
        return;
    }
    if (tables_[t] == nullptr) tables_[t] = rules::Table(t);
    counts_[t] = LoadTable(static_cast<std::int16_t>(t + rules::ExtraEntryOffset), tables_[t]);
}

std::int16_t MapRules::LoadTable(std::int16_t entry, MapEventRule* table) {
    if (archiveManager == nullptr || table == nullptr || entry < 0) return 0;
    ArchiveBuffer buffer;
    const std::uint32_t size = archiveManager->LoadMapRules(entry, buffer);
    // The smaller of the reported size and the buffer's own size bounds the decoding, so it can't
    // read past the bytes held.
    const std::uint32_t held = size < buffer.Size() ? size : buffer.Size();
    return rules::DecodeRuleTable(buffer.Data(), held, table);
}

void MapRules::Evaluate(MapRuleHost& map) {
    // Cleared once per evaluation. The loops below don't look at it, so rules after a leaving
    // action are still tested.
    leaveFlag_ = 0;
    for (std::int16_t t = 0; t < rules::TableCount; ++t) {
        if (t > 0 && gameState.IsRuleTableEnabled(t) == 0) continue;
        // The table and its count are read anew for each rule: an action may reload or switch
        // off a table while it is evaluated.
        for (std::int32_t r = 0;
             tables_[t] != nullptr && r < counts_[t] && r < rules::TableCapacity; ++r) {
            // A copy, not a reference: the first action may reload this very table, and the second
            // must still come from the same rule.
            const MapEventRule rule = tables_[t][r];
            const std::int32_t r1 = TestCondition(map, rule.condition[0].kind, rule.condition[0].a,
                                                  rule.condition[0].b);
            const std::int32_t r2 = TestCondition(map, rule.condition[1].kind, rule.condition[1].a,
                                                  rule.condition[1].b);
            if (r1 == 0 || r2 == 0) continue;
            // Both conditions were settled before this, so the first action can't cancel the
            // second. Later rules do see what these actions changed.
            RunAction(map, rule.action[0].kind, rule.action[0].a, rule.action[0].b);
            RunAction(map, rule.action[1].kind, rule.action[1].a, rule.action[1].b);
        }
    }
}
