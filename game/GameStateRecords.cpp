/*
 * Passes the game's requests for record tables on to tables_, and feeds it the growth tables from
 * the archive manager. Stage records, build crews and training courses depend on the route, so the
 * route has to be set before they are loaded.
 */
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"

void GameState::OpenRecordTables(std::int16_t t) {
    tables_.Open(t);
}

// Turns the table's success flag into 0 for a record read and -1 for a failure.
int GameState::ReadTableRecord(std::int16_t t, std::int32_t n, std::uint8_t* dest) {
    return tables_.ReadRecord(t, n, dest) ? 0 : -1;
}

void GameState::CloseRecordTables(std::int16_t t) {
    tables_.Close(t);
}

void GameState::LoadGrowthTables() {
    for (int i = 0; i < GrowthClassCount; ++i) {
        // A new buffer for each class, so that without an archive manager no earlier data is
        // handed on.
        ArchiveBuffer buffer;
        if (archiveManager) archiveManager->LoadGrowthTable(static_cast<std::int16_t>(i), buffer);
        tables_.SetGrowthTable(i, buffer.Data(), buffer.Size());
    }
}

void GameState::FreeGrowthTables() {
    tables_.FreeGrowthTables();
}
void GameState::LoadSkillLists() {
    tables_.LoadSkillLists();
}
void GameState::LoadSkillRecords() {
    tables_.LoadSkillRecords();
}
void GameState::LoadMapNodes() {
    tables_.LoadMapNodes();
}
void GameState::LoadStageRecords() {
    tables_.LoadStageRecords(Route());
}
void GameState::LoadBuildCrews() {
    tables_.LoadBuildCrews(Route());
}
void GameState::LoadTrainingCourses() {
    tables_.LoadTrainingCourses(Route());
}

void GameState::ReadAllCharacterTemplates() {
    // The ADV scene's first frame reads every template once; nothing is kept.
    std::uint8_t scratch[MaxRecordSize];
    for (std::int32_t n = 0; n < 4095; ++n)
        tables_.ReadRecord(RecordTableId::CharacterTemplates, n, scratch);
}

int GameState::DebugSwitch() {
    return archiveManager ? archiveManager->GetDebugSwitch() : 0;
}
