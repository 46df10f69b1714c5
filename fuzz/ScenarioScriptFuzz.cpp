// Scenario scripts: the input is a script as the story scene receives it from the archive.
#include "FuzzSupport.h"
#include "ScriptWalk.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterScratchFolder(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScenarioScript script;  // its buffer is the interpreter's 64 KiB
    if (script.Load(data, static_cast<std::uint32_t>(size)) == ScriptError::None)
        fuzz::WalkScript(script);
    fuzz::DropBoxes();
    return 0;
}
