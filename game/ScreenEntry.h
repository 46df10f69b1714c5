#pragma once
#include <cstdint>

// How the skill set-up and character status screens were entered, as the game object's screen
// entry holds it.
enum ScreenEntryKind : std::int16_t {
    EntryFormation = 0,
    EntryCharacterQueue = 1,
    EntrySquadPanel = 2,
    EntryFromStory = 3,
};
