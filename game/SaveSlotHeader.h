#pragma once
#include <cstddef>
#include <cstdint>

#include "host/os/LittleEndian.h"

// How many save slots the file and the save screen hold.
constexpr int SaveSlotCount = 50;

// The local date and time a save is stamped with.
struct SaveTimestamp {
    std::uint16_t year = 0;   // four digits
    std::uint16_t month = 0;  // 1..12
    std::uint16_t day = 0;    // 1..31
    std::uint8_t hour = 0;    // 0..23
    std::uint8_t minute = 0;  // 0..59
};

// What the save screen shows of a slot without reading its image (12 bytes in the file).
struct SaveSlotHeader {
    static constexpr std::size_t Size = 12;
    static constexpr std::uint16_t MaxChapterNumber = 15;
    static constexpr std::uint16_t FinishedGame = 14;

    std::uint16_t chapterNumber = 0;  // 0 = empty slot
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    std::uint8_t hour = 0;
    std::uint8_t origin = 0;  // 1 saved in a story scene, 0 on the strategy map
    std::uint8_t minute = 0;
    std::uint8_t route = 0;

    bool IsEmpty() const { return chapterNumber == 0; }
    // An empty header, or one whose values a save can have written.
    bool IsPlausible() const;

    void Write(host::LeWriter& out, std::size_t at) const;
    static SaveSlotHeader Read(host::LeReader& in, std::size_t at);
};
