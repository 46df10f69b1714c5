// The story scene's picture layer: the background or event picture in a 1024 x 1024 texture,
// and the view (camera, scene offset, zoom, insets, shear, ghost image) that decides which part
// of it is drawn where.
#include "scenario/AdvBackground.h"

#include <cstdint>

#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/EventPictures.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "scenario/AdvScene.h"

namespace {

// A loaded save block is checked against one limit for both kinds of picture.
static_assert(EventPictureCount <= AdvSaveBlock::PictureNumberLimit &&
              AdvBackground::BackgroundCount <= AdvSaveBlock::PictureNumberLimit);

// Background number -> picture number.
constexpr std::int16_t BackgroundTable[AdvBackground::BackgroundCount] = {
    0,  2,  5,  8,  11, 13, 16,  18,  19,  22,  23,  27,  29,  35,  39,  41,  45,  46,  49, 50,
    51, 55, 56, 59, 60, 62, 65,  67,  68,  69,  70,  71,  112, 113, 114, 115, 116, 1,   3,  4,
    6,  7,  9,  10, 12, 14, 15,  17,  20,  21,  24,  25,  26,  28,  30,  31,  32,  33,  34, 36,
    37, 38, 40, 42, 43, 44, 47,  48,  52,  53,  54,  56,  57,  58,  61,  63,  64,  66,  72, 73,
    74, 75, 76, 77, 78, 79, 80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92, 93,
    94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
};

// A full-screen picture layer: 640 x 480 showing texture pixels 0..640 x 0..480.
std::int16_t NewLayer(std::int16_t texture) {
    // The four vertices run bottom left, top left, bottom right, top right, and the arrays below
    // follow that order. With a 1024 texture, u ends at 640 / 1024 = 0.625 and t at 480 / 1024 =
    // 0.46875. If the lock fails, the layer is still made, without these coordinates.
    const std::int16_t vb = meshManager.NewRectQuad(0, 0, 639, 479);
    if (void* v = meshManager.Lock(vb)) {
        const float u[4] = {0, 0, 640.0f / AdvBackground::TextureSide,
                            640.0f / AdvBackground::TextureSide};
        const float t[4] = {480.0f / AdvBackground::TextureSide, 0,
                            480.0f / AdvBackground::TextureSide, 0};
        for (int i = 0; i < 4; ++i)
            MeshManager::SetScreenVertexUv(static_cast<std::uint8_t*>(v) + 28 * i, u[i], t[i]);
        meshManager.Unlock(vb);
    }
    const std::int16_t node = modelLayer.NewQuad(IndexBufferPool::QuadId, vb, texture);
    modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
    modelLayer.SetFilter(node, host::gpu::FilterLinear);
    return node;
}

}  // namespace

// Gives -1 for a number outside the table, which ShowBackground turns into a blank picture.
std::int16_t AdvBackground::BackgroundPicture(std::int16_t n) {
    return n >= 0 && n < BackgroundCount ? BackgroundTable[n] : std::int16_t{-1};
}

std::int16_t AdvBackground::EventPicture(std::int16_t n) {
    return n >= 0 && n < EventPictureCount ? static_cast<std::int16_t>(FirstEventPicture + n)
                                           : std::int16_t{-1};
}

// The main texture and the pictures copied into it both take their format from here, so they agree
// as long as the settings stay the same between Create and a later load.
std::int32_t AdvBackground::LayerFormat() {
    return gameState.UsesSixteenBitTextures() == 1 ? host::gpu::FormatR5G6B5
                                                   : gameState.TextureFormat();
}

