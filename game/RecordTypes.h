#pragma once
#include <cstddef>
#include <cstdint>

#include "host/os/LittleEndian.h"

// The record formats of the record-table files and the growth tables. Each record is parsed
// field by field from its little-endian bytes (see the Parse functions), never copied whole.

// Which record-table file a table id names, in the order the game object holds its streams.
namespace RecordTableId {
constexpr int EnemySquads = 0;
constexpr int CharacterTemplates = 1;
constexpr int CharacterDefinitions = 2;
constexpr int SkillLists = 3;
constexpr int Skills = 4;
constexpr int MapNodes = 5;
constexpr int EventBattles = 6;
constexpr int Stages = 7;
constexpr int TrainingCourses = 8;
constexpr int BuildCrews = 9;
constexpr int Count = 10;
}  // namespace RecordTableId

// File path and record size of each table, by table id.
struct RecordTableInfo {
    const char* path;
    std::uint32_t recordSize;
};
extern const RecordTableInfo RecordTableFiles[RecordTableId::Count];

// Largest record of any table (the skill list record).
constexpr std::size_t MaxRecordSize = 360;

// How many records of each table the game reads into memory.
constexpr int SkillListCount = 100;                          // skill classes
constexpr int SkillGroupPositions = 30;                      // positions of one skill group
constexpr int SkillListPositions = 3 * SkillGroupPositions;  // positions per skill class
constexpr int SkillCount = 1234;                             // skill ids
constexpr int MapNodeCount = 250;  // node 0 is all zero, nodes 1..249 from the file
constexpr int MapNodeWords = 23;
constexpr int StageCount = 30;
constexpr int StageRouteStep = 26;       // the stage blocks of neighbouring routes overlap
constexpr int CrewCount = 17;            // build crews and training courses, entries 0..16
constexpr int TemplateRouteStep = 4092;  // template record of character c: (c - 1) + route * 4092
constexpr int GrowthClassCount = 37;
constexpr int GrowthRecordSize = 20;
constexpr int GrowthLevelsPerRank = 100;

struct EnemySquadDefinition {
    std::int16_t members[3] = {0, 0, 0};  // <= 0 empty
    std::int16_t behaviour = 0;
    std::int16_t target = 0;
    std::int16_t battleMusic = 0;
    std::int16_t altTarget = 0;
    std::int16_t waitTurns = 0;
    std::int16_t secondWait = 0;
    std::int16_t fightsOn = 0;
    std::int16_t callsNext = 0;

    static EnemySquadDefinition Parse(const std::uint8_t* bytes);  // 24 bytes
};

struct CharacterTemplate {
    std::int32_t hp = 0;
    std::int16_t level = 0;
    std::int16_t classRank = 0;
    std::int16_t condition = 0;
    // group * 3 + slot; -1 empty; -2 in slot 0: best learnable. A template that could not be
    // read leaves every slot empty.
    std::int16_t slots[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t uses[9] = {};  // -1: the skill's maximum
    std::int16_t copiedWord = 0;
    std::int16_t type = 0;
    std::int16_t picture = 0;
    std::int16_t classPicture = 0;
    std::int16_t faction = 0;
    std::int16_t battleAnimSet = 0;
    std::int16_t speechSet = 0;
    std::int16_t nameCell = 0;

    static CharacterTemplate Parse(const std::uint8_t* bytes);  // 68 bytes
};

struct CharacterDefinition {
    std::int16_t skillClass = 0;   // row of the skill lists
    std::int16_t growthClass = 0;  // 1..37, <= 0 none
    std::int16_t boss = 0;
    std::int16_t statusIconA = 0;
    std::int16_t classLine = 0;
    std::int16_t statusIconB = 0;
    std::int32_t rankValues[10] = {};  // class ranks 1..10

    static CharacterDefinition Parse(const std::uint8_t* bytes);  // 52 bytes
};

struct StageRankEntry {
    std::int32_t values[4] = {};
};

struct StageRecord {
    std::int16_t turnThresholds[4] = {};
    StageRankEntry ranks[5];

    static StageRecord Parse(const std::uint8_t* bytes);  // 92 bytes
};

struct GrowthRecord {
    std::int32_t trainingCost = 0;
    std::int32_t maxHp = 0;
    std::int16_t percentages[3] = {};
};

// A skill's label (its plate in the battle and the panels) is picture FirstSkillLabelPicture +
// its icon; the picture at the base itself is the status screen's icon sheet, so icon 0 has no
// label of its own.
constexpr std::int16_t FirstSkillLabelPicture = 22658;

// One skill's record: the fields the battle, the skill set-up screen and the enemy decision
// read, by name. Words the game gives no meaning are not kept.
struct SkillRecord {
    static constexpr int ModifierCount = 7;

    std::int16_t family = 0;           // family number
    std::int16_t icon = 0;             // icon and label picture index
    std::int16_t pageIndex = 0;        // explanation pages, by page-table index
    std::int16_t breakValue = 0;       // compared with an interceptor's guard value
    std::int16_t bonusIndex = 0;       // modifier index 2..7 of the bonus part; 1 none
    std::int16_t kind = 0;             // attack, defence, interceptor or a support kind
    std::int16_t usesPerBattle = 0;    // uses the skill gives at a battle's set-up
    std::int16_t useLimit = 0;         // maximum uses: what a slot is refilled to
    std::int16_t targetKind = 0;       // 1..16
    std::int16_t lowestCondition = 0;  // the condition range in which it can be used
    std::int16_t highestCondition = 0;
    std::int16_t power = 0;           // a percent of hit points, or an amount when fixed
    std::int16_t fixed = 0;           // 1: power is an amount
    std::int16_t guardValue = 0;      // an interceptor's strength
    std::int16_t useChange = 0;       // added to the uses left of the unit it hits
    std::int16_t plain = 0;           // 1: no bonus part; 2: label drawn orange, bonus shown
    std::int16_t modifierBuffer = 0;  // 1..3: the buffer the modifiers go to
    std::int16_t familyRule = 0;      // 2: one skill of the family per group
    std::int16_t hitCount = 0;        // hits the shown amount is split into
    std::int16_t recoilPercent = 0;   // defence: recoil to the attacker
    std::int16_t modifiers[ModifierCount] = {};  // in the battle's modifier order

    bool IsFixedAmount() const { return fixed == 1; }
    bool IsPlain() const { return plain == 1; }
    bool IsMarked() const { return plain == 2; }
    bool OneOfFamilyPerGroup() const { return familyRule == 2; }
    bool UsableAtCondition(std::int32_t condition) const {
        return lowestCondition <= condition && condition <= highestCondition;
    }

    static SkillRecord Parse(const std::uint8_t* bytes);  // 64 bytes
};

// Word-addressed records whose fields other subsystems interpret: field at byte offset o is
// words[o / 2].
template <int N>
struct WordRecord {
    std::int16_t words[N] = {};
    std::int16_t Field(int offset) const {
        return offset >= 0 && offset / 2 < N ? words[offset / 2] : 0;
    }
    static WordRecord Parse(const std::uint8_t* bytes);
};
using MapNode = WordRecord<MapNodeWords>;
using TrainingCourse = WordRecord<10>;
using BuildCrew = WordRecord<7>;

template <int N>
WordRecord<N> WordRecord<N>::Parse(const std::uint8_t* bytes) {
    host::LeReader in(bytes, N * 2);
    WordRecord<N> r;
    for (int i = 0; i < N; ++i) r.words[i] = in.I16(2 * i);
    return r;
}
