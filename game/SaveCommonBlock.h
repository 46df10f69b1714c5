#pragma once
#include <cstddef>
#include <cstdint>

#include "game/FlagSet.h"
#include "host/os/LittleEndian.h"

// The settings and records shared by every play-through: the head of savedata.dat. The game
// object gathers these values from where it keeps them and scatters them back; Write and Read
// keep the 1,828-byte layout field by field (reserved bytes are written as zeros).
struct SaveCommonBlock {
    static constexpr std::size_t Size = 1828;
    // Where the flag developer's sets and values lie in the block.
    static constexpr std::size_t EventPicturesAt = 21;
    static constexpr std::size_t ScriptsReadAt = 277;
    static constexpr std::size_t TextSpeedAt = 790;
    static constexpr std::size_t ClearCountAt = 804;
    static constexpr std::size_t RoutesClearedAt = 808;
    static constexpr std::size_t MapScriptsReadAt = 810;

    // Start-up values: those in force until the file is read.
    std::int32_t textAtOnce = 0;
    std::int32_t glyphAntialias = 1;
    std::int32_t textShadow = 1;
    EventPictureSet eventPicturesSeen;
    ScriptReadSet scriptsRead;
    std::int16_t textSpeed = 4;
    std::int16_t seVolume = 174;
    std::int16_t voiceVolume = 255;
    std::int16_t bgmVolume = 140;
    std::int16_t saveScreenFirstSlot = 0;
    std::int16_t saveScreenRow = 0;
    std::int32_t clearCount = 0;
    std::int16_t routesCleared = 0;
    MapScriptReadSet mapScriptsRead;
    std::int16_t everyFrameDrawn = 0;  // 1 = frame skipping off

    void Write(host::LeWriter& out, std::size_t at) const;
    static SaveCommonBlock Read(host::LeReader& in, std::size_t at);
    // Settings that no options screen can produce (a damaged file) get their start-up values;
    // the seen and read marks are kept. Returns how many values were replaced.
    int RepairSettings();
};