// The texture has to exist before the layers that show it, and the three picture layers before
// TintBackground, which colours them all.
void AdvBackground::Create() {
    const std::int32_t format = LayerFormat();
    mainTexture_ = pictureCache.CreateBlankVram(TextureSide, TextureSide, format);
    mainLayer_ = NewLayer(mainTexture_);
    // The ghost shares the main texture, so a new picture appears in both layers without a second
    // copy.
    ghostLayer_ = NewLayer(mainTexture_);
    modelLayer.SetAlpha(ghostLayer_, 128);
    modelLayer.Hide(ghostLayer_);
    transitionLayer_ = NewLayer(-1);
    modelLayer.SetAlpha(transitionLayer_, 0);
    modelLayer.Hide(transitionLayer_);
    edgeStrip_ = NewLayer(-1);
    modelLayer.SetColorOp(edgeStrip_, host::gpu::ColorOpDiffuse);
    modelLayer.SetColor(edgeStrip_, 0, 0, 0);
    modelLayer.Hide(edgeStrip_);
    scene_.Transitions().CreateClockTriangles();
    TintBackground(255, 255, 255);
    scene_.Transitions().SetupClockTriangles(0, 0, 0, 0);
}

// The old source is looked up before the copy and released only after it. When the same source
// comes back it is kept, since the main texture still depends on it.
void AdvBackground::ReplaceMainSource(std::int16_t source) {
    const std::int16_t old = pictureCache.GetRestoreSource(mainTexture_);
    if (source >= 0) pictureCache.CopyTexture(mainTexture_, source);
    if (old >= 0 && old != source) pictureCache.Release(old);
}

void AdvBackground::ShowBackground(std::int16_t n) {
    block_.isEventPicture = 0;
    if (!gameState.ReadSkip()) {
        // Numbers outside the table show black rather than reading past it.
        const std::int16_t picture = BackgroundPicture(n);
        const std::int16_t source =
            picture >= 0 ? pictureCache.LoadPicture(picture, LayerFormat())
                         : pictureCache.CreateBlank(TextureSide, TextureSide, LayerFormat());
        ReplaceMainSource(source);
    }
    // Recorded even while read text is skipped and the texture is left alone, so the block names
    // the picture last asked for, not necessarily the one loaded.
    block_.backgroundNumber = n;
}

void AdvBackground::ShowEventPicture(std::int16_t n, std::int16_t markSeen) {
    block_.isEventPicture = 1;
    if (!gameState.ReadSkip()) {
        // Inside the skip check, so a picture passed over by skipping is not marked as seen here.
        if (markSeen == 1) gameState.SetEventPictureSeen(n);
        const std::int16_t picture = EventPicture(n);
        const std::int16_t source =
            picture >= 0 ? pictureCache.LoadPicture(picture, LayerFormat())
                         : pictureCache.CreateBlank(TextureSide, TextureSide, LayerFormat());
        ReplaceMainSource(source);
    }
    // Both kinds of picture share this number; isEventPicture tells which table it belongs to.
    block_.backgroundNumber = n;
}

// The camera is the sum of scene offset, request and shake. The request is stored apart so that
// later moves start from it without adding the other two again.
void AdvBackground::SetCamera(float x, float y) {
    AdvSaveBlock& b = block_;
    b.cameraRequestX = x;
    b.cameraRequestY = y;
    b.cameraX = static_cast<float>(b.sceneOffsetX) + x + static_cast<float>(shakeOffsetX_);
    b.cameraY = static_cast<float>(b.sceneOffsetY) + y + static_cast<float>(shakeOffsetY_);
    // Only backgrounds are held to the limits; event pictures may be viewed beyond them. At a
    // limit the request is rewritten too, so that the next move starts from the edge: with offset
    // 10 and request -30, the camera goes from -20 to 0 and the request becomes -10, and a move of
    // 5 then shows at once.
    if (b.isEventPicture != 1) {
        if (b.cameraX < 0) {
            b.cameraX = 0;
            b.cameraRequestX = static_cast<float>(-b.sceneOffsetX);
        } else if (b.cameraX >= CameraLimitX) {
            b.cameraX = CameraLimitX;
            b.cameraRequestX = CameraLimitX - static_cast<float>(b.sceneOffsetX);
        }
        if (b.cameraY < 0) {
            b.cameraY = 0;
            b.cameraRequestY = static_cast<float>(-b.sceneOffsetY);
        } else if (b.cameraY >= CameraLimitY) {
            b.cameraY = CameraLimitY;
            b.cameraRequestY = CameraLimitY - static_cast<float>(b.sceneOffsetY);
        }
    }
    for (std::int16_t slot = 0; slot < AdvPortraits::PortraitCount; ++slot)
        scene_.Portraits().PlacePortrait(slot);
    MapBackground();
}

