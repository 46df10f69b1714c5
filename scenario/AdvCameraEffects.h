#pragma once
#include <cstdint>

class AdvScene;

// The data blocks of the story scene's view effects: timed camera moves, zoom, inset and ghost
// steps and background fades, which end with the end report of a timed effect, and the three
// endless motions (scroll, sway, shake), which run until they are stopped. Each is a task under
// the scene's task; the starters are AdvBackground's.

// A camera pan or move: a fixed step each frame.
struct AdvCameraPanTask {
    AdvScene* scene;
    float stepX, stepY;
    std::int16_t frames, count;
};
using AdvCameraMoveTask = AdvCameraPanTask;

// Swings the camera by (ax, ay) a frame, turning round every `period` frames.
struct CameraVibrateTask {
    AdvScene* scene;
    std::int16_t ax, ay;
    std::int16_t stepX, stepY;
    std::int16_t phase, completed, counter;
    std::int16_t cycles, period;
};

struct ZoomStepTask {
    AdvScene* scene;
    float dzx, dzy;
    std::int16_t frames, count;
};

struct InsetStepTask {
    AdvScene* scene;
    float step[4];
    float target[4];
    std::int16_t frames, count;
};

struct GhostOffsetStepTask {
    AdvScene* scene;
    float dx, dy;
    std::int16_t frames, count;
};

// Fades the main picture layer in from black or out to black.
struct BackgroundFadeTask {
    AdvScene* scene;
    float step, total;
    std::int16_t frames, count;
};

struct BackgroundScrollTask {
    AdvScene* scene;
    float du, dv;
    float u, v;
};

struct BackgroundSwayTask {
    AdvScene* scene;
    float radiusX, radiusY, halfTurns;
    float centreX, centreY;
    std::int32_t frames;  // magnitude
    std::int32_t count;
    std::int16_t endless, mode;
};

struct ScreenShakeTask {
    AdvScene* scene;
    std::int16_t rangeX, rangeY, interval;
    std::int16_t frames, endless, panels;
    std::int32_t count;
};

void AdvCameraPanTaskProc();
void CameraVibrateTaskProc();
void ZoomStepTaskProc();
void InsetStepTaskProc();
void GhostOffsetStepTaskProc();
void BackgroundFadeInTaskProc();
void BackgroundFadeOutTaskProc();
void BackgroundScrollTaskProc();
void BackgroundSwayTaskProc();
void ScreenShakeTaskProc();
