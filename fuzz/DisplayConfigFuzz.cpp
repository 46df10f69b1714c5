// ZerithCfg.dat: read by the game at start (and its values put in force) and by ZerithCfg.
#include <algorithm>

#include "FuzzSupport.h"
#include "engine/platform/Application.h"
#include "engine/platform/ArchiveManager.h"
#include "tools/config/DisplayConfig.h"

// Each input is written out as the settings file, read back through a fresh ArchiveManager and
// applied if that succeeds. An input of the right length is then decoded again straight from
// memory by the configuration tool's decoder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterScratchFolder(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteFile("ZerithCfg.dat", data, size);
    ArchiveManager archives;
    ::DisplayConfig config;
    if (archives.ReadDisplayConfig("ZerithCfg.dat", config) == 0) {
        application.SetColorDepth(config.screenBits);
        application.SetScreenMode(640, 480, config.windowed);
    }
    // The decoder gets a fixed-size block, so other lengths exercise only the game's reader.
    if (size == DisplayConfigBytes) {
        std::uint8_t bytes[DisplayConfigBytes];
        std::copy_n(data, DisplayConfigBytes, bytes);
        zerithcfg::DisplayConfig toolConfig;
        DecodeDisplayConfig(bytes, toolConfig);
    }
    fuzz::DropBoxes();
    return 0;
}
