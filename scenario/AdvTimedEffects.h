#pragma once
// How the story scene's timed effects run: each effect is a task with a data block and a step
// function that applies one frame and returns true in the effect's last frame, after setting
// the final values. The task then removes itself and reports the effect's end to the scene.
#include <cstdint>
#include <new>

#include "engine/TaskScheduler.h"
#include "scenario/AdvScene.h"

// A task procedure for an effect of data block `Data` stepped by `Step`.
template <class Data, bool (*Step)(Data&)>
void RunTimedEffect() {
    auto* data = taskScheduler.CurrentData<Data>();
    if (data == nullptr) return;
    AdvScene* scene = data->scene;
    if (!Step(*data)) return;
    taskScheduler.KillCurrent();
    scene->ReportEffectEnd();
}

// Starts an effect's task with its procedure (which calls RunTimedEffect); true when it runs. With
// no task left the effect is played through at once, so that its end values still hold, and false
// tells the caller not to wait for it.
template <class Data, bool (*Step)(Data&)>
bool StartTimedEffect(TaskProc proc, const Data& data) {
    const std::int16_t id = taskScheduler.CreateTask<Data>(proc, data);
    if (id >= 0) {
        return true;
    }
    Data now = data;
    while (!Step(now)) {
    }
    return false;
}

// A duration from a script: at least one frame, and one frame in skip mode where the effect
// shortens itself.
std::int16_t EffectFrames(std::int16_t frames, bool shortenInSkipMode);
// A move for the 16-bit portrait and camera operations, kept inside their range.
std::int16_t ClampToInt16(float value);
