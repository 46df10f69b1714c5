#include "battle/BattleServices.h"

void StopAllAnimations() {
    // Not built yet: forwards to the animation manager's StopAll once the animation manager
    // exists.
}
