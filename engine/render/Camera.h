#pragma once
#include <cstdint>

#include "host/gpu/GpuMath.h"

// The one viewpoint of the 3D layer: eye, target and up, the same view as yaw, pitch and
// distance for orbiting, and a shake offset that moves eye and target together.
class Camera {
  public:
    host::gpu::Vec3 workingEye, workingTarget;
    host::gpu::Vec3 eye, target, up;
    host::gpu::Vec3 presetEyes[4], presetTargets[4], presetUps[4];
    host::gpu::Vec3 shake;
    std::int32_t anglesStale = 0;
    float yaw = 270, pitch = 0, roll = 0, distance = 600;

    void Reset();
    void ApplyShake();
    void SetEye(float x, float y, float z);
    void SetTarget(float x, float y, float z);
    void MoveTarget(float dx, float dy, float dz);
    void MoveInView(float dx, float dy, float dz);
    void SetYaw(float v) { yaw = v; }
    void SetPitch(float v) { pitch = v; }
    void SetRoll(float v) { roll = v; }
    void SetDistance(float v) { distance = v; }
    void AddDistance(float d) { distance += d; }
    void AddYaw(float d);
    void AddPitch(float d);
    void RecomputeAngles();
    void OrbitFromTarget();
    void EyeToTarget();
    void SetShakeOffset(float x, float y, float z) { shake = {x, y, z}; }
    void StorePreset(int n);
    const host::gpu::Vec3* TargetPtr() const { return &target; }
    // Tweens run as tasks, children of the task that starts them.
    void MoveTargetTo(float x, float y, float z, std::int16_t frames);
    void ZoomBy(float delta, std::int16_t frames);

    // A left-handed perspective projection onto depth 0..1, angles in degrees.
    static void BuildPerspective(host::gpu::Matrix& out, float fovX, float fovY, float nearZ,
                                 float farZ);
};

extern Camera camera;
