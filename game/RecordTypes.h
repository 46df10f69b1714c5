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
constexpr int SkillRecordWords = 32;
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
using SkillRecord = WordRecord<SkillRecordWords>;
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
