#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// One save slot as it lies in the file (67,772 bytes): the chapter number and origin, the
// story scene's block, the saved state block, and the character records it does not cover.
struct SaveSlotImage {
    static constexpr std::size_t Size = 67772;
    static constexpr std::size_t ChapterNumberAt = 0;  // u16
    static constexpr std::size_t OriginAt = 2;         // u16
    static constexpr std::size_t AdvBlockAt = 4;
    static constexpr std::size_t AdvBlockSize = 1708;
    static constexpr std::size_t AdvScriptAt = AdvBlockAt + 4;        // u16 in the story block
    static constexpr std::size_t ResumeTextBlockAt = AdvBlockAt + 6;  // u16 in the story block
    static constexpr std::size_t SavedStateAt = 1712;
    static constexpr std::size_t ReservedAt = 31940;
    static constexpr std::size_t ReservedSize = 16384;
    static constexpr std::size_t CastRecordsAt = 48324;  // characters 0..24
    static constexpr int CastRecordCount = 25;
    static constexpr std::size_t EnemyRecordsAt = 50924;  // squads 6..59, slots 0..2
    static constexpr int EnemyRecordCount = 162;

    std::array<std::uint8_t, Size> bytes{};
};
