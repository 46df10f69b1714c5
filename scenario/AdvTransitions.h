#pragma once
#include <cstdint>

class AdvScene;

// The data blocks of the story scene's picture transitions: each keeps its start arguments, a
// frame count and the running value of its step. Counts are 32-bit so that the longest 16-bit
// duration still comes to its end.

// The new picture fades in over the old one.
struct CrossfadeTask {
    AdvScene* scene;
    std::int16_t isEventPicture, n, frames;
    std::int16_t cameraX, cameraY, offsetX, offsetY;
    std::int32_t count;
    float total;  // alpha
};
void CrossfadeTaskProc();

// An edge moves from left to right revealing the new picture (types 0 and 3 with a soft edge,
// 1 squeezing both pictures, 2 to black).
struct WipeTask {
    AdvScene* scene;
    std::int16_t type, isEventPicture, n, frames;
    std::int16_t cameraX, cameraY, offsetX, offsetY;
    std::int32_t count;
    float total;  // edge position
};
void WipeTaskProc();

// A sector sweeping clockwise from 3 o'clock about the screen centre reveals the new picture.
struct ClockWipeTask {
    AdvScene* scene;
    std::int16_t isEventPicture, n, frames;
    std::int16_t cameraX, cameraY, offsetX, offsetY;
    std::int32_t count, runLength;
    std::int16_t quadrant;  // 0..4 a triangle sweeps, 5 done, 6 not yet begun
    float step, angle;      // degrees
};
void ClockWipeTaskProc();
