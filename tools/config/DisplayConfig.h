#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/os/DisplayConfigFile.h"

namespace zerithcfg {

// The whole content of ZerithCfg.dat: how the game starts.
struct DisplayConfig {
    std::uint16_t windowed = 1;      // 1 window, 0 full screen
    std::uint16_t textureBits = 32;  // 16 or 32
    std::uint16_t screenBits = 32;   // 16 or 32
    std::uint16_t reserved = 0;      // always written as 0
};

using host::DisplayConfigBytes;
// The longest install folder the settings may hold (with its terminator).
constexpr std::size_t InstallFolderBytes = 260;

// The record at its fixed little-endian offsets.
void DecodeDisplayConfig(const std::uint8_t (&bytes)[DisplayConfigBytes], DisplayConfig& config);
void EncodeDisplayConfig(const DisplayConfig& config, std::uint8_t (&bytes)[DisplayConfigBytes]);

// The game's install folder from the machine settings: 1 when read, 0 when the key or the value
// is missing (or too long for its buffer).
int ReadInstallFolder(std::string& folder);

// Where ZerithCfg.dat lies: in the install folder, or, when that is not recorded, in this
// program's own folder, where the game sits beside it.
std::string DisplayConfigPath();

// Always succeeds: the defaults stand in for a missing file or one that is not 8 bytes long.
void ReadDisplayConfig(DisplayConfig& config);

// Replaces the file with the record (reserved written as 0) through a new file beside it that
// is renamed over the old one. 0, or -1 when it cannot be written: the old file is then as it
// was.
int WriteDisplayConfig(const DisplayConfig& config);

}  // namespace zerithcfg
