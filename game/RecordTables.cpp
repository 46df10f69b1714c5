/*
 * Turns record numbers into byte positions in the table files, checks them against the file size
 * and hands the parsed results to fixed arrays or to the caller. The loaders and the two on-demand
 * reads go through ReadRecord, so a table must have been opened successfully before they run. A
 * failed read leaves the entry it was meant for unchanged. Growth tables take another path: they
 * are decoded from a memory block the caller supplies. The lookups then answer from memory with
 * bounds checks and do not touch the streams.
 */
#include "game/RecordTables.h"

#include "host/os/File.h"

void RecordTables::Open(int table) {
    if (table < 0 || table >= RecordTableId::Count) return;
    streams_[table].Clear();
    // The stream's Open returns 0 on success, so the flag is set only for a usable file;
    // ReadRecord relies on it to turn down a table that failed to open.
    open_[table] = streams_[table].Open(RecordTableFiles[table].path, host::FileRead,
                                        host::FileCreation::OpenExisting, 1) == 0;
}

void RecordTables::Close(int table) {
    if (table < 0 || table >= RecordTableId::Count) return;
    streams_[table].Close();
    open_[table] = false;
}

bool RecordTables::ReadRecord(int table, std::int32_t record, std::uint8_t* dest) {
    if (table < 0 || table >= RecordTableId::Count || !open_[table] || record < 0) return false;
    const std::int64_t size = RecordTableFiles[table].recordSize;
    // Records start after the first 4 bytes of the file. Skill record 2, at 64 bytes each, begins
    // at 4 + 2 * 64 = 132 and needs a file of at least 196 bytes. The 64-bit product keeps a large
    // record number from wrapping past the size check.
    const std::int64_t at = 4 + static_cast<std::int64_t>(record) * size;
    // A record past the end of the file would be delivered short or not at all; refuse it
    // whole so the caller keeps its previous contents.
    if (at + size > streams_[table].Size()) return false;
    // The read lands here first, so a short or failed read never leaves dest half written. No
    // table's record size may exceed MaxRecordSize, or this buffer would overflow.
    std::uint8_t scratch[MaxRecordSize];
    if (streams_[table].Seek(at, host::SeekFrom::Begin) != at) return false;
    std::uint32_t moved = 0;
    if (streams_[table].Read(scratch, static_cast<std::uint32_t>(size), &moved) != 0 ||
        moved != size)
        return false;
    for (std::int64_t i = 0; i < size; ++i) dest[i] = scratch[i];
    return true;
}

void RecordTables::SetGrowthTable(int classIndex, const std::uint8_t* data, std::size_t size) {
    if (classIndex < 0 || classIndex >= GrowthClassCount) return;
    std::vector<GrowthRecord>& table = growth_[classIndex];
    table.clear();
    // The old table is already cleared, so null data leaves the class empty and Growth returns
    // null for it.
    if (!data) return;
    host::LeReader in(data, size);
    // Integer division drops the incomplete tail: 50 bytes give two records of 20.
    const std::size_t count = size / GrowthRecordSize;
    table.resize(count);
    for (std::size_t r = 0; r < count; ++r) {
        const std::size_t at = r * GrowthRecordSize;
        GrowthRecord& g = table[r];
        // The first 4 bytes of each growth record are skipped; the three percentages fill bytes 12
        // to 17.
        g.trainingCost = in.I32(at + 4);
        g.maxHp = in.I32(at + 8);
        for (int k = 0; k < 3; ++k) g.percentages[k] = in.I16(at + 12 + 2 * k);
    }
}

void RecordTables::FreeGrowthTables() {
    // Swapping with an empty vector releases the memory, which clear() would keep. Pointers
    // obtained from Growth dangle afterwards.
    for (auto& table : growth_) std::vector<GrowthRecord>().swap(table);
}

const GrowthRecord* RecordTables::Growth(std::int16_t growthClass, std::int32_t index) const {
    if (growthClass < 1 || growthClass > GrowthClassCount || index < 0) return nullptr;
    // Classes count from 1 while the array counts from 0, so class 37 is growth_[36]. The returned
    // pointer holds only until that class is set again or the tables are freed.
    const auto& table = growth_[growthClass - 1];
    if (static_cast<std::size_t>(index) >= table.size()) return nullptr;
    return &table[index];
}

void RecordTables::LoadSkillLists() {
    std::uint8_t bytes[360];
    for (int k = 0; k < SkillListCount; ++k) {
        if (!ReadRecord(RecordTableId::SkillLists, k, bytes)) continue;
        host::LeReader in(bytes, sizeof bytes);
        for (int p = 0; p < SkillListPositions; ++p) {
            // Each position takes 4 bytes, the skill id and then its learn level, so the 90
            // positions fill the 360-byte record exactly.
            skillIds_[k][p] = in.I16(4 * p);
            learnLevels_[k][p] = in.I16(4 * p + 2);
        }
    }
}

