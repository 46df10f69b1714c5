#pragma once
#include <cstddef>
#include <cstdint>

#include "game/GameState.h"
#include "host/os/LittleEndian.h"

// Where the game object keeps the values of the block.
struct SavedStateRegions {
    SquadTable& squads;
    CharacterTable& characters;
    Resources& resources;
    HandOverState& handOver;
    OrderQueues& queues;
    BaseTable& bases;
    GameFlagSet& flags;
    StoryState& story;
    GameState::EventQueueEntry* eventQueue;  // GameState::EventQueueLength entries
    std::int16_t& eventQueueCount;
    std::int16_t& eventQueueReadPosition;
    std::int16_t& eventQueueValue;
    std::uint32_t& playMilliseconds;
    std::uint32_t& playMinutes;
};

// The play-through state that a save slot keeps, 30,228 bytes. The game object holds these
// values in its own structures; SavedStateBlock writes and reads them at their fixed offsets.
// Bytes without meaning are written as zeros and ignored when read.
class SavedStateBlock {
  public:
    static constexpr std::size_t Size = 30228;
    // Offsets other parts of the game rely on.
    static constexpr std::size_t SquadsAt = 4;
    static constexpr std::size_t InPlayAt = 3604;
    static constexpr std::size_t ChapterAt = 12064;
    static constexpr std::size_t BasesAt = 13928;
    static constexpr std::size_t ManaAt = 17336;
    static constexpr std::size_t ManaReserveAt = 17340;
    static constexpr std::size_t ArmyFlag22At = 17536;  // also build crew 0's order index
    static constexpr std::size_t GameFlagsAt = 17672;
    static constexpr std::size_t EventQueueAt = 25864;
    static constexpr std::size_t PlayMillisecondsAt = 29132;
    static constexpr std::size_t PlayMinutesAt = 29136;
    static constexpr std::size_t StoredMapCameraAt = 29200;
    static constexpr std::size_t RouteAt = 29238;

    using Regions = SavedStateRegions;

    static void Write(const Regions& from, host::LeWriter& out, std::size_t at);
    // Reads every value of the block; the caller checks the block first.
    static void Read(const Regions& to, host::LeReader& in, std::size_t at);
    // Null when the indices and counts of a stored block lie where the game can use them, else
    // what is wrong (for the error report).
    static const char* Check(host::LeReader& in, std::size_t at);
};
