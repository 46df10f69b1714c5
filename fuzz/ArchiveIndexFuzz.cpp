// The archive index: one pair's index file replaced by the input, then the pair's entries read
// through the archive manager as the game reads them.
#include "FuzzSupport.h"
#include "engine/platform/ArchiveBuffer.h"
#include "engine/platform/ArchiveManager.h"

namespace {
ArchiveManager* archives = nullptr;
std::string folder;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterScratchFolder(true);
    folder = host::WorkingFolder();
    archives = new ArchiveManager;  // lives for the run, as the game's does
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int pair = data[0] % ArchiveManager::PairCount;
    char path[32];
    std::snprintf(path, sizeof path, "DATA\\data%02d.dll", ArchiveManager::PairNumbers[pair]);
    fuzz::WriteFile(path, data + 1, size - 1);
    if (archives->Open(folder.c_str()) != 0) std::abort();
    for (std::int16_t entry : {0, 1, 2, 7, 100, 32767, -1}) {
        ArchiveBuffer buffer;
        archives->LoadScenarioScript(entry, buffer);
        archives->LoadAnimationScript(entry, buffer);
        archives->LoadMapScript(entry, buffer);
        archives->LoadMapRules(entry, buffer);
        archives->LoadGrowthTable(entry, buffer);
        char rows[SpeechRows][SpeechRowBytes];
        archives->ReadSpeechLines(entry, 0, rows);
        archives->ReadSpeechLines(entry, 3, rows);
        archives->VoiceIdOf(entry, 0);
        archives->VoiceIdOf(entry, 5);
    }
    fuzz::DropBoxes();
    return 0;
}