void RecordTables::LoadSkillRecords() {
    std::uint8_t bytes[64];
    for (int s = 0; s < SkillCount; ++s)
        if (ReadRecord(RecordTableId::Skills, s, bytes)) skills_[s] = SkillRecord::Parse(bytes);
}

void RecordTables::LoadMapNodes() {
    nodes_[0] = MapNode{};
    std::uint8_t bytes[46];
    // File record i becomes node i + 1: records 0 to 248 fill nodes 1 to 249, and node 0 stays
    // zero.
    for (int i = 0; i + 1 < MapNodeCount; ++i)
        if (ReadRecord(RecordTableId::MapNodes, i, bytes)) nodes_[i + 1] = MapNode::Parse(bytes);
}

void RecordTables::LoadStageRecords(std::int16_t route) {
    std::uint8_t bytes[92];
    // The step of 26 is smaller than the 30 stages read, so route 0 takes records 0 to 29 and
    // route 1 takes 26 to 55, sharing four.
    for (int i = 0; i < StageCount; ++i)
        if (ReadRecord(RecordTableId::Stages, route * StageRouteStep + i, bytes))
            stages_[i] = StageRecord::Parse(bytes);
}

void RecordTables::LoadBuildCrews(std::int16_t route) {
    std::uint8_t bytes[14];
    for (int i = 0; i < CrewCount; ++i)
        if (ReadRecord(RecordTableId::BuildCrews, route * CrewCount + i, bytes))
            crews_[i] = BuildCrew::Parse(bytes);
}

void RecordTables::LoadTrainingCourses(std::int16_t route) {
    std::uint8_t bytes[20];
    for (int i = 0; i < CrewCount; ++i)
        if (ReadRecord(RecordTableId::TrainingCourses, route * CrewCount + i, bytes))
            courses_[i] = TrainingCourse::Parse(bytes);
}

void RecordTables::LoadCharacterDefinition(std::int32_t record) {
    // Record 0 fills slot 1, so the last record accepted is 4094, for slot 4095.
    if (record < 0 || record + 1 >= 4096) return;
    std::uint8_t bytes[52];
    if (ReadRecord(RecordTableId::CharacterDefinitions, record, bytes))
        definitions_[record + 1] = CharacterDefinition::Parse(bytes);
}

bool RecordTables::ReadTemplate(std::int32_t record, CharacterTemplate& out) {
    std::uint8_t bytes[68];
    if (!ReadRecord(RecordTableId::CharacterTemplates, record, bytes)) return false;
    // Assigned only after a successful read, so a caller passing a fresh template keeps its empty
    // slots on failure.
    out = CharacterTemplate::Parse(bytes);
    return true;
}

bool RecordTables::ReadEnemySquad(std::int32_t definition, EnemySquadDefinition& out) {
    std::uint8_t bytes[24];
    if (!ReadRecord(RecordTableId::EnemySquads, definition, bytes)) return false;
    out = EnemySquadDefinition::Parse(bytes);
    return true;
}

std::int16_t RecordTables::SkillIdAt(std::int16_t skillClass, std::int32_t position) const {
    if (skillClass < 0 || skillClass >= SkillListCount || position < 0 ||
        position >= SkillListPositions)
        return -1;
    return skillIds_[skillClass][position];
}

std::int16_t RecordTables::LearnLevelAt(std::int16_t skillClass, std::int32_t position) const {
    if (skillClass < 0 || skillClass >= SkillListCount || position < 0 ||
        position >= SkillListPositions)
        return -1;
    return learnLevels_[skillClass][position];
}

const SkillRecord& RecordTables::Skill(std::int32_t skill) const {
    // One shared static record, so the returned reference stays valid for out-of-range ids too.
    static const SkillRecord none{};
    if (skill < 0 || skill >= SkillCount) return none;
    return skills_[skill];
}

void RecordTables::SetSkill(int skill, const SkillRecord& record) {
    if (skill >= 0 && skill < SkillCount) skills_[skill] = record;
}

const MapNode* RecordTables::Node(std::int32_t node) const {
    if (node < 0 || node >= MapNodeCount) return nullptr;
    return &nodes_[node];
}

const CharacterDefinition* RecordTables::Definition(std::int32_t character) const {
    if (character < 0 || character >= 4096) return nullptr;
    return &definitions_[character];
}

void RecordTables::SetSkillList(std::int16_t skillClass, int position, std::int16_t skill,
                                std::int16_t level) {
    if (skillClass < 0 || skillClass >= SkillListCount || position < 0 ||
        position >= SkillListPositions)
        return;
    skillIds_[skillClass][position] = skill;
    learnLevels_[skillClass][position] = level;
}
