#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/FileStream.h"
#include "game/RecordTypes.h"

// The ten record-table files, open for the whole run, and the tables read from them into
// memory: skill lists, skill records, map nodes, the route's stages, training courses and
// build crews, the character definitions, and the 37 growth tables.
class RecordTables {
  public:
    // Opens a table's file with the stream's load-error box on failure.
    void Open(int table);
    void Close(int table);
    // Reads a record of a table into dest (the table's record size). A table that is not open
    // or a record that does not lie wholly inside the file delivers nothing: false, and dest
    // is left as it was.
    bool ReadRecord(int table, std::int32_t record, std::uint8_t* dest);

    // Takes one growth table (the archive entry without its 4-byte prefix) for a growth class
    // index (class - 1); an incomplete trailing record is dropped.
    void SetGrowthTable(int classIndex, const std::uint8_t* data, std::size_t size);
    void FreeGrowthTables();
    // Growth record `index` of a growth class (1..37); null for a class or record outside
    // the loaded table.
    const GrowthRecord* Growth(std::int16_t growthClass, std::int32_t index) const;

    void LoadSkillLists();
    void LoadSkillRecords();
    void LoadMapNodes();
    void LoadStageRecords(std::int16_t route);
    void LoadBuildCrews(std::int16_t route);
    void LoadTrainingCourses(std::int16_t route);
    // Reads a definition record into the definition of character record + 1.
    void LoadCharacterDefinition(std::int32_t record);
    bool ReadTemplate(std::int32_t record, CharacterTemplate& out);
    bool ReadEnemySquad(std::int32_t definition, EnemySquadDefinition& out);

    // Skill list lookups by skill class and position; -1 for a class or position outside.
    std::int16_t SkillIdAt(std::int16_t skillClass, std::int32_t position) const;
    std::int16_t LearnLevelAt(std::int16_t skillClass, std::int32_t position) const;
    // The record of a skill id; an all-zero record for an id outside the table.
    const SkillRecord& Skill(std::int32_t skill) const;
    // Null for nodes outside 0..249.
    const MapNode* Node(std::int32_t node) const;
    const CharacterDefinition* Definition(std::int32_t character) const;

    const StageRecord& Stage(int i) const { return stages_[i]; }
    const TrainingCourse& Course(int i) const { return courses_[i]; }
    const BuildCrew& Crew(int i) const { return crews_[i]; }

    // Test and tool access to the raw tables.
    CharacterDefinition& DefinitionSlot(int character) { return definitions_[character]; }
    void SetSkillList(std::int16_t skillClass, int position, std::int16_t skill,
                      std::int16_t level);
    void SetSkill(int skill, const SkillRecord& record);
    void SetNode(int node, const MapNode& record) { nodes_[node] = record; }
    void SetStage(int stage, const StageRecord& record) { stages_[stage] = record; }

  private:
    FileStream streams_[RecordTableId::Count];
    bool open_[RecordTableId::Count] = {};

    std::vector<GrowthRecord> growth_[GrowthClassCount];
    std::int16_t skillIds_[SkillListCount][SkillListPositions] = {};
    std::int16_t learnLevels_[SkillListCount][SkillListPositions] = {};
    SkillRecord skills_[SkillCount];
    MapNode nodes_[MapNodeCount];
    StageRecord stages_[StageCount];
    TrainingCourse courses_[CrewCount];
    BuildCrew crews_[CrewCount];
    CharacterDefinition definitions_[4096];
};
