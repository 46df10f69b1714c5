/*
 * Keeps a camera as an eye and a target together with yaw, pitch and distance, and derives one
 * side from the other. Setting a point marks the angles stale, and AddYaw and AddPitch recompute
 * them before adding. OrbitFromTarget then places the eye from the angles, while EyeToTarget
 * places the target. Gradual moves and zooms run as scheduler tasks that take one step per call
 * and end themselves.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/TaskScheduler.h"
#include "engine/render/Geometry.h"

Camera camera;

namespace {

struct CameraMoveData {
    Camera* camera;
    float stepX, stepY, stepZ;
    float goalX, goalY, goalZ;
    std::int16_t frame;
    std::int16_t frames;
};

struct CameraZoomData {
    Camera* camera;
    float step;
    std::int16_t frame;
    std::int16_t frames;
};

void CameraMoveStep() {
    auto* d = taskScheduler.CurrentData<CameraMoveData>();
    if (!d) return;
    ++d->frame;
    // MoveTarget marks the angles stale, but OrbitFromTarget uses yaw and pitch as they are and
    // clears the mark, so the camera slides along without turning.
    d->camera->MoveTarget(d->stepX, d->stepY, d->stepZ);
    d->camera->OrbitFromTarget();
    // Counted before the test, so a task of 3 frames takes exactly 3 steps. The kill comes last,
    // after the final use of d.
    if (d->frame >= d->frames) taskScheduler.KillCurrent();
}

void CameraZoomStep() {
    auto* d = taskScheduler.CurrentData<CameraZoomData>();
    if (!d) return;
    ++d->frame;
    d->camera->AddDistance(d->step);
    // The new distance shows in the eye position after this call.
    d->camera->OrbitFromTarget();
    if (d->frame >= d->frames) taskScheduler.KillCurrent();
}

}  // namespace

void Camera::Reset() {
    eye = {0, 0, -600};
    target = {0, 0, 0};
    up = {0, 1, 0};
    // These angles match the points above: yaw 270 and pitch 0 at distance 600 put the eye at z =
    // -600.
    yaw = 270;
    pitch = 0;
    roll = 0;
    shake = {0, 0, 0};
    distance = 600;
    OrbitFromTarget();
    anglesStale = 0;
}

void Camera::ApplyShake() {
    // The shake goes into working copies, so it never builds up in eye and target. Both points get
    // the same offset, which leaves the viewing direction unchanged.
    workingEye = {eye.x + shake.x + 0.5f, eye.y + shake.y - 0.5f, eye.z + shake.z};
    workingTarget = {target.x + shake.x + 0.5f, target.y + shake.y - 0.5f, target.z + shake.z};
}

void Camera::SetEye(float x, float y, float z) {
    eye = {x, y, z};
    anglesStale = 1;
}

void Camera::SetTarget(float x, float y, float z) {
    target = {x, y, z};
    anglesStale = 1;
}

void Camera::MoveTarget(float dx, float dy, float dz) {
    target.x += dx;
    target.y += dy;
    target.z += dz;
    anglesStale = 1;
}

void Camera::MoveInView(float dx, float dy, float dz) {
    // The turn away from the starting yaw of 270, where dx and dz run along the world's x and z at
    // level pitch. At yaw 180, h is 90 degrees and a dz of 10 moves the camera by 10 along x.
    double h = (270.0 - yaw) * DegToRad;
    double p = pitch * DegToRad;
    double s = dy * std::sin(p) + dz * std::cos(p);
    auto mx = static_cast<float>(dx * std::cos(h) + s * std::sin(h));
    auto my = static_cast<float>(dy * std::cos(p) - dz * std::sin(p));
    auto mz = static_cast<float>(-dx * std::sin(h) + s * std::cos(h));
    // Eye and target shift by the same amount, so the angles stay valid and need no stale mark.
    eye.x += mx;
    eye.y += my;
    eye.z += mz;
    target.x += mx;
    target.y += my;
    target.z += mz;
}

void Camera::AddYaw(float d) {
    // After SetEye or SetTarget the stored yaw is out of date, and d would be added to the wrong
    // angle.
    if (anglesStale) RecomputeAngles();
    yaw += d;
    anglesStale = 0;
}

void Camera::AddPitch(float d) {
    if (anglesStale) RecomputeAngles();
    pitch += d;
    anglesStale = 0;
}

void Camera::RecomputeAngles() {
    host::gpu::Vec3 v = host::gpu::Vec3Subtract(eye, target);
    double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    // The result lies in -180 to 180: an eye straight behind at z = -600 gives -90, the same
    // direction as 270.
    yaw = static_cast<float>(std::atan2(v.z, v.x) * RadToDeg);
    // A zero vector has no direction: pitch stays level rather than NaN.
    pitch = length > 0
                ? static_cast<float>(std::asin(std::clamp(v.y / length, -1.0, 1.0)) * RadToDeg)
                : 0.0f;
    anglesStale = 0;
}

void Camera::OrbitFromTarget() {
    double p = pitch * DegToRad, y = yaw * DegToRad, r = roll * DegToRad;
    // With yaw 270, pitch 30 and distance 600 the eye sits 300 above the target and about 519.6
    // before it on the z axis.
    eye.x = static_cast<float>(target.x + distance * std::cos(p) * std::cos(y));
    eye.y = static_cast<float>(target.y + distance * std::sin(p));
    eye.z = static_cast<float>(target.z + distance * std::cos(p) * std::sin(y));
    up.x = static_cast<float>(std::sin(r));
    up.y = static_cast<float>(std::cos(r));
    anglesStale = 0;
}

void Camera::EyeToTarget() {
    // The half turns flip the signs of both cosines, and -distance then makes this the inverse of
    // OrbitFromTarget.
    double p = (180.0 - pitch) * DegToRad, y = (yaw + 180.0) * DegToRad, r = roll * DegToRad;
    target.x = static_cast<float>(eye.x + std::cos(p) * std::cos(y) * -distance);
    target.y = static_cast<float>(eye.y - std::sin(pitch * DegToRad) * distance);
    target.z = static_cast<float>(eye.z + std::cos(p) * std::sin(y) * -distance);
    up.x = static_cast<float>(std::sin(r));
    up.y = static_cast<float>(std::cos(r));
    anglesStale = 0;
}

void Camera::StorePreset(int n) {
    // There are four slots, 0 to 3; other numbers are ignored.
    if (n < 0 || n > 3) return;
    presetEyes[n] = eye;
    presetTargets[n] = target;
    presetUps[n] = up;
}

void Camera::MoveTargetTo(float x, float y, float z, std::int16_t frames) {
    if (frames <= 0) frames = 1;  // 0 frames would divide by zero
    std::int16_t task = taskScheduler.CreateTask<CameraMoveData>(CameraMoveStep);
    // Without a task the camera stays where it is and the caller is not told.
    if (task < 0) return;
    auto* d = taskScheduler.Data<CameraMoveData>(task);
    d->camera = this;
    d->goalX = x;
    d->goalY = y;
    d->goalZ = z;
    // The way from workingTarget is split evenly: 100 units in 20 frames make 5 a step.
    d->stepX = (x - workingTarget.x) / frames;
    d->stepY = (y - workingTarget.y) / frames;
    d->stepZ = (z - workingTarget.z) / frames;
    d->frame = 0;
    d->frames = frames;
}

void Camera::ZoomBy(float delta, std::int16_t frames) {
    if (frames <= 0) frames = 1;
    std::int16_t task = taskScheduler.CreateTask<CameraZoomData>(CameraZoomStep);
    if (task < 0) return;
    auto* d = taskScheduler.Data<CameraZoomData>(task);
    d->camera = this;
    // A delta of -200 over 50 frames changes the distance by -4 a step. Zooms running together add
    // up, since each has its own task.
    d->step = delta / frames;
    d->frame = 0;
    d->frames = frames;
}

void Camera::BuildPerspective(host::gpu::Matrix& out, float fovX, float fovY, float nearZ,
                              float farZ) {
    out = host::gpu::Matrix{};
    // Maps depth to 0..1 after the division by w: with nearZ 1 and farZ 101, q is 1.01, so z = 1
    // gives 0 and z = 101 gives 101 ÷ 101 = 1. The two distances must differ.
    float q = farZ / (farZ - nearZ);
    // The angles are full openings in degrees; 90 gives a scale of 1.
    out.m[0][0] = static_cast<float>(1.0 / std::tan(fovX / 2 * DegToRad));
    out.m[1][1] = static_cast<float>(1.0 / std::tan(fovY / 2 * DegToRad));
    out.m[2][2] = q;
    out.m[2][3] = 1.0f;
    out.m[3][2] = -nearZ * q;
}
