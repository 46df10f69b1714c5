#pragma once
#include <cstdint>

class AdvScene;
struct AdvSaveBlock;

// The story scene's picture transitions: crossfade, wipes and the clock wipe, drawn with the
// picture layer's transition layer and edge strip and five triangles over a 1024 x 1024
// transition texture that the portraits lend their textures for. The starters return true when
// the opcode is to wait for the effect (see AdvScene); a 0-frame duration runs as 1 frame.
class AdvTransitions {
  public:
    static constexpr int ClockTriangleCount = 5;

    AdvTransitions(AdvScene& scene, AdvSaveBlock& block) : scene_(scene), block_(block) {}
    AdvTransitions(const AdvTransitions&) = delete;
    AdvTransitions& operator=(const AdvTransitions&) = delete;

    bool StartCrossfade(std::int16_t isEventPicture, std::int16_t n, std::int16_t frames,
                        std::int16_t cameraX, std::int16_t cameraY, std::int16_t offsetX,
                        std::int16_t offsetY);
    // Types 0 and 3 soft-edged wipe, 1 squeeze, 2 wipe to black.
    bool StartWipe(std::int16_t type, std::int16_t isEventPicture, std::int16_t n,
                   std::int16_t frames, std::int16_t cameraX, std::int16_t cameraY,
                   std::int16_t offsetX, std::int16_t offsetY);
    bool StartClockWipe(std::int16_t isEventPicture, std::int16_t n, std::int16_t frames,
                        std::int16_t cameraX, std::int16_t cameraY, std::int16_t offsetX,
                        std::int16_t offsetY);
    // The new picture into the main texture, the view set to the given camera and offset.
    void FinishTransition(std::int16_t n, std::int16_t cameraX, std::int16_t cameraY,
                          std::int16_t offsetX, std::int16_t offsetY);
    // The wipe's edge at x = p.
    void MapWipe(std::int16_t type, std::int16_t p);
    // The clock wipe's five triangles: made once, after the edge strip (draw order).
    void CreateClockTriangles();
    void SetupClockTriangles(float cameraX, float cameraY, float offsetX, float offsetY);

    // 1 while the portraits lend their textures to the transition texture, else 0.
    std::int16_t TextureMode() const { return textureMode_; }
    std::int16_t Texture() const { return texture_; }
    std::int16_t ClockTriangle(int k) const {
        return k >= 0 && k < ClockTriangleCount ? clockTriangles_[k] : -1;
    }

  private:
    // Mode 1 trades the four portrait textures for the transition texture, mode 0 trades back.
    void UseTransitionTexture(std::int16_t mode);
    void PrepareTransition(std::int16_t isEventPicture, std::int16_t n);

    AdvScene& scene_;
    AdvSaveBlock& block_;
    std::int16_t texture_ = -1, source_ = -1;
    std::int16_t textureMode_ = 0;
    // While the portraits lend their textures: the slot whose texture each slot's right half
    // shows (two-picture mode), or -1.
    std::int16_t partner_[4] = {-1, -1, -1, -1};
    // The new view's top-left corner in the texture while a wipe runs.
    float targetX_ = 0, targetY_ = 0;
    std::int16_t clockTriangles_[ClockTriangleCount] = {-1, -1, -1, -1, -1};
};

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
