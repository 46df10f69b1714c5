#pragma once

// The battle's operations that the game core calls through its upper-layer table.

// Stops all animation channels when the animation manager is active and loaded, then clears
// both of its flags.
void StopAllAnimations();
