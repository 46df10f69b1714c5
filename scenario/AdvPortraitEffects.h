#pragma once
#include <cstdint>

class AdvScene;

// The data blocks of the story scene's timed portrait effects. Each is a child task of the
// scene's task that steps once per frame and, in the frame its count reaches its frames, sets
// its final values and reports its end to the scene.

// Fade in (step +255 / frames from 0) and fade out (step -255 / frames from 255).
struct PortraitFadeInTask {
    AdvScene* scene;
    std::int16_t slot;
    std::int16_t count;
    std::int16_t frames;
    float step;
    float total;
};
using PortraitFadeOutTask = PortraitFadeInTask;
void PortraitFadeInTaskProc();
void PortraitFadeOutTaskProc();

struct PortraitAlphaStepTask {
    AdvScene* scene;
    std::int16_t slot;
    std::int16_t count;
    std::int16_t frames;
    std::uint8_t delta;
};
void PortraitAlphaStepTaskProc();

struct PortraitScaleStepTask {
    AdvScene* scene;
    std::int16_t slot;
    std::int16_t count;
    std::int16_t frames;
    float dx, dy;
};
void PortraitScaleStepTaskProc();

struct PortraitMoveStepTask {
    AdvScene* scene;
    std::int16_t slot;
    std::int16_t count;
    std::int16_t frames;
    float dx, dy;
};
void PortraitMoveStepTaskProc();

// Moves by (vx, vy) a frame, then in its last frame jumps by frames x (vx, vy) (mode 0) or
// not at all (other modes).
struct PortraitDriftTask {
    AdvScene* scene;
    std::int16_t slot;
    std::int16_t count;
    std::int16_t frames;
    std::int16_t mode;
    std::int16_t vx, vy;
    float movedX, movedY;
};
void PortraitDriftTaskProc();

// The camera glides onto a portrait; the slot then becomes the speaker.
struct CameraFocusTask {
    AdvScene* scene;
    std::int16_t slot;
    std::int16_t count;
    std::int16_t frames;
    float stepX, stepY;
};
void CameraFocusTaskProc();
