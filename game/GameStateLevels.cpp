/*
 * Works out character levels, class ranks and the worth of the training spent on them. The level
 * and rank in a character's record together select a row of the growth table, and
 * SetCharacterLevel copies that row's values into the record. It can first let CheckClassChange
 * raise the rank, which moves the row. The class change tables come in two lines, and a character
 * in neither line keeps its rank.
 */
#include "game/GameState.h"

namespace {

constexpr std::int16_t MaxCastNumber = 22;
constexpr int DebugSwitchEnemyHalf = 1;

struct ClassChangeLine {
    const ClassChangeRule* rows;
    int end;  // level-up checks scan rows up to end - 1; row `end` is the hand-over's extra row
};

// Returns false and leaves `out` untouched for any other line, so callers must stop there.
bool LineOf(std::int16_t line, ClassChangeLine& out) {
    if (line == 1) {
        out = {ClassChangeLine1, ClassChangeLine1Rows - 1};
        return true;
    }
    if (line == 2) {
        out = {ClassChangeLine2, ClassChangeLine2Rows - 1};
        return true;
    }
    return false;
}

}  // namespace

void GameState::SetCharacterLevel(std::int16_t c, std::int16_t n, std::int16_t mode) {
    ::CharacterRecord* r = Rec(c);
    const CharacterDefinition* d = Definition(c);
    if (c <= 0 || n <= 0 || !r || !d || d->growthClass <= 0) return;
    // Only cast numbers 1, 3, 5, 7, 9 and 11 to 22 are checked for a class change; 4, for example,
    // is passed over.
    if (mode == 1 && c <= MaxCastNumber && ((c & 1) || c > 10)) {
        // The level must be stored before the check, which reads it back through CharacterLevel.
        // The check in turn must come before the index below, which uses the new rank.
        r->level = n;
        SetClassChangeResult(c, CheckClassChange(c));
    }
    // Ranks count from 1: level 5 at rank 1 is index 5, and at rank 2 it is 5 +
    // GrowthLevelsPerRank.
    const std::int32_t index = n + (r->classRank - 1) * GrowthLevelsPerRank;
    r->level = n;
    // A level or rank whose record lies outside the loaded table keeps the other values.
    if (const GrowthRecord* g = tables_.Growth(d->growthClass, index)) {
        // Setting a level also refills the hit points to the new maximum.
        r->maxHp = r->hp = g->maxHp;
        for (int i = 0; i < 3; ++i) r->percentages[i] = g->percentages[i];
        const GrowthRecord* following = tables_.Growth(d->growthClass, index + 1);
        // The cost kept is that of the next level's record, or 0 when there is none.
        r->trainingCost = following ? following->trainingCost : 0;
    }
    if (DebugSwitch() == DebugSwitchEnemyHalf && c > MaxCastNumber) {
        r->maxHp /= 2;
        r->hp /= 2;
    }
}

std::int16_t GameState::CharacterLevel(std::int16_t c) {
    const ::CharacterRecord* r = Rec(c);
    return c <= 0 || !r ? -1 : r->level;
}

const GrowthRecord* GameState::CharacterLevelRecord(std::int16_t c, std::int16_t n) {
    const ::CharacterRecord* r = Rec(c);
    const CharacterDefinition* d = Definition(c);
    if (c <= 0 || n <= 0 || !r || !d || d->growthClass <= 0) return nullptr;
    return tables_.Growth(d->growthClass, n + (r->classRank - 1) * GrowthLevelsPerRank);
}

std::int16_t GameState::CharacterClassRank(std::int16_t c) {
    const ::CharacterRecord* r = Rec(c);
    return r ? r->classRank : 0;
}

// Stores the rank and the value derived from it together. Hit points and percentages stay as they
// were until SetCharacterLevel is called.
void GameState::SetCharacterClassRank(std::int16_t c, std::int16_t rank) {
    ::CharacterRecord* r = Rec(c);
    if (!r) return;
    r->classRank = rank;
    r->rankValue = static_cast<std::int16_t>(CharacterRankValue(c, rank));
}