// A move by 0, 0 is how the other setters recompute the camera, the portraits and the mapping
// after changing one of their inputs.
void AdvBackground::MoveCamera(float dx, float dy) {
    SetCamera(block_.cameraRequestX + dx, block_.cameraRequestY + dy);
}

// Portraits move by the difference from the offset they already carry: going from 10 to 25 adds
// 15, and setting 25 again adds nothing. The difference is taken in 64 bits so that it cannot
// overflow before the clamp.
void AdvBackground::SetSceneOffset(std::int16_t x, std::int16_t y) {
    AdvSaveBlock& b = block_;
    b.sceneOffsetX = x;
    b.sceneOffsetY = y;
    for (int slot = 0; slot < AdvPortraits::PortraitCount; ++slot) {
        PortraitSlot& p = b.portraitSlots[slot];
        p.x = ClampedSum(p.x, std::int64_t{x} - b.portraitOffsetX);
        p.y = ClampedSum(p.y, std::int64_t{y} - b.portraitOffsetY);
    }
    // Updated only after the loop, because each slot needs the previous offset.
    b.portraitOffsetX = x;
    b.portraitOffsetY = y;
    MoveCamera(0, 0);
}

// Neither factor may be zero, as MapBackground divides by both. Zoom changes the picture's mapping
// alone; the portraits are not placed again.
void AdvBackground::SetZoom(float zx, float zy) {
    block_.zoomX = zx;
    block_.zoomY = zy;
    MapBackground();
}

void AdvBackground::AddZoom(float dzx, float dzy) {
    SetZoom(block_.zoomX + dzx, block_.zoomY + dzy);
}

void AdvBackground::SetInsets(float left, float top, float right, float bottom) {
    block_.insetLeft = left;
    block_.insetTop = top;
    block_.insetRight = right;
    block_.insetBottom = bottom;
    MoveCamera(0, 0);
}

void AdvBackground::AddInsets(float left, float top, float right, float bottom) {
    SetInsets(block_.insetLeft + left, block_.insetTop + top, block_.insetRight + right,
              block_.insetBottom + bottom);
}

// Replaces the previous shake rather than adding to it, so 0, 0 ends it. The values are kept
// outside the save block.
void AdvBackground::SetShakeOffset(std::int16_t dx, std::int16_t dy) {
    shakeOffsetX_ = dx;
    shakeOffsetY_ = dy;
    MoveCamera(0, 0);
}

void AdvBackground::SetSceneGhost(std::int16_t on) {
    if (on == 1)
        modelLayer.Show(ghostLayer_);
    else
        modelLayer.Hide(ghostLayer_);
    for (std::int16_t slot = 0; slot < AdvPortraits::PortraitCount; ++slot)
        scene_.Portraits().SetPortraitGhost(slot, on == 1 ? 1 : 0);
    MoveCamera(0, 0);
    block_.sceneGhost = on;
}

void AdvBackground::SetSceneGhostOffset(float dx, float dy) {
    block_.ghostOffsetX = dx;
    block_.ghostOffsetY = dy;
    // Portraits take whole pixels, so 12.75 becomes 12 for them while the background keeps the
    // fraction.
    for (std::int16_t slot = 0; slot < AdvPortraits::PortraitCount; ++slot)
        scene_.Portraits().SetPortraitGhostOffset(slot, static_cast<std::int16_t>(dx),
                                                  static_cast<std::int16_t>(dy));
    MoveCamera(0, 0);
}

void AdvBackground::AddSceneGhostOffset(float dx, float dy) {
    SetSceneGhostOffset(block_.ghostOffsetX + dx, block_.ghostOffsetY + dy);
}

void AdvBackground::TintBackground(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    block_.backgroundTint[0] = r;
    block_.backgroundTint[1] = g;
    block_.backgroundTint[2] = b;
    // The edge strip is left out and stays black.
    for (std::int16_t node : {mainLayer_, ghostLayer_, transitionLayer_})
        modelLayer.SetColor(node, r, g, b);
}

