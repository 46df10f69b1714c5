// The patch file: loaded by Mendly's loader, every command record read and every blob it
// names unscrambled.
#include "FuzzSupport.h"
#include "tools/patch/PatchFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterScratchFolder(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteFile("update.paf", data, size);
    patch::PatchFile patch;
    if (patch.Load("update.paf") == 0) {
        const std::size_t count = patch.CommandCount() < 4096 ? patch.CommandCount() : 4096;
        for (std::size_t i = 0; i < count; ++i) {
            const patch::PatchCommand command = patch.CommandAt(i);
            std::string text;
            patch.ReadBlob(command.blobOffset, text);
        }
    }
    fuzz::DropBoxes();
    return 0;
}
