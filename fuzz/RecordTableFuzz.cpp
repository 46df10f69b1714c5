// Record tables: the first byte picks one of the ten table files, the rest is its contents;
// every table loader of the game then reads what it finds. The other nine files hold their
// 4-byte header only; they are written once, and only the picked file is written anew.
#include <memory>
#include <new>

#include "FuzzSupport.h"
#include "game/RecordTables.h"

namespace {

constexpr int TableCount = 10;
const std::uint8_t HeaderOnly[4] = {};
int lastTable = -1;
// One place for the tables, made anew in it for each input: a loader keeps what it read before
// where a record is missing, so one input's records must not show through in the next. The
// memory stays mapped from one input to the next.
alignas(RecordTables) unsigned char tableStorage[sizeof(RecordTables)];
RecordTables* tables = nullptr;

void TablePath(int t, char (&path)[32]) {
    std::snprintf(path, sizeof path, "DATA\\data%02d.gd", 13 + t);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The loaders read a table a record at a time; a table of a few hundred records reaches
    // every path, and smaller inputs are mutated and run many times faster.
    fuzz::DefaultFlag(argc, argv, "-max_len=16384");
    fuzz::EnterScratchFolder(false);
    for (int t = 0; t < TableCount; ++t) {
        char path[32];
        TablePath(t, path);
        fuzz::WriteFile(path, HeaderOnly, sizeof HeaderOnly);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int table = data[0] % TableCount;
    char path[32];
    if (lastTable >= 0 && lastTable != table) {
        TablePath(lastTable, path);
        fuzz::WriteFile(path, HeaderOnly, sizeof HeaderOnly);
    }
    TablePath(table, path);
    fuzz::WriteFile(path, data + 1, size - 1);
    lastTable = table;

    if (tables) std::destroy_at(tables);
    tables = ::new (tableStorage) RecordTables();
    for (int t = 0; t < TableCount; ++t) tables->Open(t);
    tables->LoadSkillLists();
    tables->LoadSkillRecords();
    tables->LoadMapNodes();
    for (std::int16_t route = 0; route < 3; ++route) {
        tables->LoadStageRecords(route);
        tables->LoadBuildCrews(route);
        tables->LoadTrainingCourses(route);
    }
    for (std::int32_t i = 0; i < 64; ++i) tables->LoadCharacterDefinition(i);
    for (std::int32_t i : {0, 1, 5, 100, 4095, -1}) {
        CharacterTemplate character;
        tables->ReadTemplate(i, character);
        EnemySquadDefinition squad;
        tables->ReadEnemySquad(i, squad);
    }
    tables->SetGrowthTable(0, data, size);
    for (std::int16_t growthClass : {0, 1, 37, 38})
        for (std::int32_t index : {0, 1, 99, -1}) tables->Growth(growthClass, index);
    tables->FreeGrowthTables();
    for (int t = 0; t < TableCount; ++t) tables->Close(t);
    fuzz::DropBoxes();
    return 0;
}
