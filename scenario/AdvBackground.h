#pragma once
#include <cstdint>

class AdvScene;
struct AdvSaveBlock;

// The story scene's picture layer and view: the background or event picture in a 1024 x 1024
// texture, the view (camera, scene offset, zoom, insets, shear, ghost image) that decides which
// part of it is drawn where, the camera and background effects that move it over time, and the
// endless scroll, sway and shake. What it shows is kept in the save block.
class AdvBackground {
  public:
    static constexpr int BackgroundCount = 118;
    // The picture layers' textures are square; the view stays inside them, so the camera's
    // top-left goes no further than 1024 - 640 and 1024 - 480.
    static constexpr int TextureSide = 1024;
    static constexpr float CameraLimitX = 384;
    static constexpr float CameraLimitY = 544;

    AdvBackground(AdvScene& scene, AdvSaveBlock& block) : scene_(scene), block_(block) {}
    AdvBackground(const AdvBackground&) = delete;
    AdvBackground& operator=(const AdvBackground&) = delete;

    // The picture of background n; -1 outside the table.
    static std::int16_t BackgroundPicture(std::int16_t n);
    // The picture of event picture n; -1 outside the table.
    static std::int16_t EventPicture(std::int16_t n);
    // The texture format of a picture layer: R5G6B5 on 16-bit play, else the game's.
    static std::int32_t LayerFormat();
    // The picture layers (main, ghost image, transition, wipe edge) in draw order, and the
    // clock wipe's triangles after them.
    void Create();
    void ShowBackground(std::int16_t n);
    void ShowEventPicture(std::int16_t n, std::int16_t markSeen);
    // The main texture's content and restore source replaced by a loaded picture.
    void ReplaceMainSource(std::int16_t source);

    void SetCamera(float x, float y);
    void MoveCamera(float dx, float dy);
    void SetSceneOffset(std::int16_t x, std::int16_t y);
    void SetZoom(float zx, float zy);
    void AddZoom(float dzx, float dzy);
    void SetInsets(float left, float top, float right, float bottom);
    void AddInsets(float left, float top, float right, float bottom);
    void SetShakeOffset(std::int16_t dx, std::int16_t dy);
    void SetSceneGhost(std::int16_t on);
    void SetSceneGhostOffset(float dx, float dy);
    void AddSceneGhostOffset(float dx, float dy);
    void TintBackground(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void MapBackground();
    // The picture sheared with the camera's x (1) or not (0); the next view change shows it.
    void SetShear(std::int16_t on);
    void ResetBackgroundCorners();
    // A restored block's black-out applied to the picture layers.
    void BlackOut();

    // Timed starters return true when the opcode is to end with BeginTimedEffect, false when
    // nothing runs (no task left: the end values are applied at once). A camera effect started
    // while another runs starts nothing, gives its count back and returns true.
    bool PanCamera(std::int16_t x, std::int16_t y, std::int16_t frames, std::int16_t relative);
    bool MoveCameraBy(std::int16_t dx, std::int16_t dy, std::int16_t frames);
    bool VibrateCamera(std::int16_t ax, std::int16_t ay, std::int16_t cycles, std::int16_t period);
    bool StepZoom(float dzx, float dzy, std::int16_t frames);
    bool MoveInsets(float left, float top, float right, float bottom, std::int16_t frames);
    bool StepGhostOffset(float dx, float dy, std::int16_t frames);
    bool FadeInBackground(std::int16_t frames);
    bool FadeOutBackground(std::int16_t frames);
    // One camera effect at a time: the running one holds the camera until its end.
    bool CameraBusy() const { return cameraBusy_ != 0; }
    void HoldCamera() { cameraBusy_ = 1; }
    void ReleaseCamera() { cameraBusy_ = 0; }

    // Endless motions, recorded in the save block so that a loaded game restarts them.
    void ScrollBackground(std::int16_t du, std::int16_t dv);
    void SwayBackground(std::int16_t radiusX, std::int16_t radiusY, std::int16_t halfTurns,
                        std::int16_t frames, std::int16_t mode);
    void StopBackgroundMotion();
    void ShakeScreen(std::int16_t rangeX, std::int16_t rangeY, std::int16_t interval,
                     std::int16_t frames, std::int16_t panels);
    void StopShake();
    // A restored block's scroll (else sway) and shake, started again.
    void RestartBackgroundMotions();
    bool ScrollRunning() const;
    bool SwayRunning() const;
    bool ShakeRunning() const;
    // The ends of a timed sway and of a shake, from their tasks.
    void EndSway();
    void EndShake();

    std::int16_t MainLayer() const { return mainLayer_; }
    std::int16_t GhostLayer() const { return ghostLayer_; }
    std::int16_t TransitionLayer() const { return transitionLayer_; }
    std::int16_t EdgeStrip() const { return edgeStrip_; }
    std::int16_t MainTexture() const { return mainTexture_; }
    std::int32_t ShakeOffsetX() const { return shakeOffsetX_; }
    std::int32_t ShakeOffsetY() const { return shakeOffsetY_; }
    // The task of the background scroll or sway (one id for both), or -1.
    std::int16_t MotionTask() const { return motionTask_; }

  private:
    AdvScene& scene_;
    AdvSaveBlock& block_;
    std::int16_t mainLayer_ = -1, ghostLayer_ = -1, transitionLayer_ = -1, edgeStrip_ = -1;
    std::int16_t mainTexture_ = -1;
    std::int32_t shakeOffsetX_ = 0, shakeOffsetY_ = 0;
    std::int16_t cameraBusy_ = 0;
    std::int16_t motionTask_ = -1;
    std::int16_t shakeTask_ = -1;
};
