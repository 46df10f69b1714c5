#include "game/StoryState.h"

void StoryState::SetChapter(std::int16_t c) {
    chapter = c;
    commandMenuLimit = c == 1 ? 2 : 0;
}

void StoryState::RecordGameCleared() {
    // The copy is taken when the game starts, so a second ending in the same game finds the
    // count already raised and adds nothing.
    if (clearCountCopy == static_cast<std::int16_t>(clearCount)) ++clearCount;
    if (route >= routesCleared) routesCleared = static_cast<std::int16_t>(route + 1);
}
