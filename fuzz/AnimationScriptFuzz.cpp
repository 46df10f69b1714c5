// Animation scripts: the input is a packed script as the animation archive holds it, expanded
// by the battle's loader.
#include "FuzzSupport.h"
#include "battle/AnimationScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterScratchFolder(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AnimationScript script;
    AnimScriptFault fault;
    script.Expand(data, static_cast<std::uint32_t>(size), &fault);
    fuzz::DropBoxes();
    return 0;
}
