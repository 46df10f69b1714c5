// Record tables: the first byte picks one of the ten table files, the rest is its contents;
// every table loader of the game then reads what it finds.
#include <memory>

#include "FuzzSupport.h"
#include "game/RecordTables.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterScratchFolder(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int table = data[0] % 10;
    for (int t = 0; t < 10; ++t) {
        char path[32];
        std::snprintf(path, sizeof path, "DATA\\data%02d.gd", 13 + t);
        // The other tables hold their 4-byte header only.
        static const std::uint8_t header[4] = {};
        if (t == table)
            fuzz::WriteFile(path, data + 1, size - 1);
        else
            fuzz::WriteFile(path, header, sizeof header);
    }
    auto tables = std::make_unique<RecordTables>();
    for (int t = 0; t < 10; ++t) tables->Open(t);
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
    for (int t = 0; t < 10; ++t) tables->Close(t);
    fuzz::DropBoxes();
    return 0;
}
