// The options screen's accessors of the game object's settings.
#include "game/GameState.h"

std::int32_t GameState::FrameSkipping() {
    // Any non-zero flag renders every step, as the frame step reads it.
    return frameSkipOff_ != 0 ? 0 : 1;
}

void GameState::SetFrameSkipping(std::int32_t on) {
    frameSkipOff_ = on != 0 ? 0 : 1;
}
