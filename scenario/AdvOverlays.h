#pragma once
#include <cstdint>

class AdvScene;

// The data blocks of the colour overlays' timed changes, their endless pulse and the status
// popup's slide.

// Adds delta to the overlay's alpha each frame.
struct OverlayAlphaStepTask {
    AdvScene* scene;
    std::int16_t overlay, count, frames, delta;
};
void OverlayAlphaStepTaskProc();

// Steps the alpha by step each frame and sets the target exactly in the last frame; the fade
// in starts from 0, the fade to from the alpha the overlay has.
struct OverlayFadeInTask {
    AdvScene* scene;
    std::int16_t overlay, count, frames, target, step;
};
using OverlayFadeToTask = OverlayFadeInTask;
void OverlayFadeInTaskProc();
void OverlayFadeToTaskProc();

// Swings the overlay's alpha up and down by step a frame, turning after half period + 1
// frames; endless.
struct OverlayPulseTask {
    AdvScene* scene;
    std::int16_t overlay, halfPeriod, count, direction;  // direction 1 up, -1 down
    float step, value;
};
void OverlayPulseTaskProc();

// The status popup slides in from the right over 20 frames, stays 140 and slides out over 20.
struct StatusPopupTask {
    AdvScene* scene;
    float x, y;
    std::int16_t count;
};
void StatusPopupTaskProc();

// The popup's icon picture for character 0..29; -1 outside the table.
std::int16_t StatusPopupIcon(std::int16_t character);
