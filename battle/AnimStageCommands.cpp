// The animation commands that act on no object: the script's own flow, the stage background,
// the music and sound effects, the 3D camera and its shake, and the animated character's
// speech. For these w2 is an ordinary operand.
#include "battle/AnimCommandTasks.h"
#include "battle/AnimCommands.h"
#include "battle/AnimPlayer.h"
#include "battle/AnimationManager.h"
#include "engine/Random.h"
#include "engine/TaskScheduler.h"
#include "engine/render/Camera.h"
#include "game/GameState.h"

namespace {

constexpr float Hundredth = 1.0f / 100.0f;
// The frame limit of the unlimited background fades.
constexpr std::int16_t LongestFade = 500;
// The camera preset the shake keeps the view in.
constexpr int ShakePreset = 0;

}  // namespace

namespace animcmd {

// ---- flow ----

void End(AnimPlayer& p, std::int16_t, const AnimCommand&) {
    // The player is the running task: its running command tasks go with it.
    taskScheduler.RemoveCurrentChildren();
    p.MarkEnded();
}

void Repeat(AnimPlayer& p, std::int16_t, const AnimCommand&) {
    // The update adds one after this frame's commands: the next one runs frame 0.
    p.RepeatFromStart();
}

void Pause(AnimPlayer& p, std::int16_t, const AnimCommand&) {
    p.Hold();
}

void KoukaTiming(AnimPlayer& p, std::int16_t object, const AnimCommand& c) {
    p.RaiseEffectEvent(object, static_cast<float>(c.w3), static_cast<float>(c.w4),
                       static_cast<float>(c.w5));
}

// ---- stage background, music, sound effects ----

void BgScrollSpeed(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    animationManager.SetBackgroundScrollSpeed(c.w2, c.w3);
}

void BgScrollKasoku(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    animationManager.SetBackgroundScrollAcceleration(c.w2, c.w3);
}

void BgScrollStop(AnimPlayer&, std::int16_t, const AnimCommand&) {
    animationManager.StopBackgroundScroll();
}

void BgScrollIchi(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    animationManager.SetBackgroundScrollPosition(c.w2, c.w3);
}

void BgDrawOn(AnimPlayer&, std::int16_t, const AnimCommand&) {
    animationManager.ShowBackground();
}

void BgDrawOff(AnimPlayer&, std::int16_t, const AnimCommand&) {
    animationManager.HideBackground();
}

void BgFadeIn(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    animationManager.FadeInBackground(c.w2, LongestFade);
}

void BgFadeOut(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    animationManager.FadeOutBackground(c.w2, LongestFade);
}

void BgFadeInLimit(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    animationManager.FadeInBackground(c.w2, c.w3);
}

void BgFadeOutLimit(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    animationManager.FadeOutBackground(c.w2, c.w3);
}

void BgmPlay(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    gameState.PlayBgm(c.w2, 0, 0);
}

void SePlay(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    gameState.PlaySe(c.w2);
}

void SePlayLoop(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    gameState.PlaySeLoop(c.w2);
}

void SePlayStop(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    gameState.StopSe(c.w2);
}

// ---- camera ----

void CameraEyePos(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    camera.SetEye(c.w2, c.w3, c.w4);
}

void CameraAtPos(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    camera.SetTarget(c.w2, c.w3, c.w4);
}

void CameraEyeKakudo(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    // The eye moves around the target.
    camera.SetYaw(c.w2);
    camera.SetPitch(c.w3);
    camera.OrbitFromTarget();
}

void CameraAtKakudo(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    // The target moves around the eye.
    camera.SetYaw(c.w2);
    camera.SetPitch(c.w3);
    camera.EyeToTarget();
}

void CameraEyeKyori(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    camera.SetDistance(c.w2);
    camera.OrbitFromTarget();
}

void CameraAtKyori(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    camera.SetDistance(c.w2);
    camera.EyeToTarget();
}

void CameraReset(AnimPlayer&, std::int16_t, const AnimCommand&) {
    camera.Reset();
}

void CameraKakudoKeizoku(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    // Pitch comes before yaw here, unlike CAMERA_EYE_KAKUDO.
    auto* task = StartAnimTask<AnimCameraTurnTask>(AnimCameraTurnTaskProc);
    if (task)
        *task = AnimCameraTurnTask{c.w2 * Hundredth, c.w3 * Hundredth, c.w4 * Hundredth,
                                   AnimStepCount(c.w5), 0};
}

void CameraIdo(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    auto* task = StartAnimTask<AnimCameraMoveTask>(AnimCameraMoveTaskProc);
    if (task)
        *task = AnimCameraMoveTask{c.w2 * Hundredth, c.w3 * Hundredth, c.w4 * Hundredth,
                                   AnimStepCount(c.w5), 0};
}

void GamenYurashi(AnimPlayer&, std::int16_t, const AnimCommand& c) {
    camera.StorePreset(ShakePreset);
    auto* task = StartAnimTask<AnimShakeTask>(AnimShakeTaskProc);
    // An amplitude below 1 would divide by zero: it shakes by nothing.
    if (task) *task = AnimShakeTask{c.w2 < 1 ? std::int16_t{1} : c.w2, AnimStepCount(c.w3), 0};
}

// ---- face and speech ----

void ChangeFace(AnimPlayer&, std::int16_t, const AnimCommand&) {
    // Scripts carry it, but it changes nothing.
}

void DrawMessage(AnimPlayer& p, std::int16_t, const AnimCommand& c) {
    animationManager.ShowSpeech(p.UserValue(), c.w2, c.w3);
}

}  // namespace animcmd

// ---- the camera tasks ----

void AnimCameraTurnTaskProc() {
    auto* t = taskScheduler.CurrentData<AnimCameraTurnTask>();
    if (!t) return;
    camera.AddYaw(t->yaw);
    camera.AddPitch(t->pitch);
    camera.AddDistance(t->distance);
    camera.OrbitFromTarget();
    if (CountedStepDone(t->counter, t->n)) taskScheduler.KillCurrent();
}

void AnimCameraMoveTaskProc() {
    auto* t = taskScheduler.CurrentData<AnimCameraMoveTask>();
    if (!t) return;
    camera.MoveInView(t->x, t->y, t->z);
    if (CountedStepDone(t->counter, t->n)) taskScheduler.KillCurrent();
}

void AnimShakeTaskProc() {
    auto* t = taskScheduler.CurrentData<AnimShakeTask>();
    if (!t) return;
    const std::int32_t a = GameRand() % t->amplitude;
    const std::int32_t b = GameRand() % t->amplitude;
    if (t->counter >= t->n) {
        // The frame after the last jolt puts the view back.
        camera.SetShakeOffset(0, 0, 0);
        taskScheduler.KillCurrent();
        return;
    }
    camera.SetShakeOffset(static_cast<float>(a), static_cast<float>(b), 0);
    ++t->counter;
}
