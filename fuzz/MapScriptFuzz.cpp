// Map scripts: the input replaces the map script archive's data file (the demo index stays),
// and each entry is loaded through the archive manager (located, read, unscrambled) and read.
#include "FuzzSupport.h"
#include "ScriptWalk.h"
#include "engine/platform/ArchiveManager.h"

namespace {
ArchiveManager* archives = nullptr;
std::string folder;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterScratchFolder(true);
    folder = host::WorkingFolder();
    archives = new ArchiveManager;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteFile("DATA\\data07.gd", data, size);
    if (archives->Open(folder.c_str()) != 0) std::abort();
    static ScenarioScript script;
    for (std::int16_t n = 0; n < 8; ++n) {
        if (script.LoadMap(archives, n) == ScriptError::None) fuzz::WalkScript(script);
    }
    fuzz::DropBoxes();
    return 0;
}
