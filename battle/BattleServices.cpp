/*
 * Passes the stop request straight on to the animation manager.
 */
#include "battle/BattleServices.h"

#include "battle/AnimationManager.h"

void StopAllAnimations() {
    animationManager.StopAll();
}