void AdvBackground::MapBackground() {
    const AdvSaveBlock& b = block_;
    const float cx = b.cameraX + 320, cy = b.cameraY + 240;
    const float zx = b.zoomX, zy = b.zoomY;
    const float L = b.insetLeft, T = b.insetTop, R = b.insetRight, B = b.insetBottom;
    // The view is centred on the camera, and zoom divides its extent: at camera 0 and zoom 2 it
    // spans texels 160 to 480. An inset is divided by the zoom as well, so it crops the picture at
    // that edge without shifting or stretching the rest.
    const float left = cx - 320 / zx + L / zx;
    const float top = cy - 240 / zy + T / zy;
    const float right = cx + 320 / zx - R / zx;
    const float bottom = cy + 240 / zy - B / zy;
    const float gx = b.ghostOffsetX, gy = b.ghostOffsetY;
    // The ghost offset enlarges the divisor for both layers. With an offset of 64, camera 0 and
    // zoom 1, dx is 1126.4: the main layer shows u 0 to 0.568 and the ghost 0.057 to 0.625, so
    // neither reads past texel 640.
    const float dx = TextureSide + TextureSide * gx / 640;
    const float dy = TextureSide + TextureSide * gy / 480;
    // Shear is zero at camera x 192 and grows to either side. At camera 0 it is -24 texels, so the
    // left edge reads 24 texels lower in the picture and the right edge 24 higher.
    const float s = b.shear == 1 ? (b.cameraX - 192) / 8 / TextureSide : 0;
    const std::int16_t layers[2] = {mainLayer_, ghostLayer_};
    for (int i = 0; i < 2; ++i) {
        const float uL = (i * gx + left) / dx, uR = (i * gx + right) / dx;
        const float vT = (i * gy + top) / dy, vB = (i * gy + bottom) / dy;
        const std::int16_t vb = modelLayer.GetVertexBuffer(layers[i]);
        auto* v = static_cast<std::uint8_t*>(meshManager.Lock(vb));
        // A layer that cannot be locked keeps its last mapping; the other one is still updated.
        if (!v) continue;
        const float x[4] = {L - 0.5f, L - 0.5f, 640 - R - 0.5f, 640 - R - 0.5f};
        const float y[4] = {480 - B - 0.5f, T - 0.5f, 480 - B - 0.5f, T - 0.5f};
        const float u[4] = {uL, uL, uR, uR};
        const float t[4] = {vB - s, vT - s, vB + s, vT + s};
        for (int k = 0; k < 4; ++k) {
            MeshManager::SetVertexPosition(v + 28 * k, x[k], y[k], 0);
            MeshManager::SetScreenVertexUv(v + 28 * k, u[k], t[k]);
        }
        meshManager.Unlock(vb);
    }
}

// Puts only the main layer's corners back to the full screen. Texture coordinates stay as last
// mapped, so a picture cropped by insets is stretched over the screen until MapBackground runs
// again.
void AdvBackground::ResetBackgroundCorners() {
    const std::int16_t vb = modelLayer.GetVertexBuffer(mainLayer_);
    auto* v = static_cast<std::uint8_t*>(meshManager.Lock(vb));
    if (!v) return;
    const float x[4] = {-0.5f, -0.5f, 639.5f, 639.5f};
    const float y[4] = {479.5f, -0.5f, 479.5f, -0.5f};
    for (int k = 0; k < 4; ++k) MeshManager::SetVertexPosition(v + 28 * k, x[k], y[k], 0);
    meshManager.Unlock(vb);
}

// Hides both layers through alpha alone: they stay shown, with their tint and texture, and
// reappear once alpha is raised. Blend mode and colour operation return to what NewLayer sets.
void AdvBackground::BlackOut() {
    for (std::int16_t node : {mainLayer_, ghostLayer_}) {
        modelLayer.SetAlpha(node, 0);
        modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
        modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
    }
}

void AdvBackground::SetShear(std::int16_t on) {
    // Takes effect at the next MapBackground, where any value but 1 means no shear.
    block_.shear = on;
}
