#pragma once
#include <cstdint>

// The story-progress values of the game object. The first group belongs to a save slot, the
// second to the installation (the save file's common block), the last is not saved at all.
class StoryState {
  public:
    // Chapter 1 hides parts of the base command menu; any other chapter lifts the limit, even
    // one a script set directly.
    void SetChapter(std::int16_t c);
    // Called when an ending is reached: counts the play-through once per game and remembers the
    // highest route finished.
    void RecordGameCleared();

    // Saved with the slot.
    std::int16_t chapter = 0;
    std::int16_t commandMenuLimit = 0;
    std::int16_t route = 0;
    std::int16_t clearCountCopy = 0;  // the play-through count when this game was started
    std::int16_t defeatReason = 0;

    // Kept in the common block.
    std::int32_t clearCount = 0;     // completed play-throughs
    std::int16_t routesCleared = 0;  // one more than the highest route finished, 0 none

    // Not saved.
    std::int16_t endingNumber = -1;
    std::int16_t scriptAfterMovie = -1;
    std::int16_t replayMode = 0;
};