std::int32_t GameState::CurrentRankValue(std::int16_t c) {
    return CharacterRankValue(c, CharacterClassRank(c));
}

std::int32_t GameState::CharacterWorth(std::int16_t c) {
    const ::CharacterRecord* r = Rec(c);
    const CharacterDefinition* d = Definition(c);
    if (c <= 0 || !r || !d || d->growthClass <= 0) return -1;
    std::int32_t worth = 0;
    // Adds the costs of the levels already passed: at level 4, records 1, 2 and 3. A missing
    // record ends the sum early.
    for (std::int32_t n = 1; n < r->level; ++n) {
        const GrowthRecord* g = tables_.Growth(d->growthClass, n);
        if (!g) break;
        worth += g->trainingCost;
    }
    return worth + r->extraWorth;
}

std::int32_t GameState::CharacterExtraWorth(std::int16_t c) {
    const ::CharacterRecord* r = Rec(c);
    return c <= 0 || !r ? -1 : r->extraWorth;
}

std::int16_t GameState::ClassChangeResult(std::int16_t c) {
    if (c < 0 || c > MaxCastNumber) return 0;
    return characters_.classChangeResults[c];
}

void GameState::SetClassChangeResult(std::int16_t c, std::int16_t v) {
    if (c < 0 || c > MaxCastNumber) return;
    characters_.classChangeResults[c] = v;
}

void GameState::ClearClassChangeResults() {
    for (auto& v : characters_.classChangeResults) v = 0;
}

// Looks upwards from the current rank and takes the first row that fits, so a change can jump over
// rows. Unless the current row has anyBranch 1, only rows of its own branch count. On success the
// new rank is already stored when 1 is returned.
std::int16_t GameState::CheckClassChange(std::int16_t c) {
    ClassChangeLine line;
    if (!LineOf(CharacterClassLine(c), line)) return 0;
    const std::int16_t rank = CharacterClassRank(c);
    // A rank outside the line's rows (broken data) has no row to climb from.
    if (rank < 0 || rank > line.end) return 0;
    const std::int16_t anyBranch = line.rows[rank].anyBranch;
    const std::int16_t branch = line.rows[rank].branch;
    const std::int16_t condition = CharacterCondition(c);
    const std::int16_t level = CharacterLevel(c);
    const std::int16_t kind9 = MaxKind9FacilityLevel();
    for (int i = rank + 1; i < line.end; ++i) {
        const ClassChangeRule& row = line.rows[i];
        if (anyBranch != 1 && row.branch != branch) continue;
        // A minimum level of -1 closes the row to level-up checks.
        if (row.minLevel == -1) continue;
        if (condition < row.minCondition || condition > row.maxCondition) continue;
        if (level < row.minLevel) continue;
        // Here a nonzero `losses` is a switch: one lost unit is enough to close the row.
        // Dismissals work alike.
        if (resources_.lostUnits != 0 && row.losses != 0) continue;
        if (resources_.dismissedUnits != 0 && row.dismissals != 0) continue;
        if (kind9 < row.kind9Level) continue;
        SetCharacterClassRank(c, row.rank);
        return 1;
    }
    return 0;
}

void GameState::ApplyHandOverClassRank(std::int16_t c) {
    ClassChangeLine line;
    if (!LineOf(CharacterClassLine(c), line)) return;
    const ClassChangeRule& extra = line.rows[line.end];
    const std::int16_t condition = CharacterCondition(c);
    // In the extra row the same fields are upper limits instead: with `losses` 2, two lost units
    // still qualify and three do not.
    const bool qualifies = extra.minCondition <= condition && condition <= extra.maxCondition &&
                           resources_.lostUnits <= extra.losses &&
                           resources_.dismissedUnits <= extra.dismissals;
    // A character that does not qualify gets the last regular row's rank, whatever its rank was
    // before.
    SetCharacterClassRank(c, qualifies ? extra.rank : line.rows[line.end - 1].rank);
}
