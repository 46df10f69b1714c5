// The story scene's picture transitions: crossfade, wipes and the clock wipe, drawn with the
// transition layer, the edge strip and five triangles over a 1024 x 1024 transition texture that
// the portraits lend their textures for.
#include "scenario/AdvTransitions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "scenario/AdvBackground.h"
#include "scenario/AdvPortraits.h"
#include "scenario/AdvScene.h"
#include "scenario/AdvTimedEffects.h"
#include "scenario/ScenarioNumbers.h"

namespace {

// The transition texture is as large as the main picture's.
constexpr int TextureSide = AdvBackground::TextureSide;
constexpr float Side = TextureSide;
// The wipe's soft edge is 64 pixels wide; its edge crosses 641 pixels in all.
constexpr float EdgeWidth = 64;
constexpr float WipeTravel = 641;
// The clock wipe starts this many degrees before 3 o'clock.
constexpr float ClockLead = 32;
constexpr double DegreesToRadians = 0.017453292519943295;
// Where the sweep passes from one screen edge to the next: the corner directions of 320 : 240.
constexpr float QuadrantEnds[5] = {36.86989593f, 143.13010407f, 216.86989593f, 323.13010407f,
                                   360.0f};
// Values 0 to 4 are triangle numbers. Both markers lie above them, so the test for less than
// QuadrantDone rules out a sweep that has not begun as well as one that is finished.
constexpr std::int16_t QuadrantDone = 5, QuadrantNotBegun = 6;
// The clock triangles' centre and the corners their outer vertices run through, clockwise from
// 3 o'clock.
constexpr float CentreX = 319.5f, CentreY = 239.5f;
// Triangle k spans corners k and k + 1, so five triangles need six points. The first and last are
// the same point, because the sweep starts and ends in the middle of the right edge and that edge
// is split in two.
constexpr float ClockCorners[6][2] = {{639.5f, 239.5f}, {639.5f, 479.5f}, {-0.5f, 479.5f},
                                      {-0.5f, -0.5f},   {639.5f, -0.5f},  {639.5f, 239.5f}};
constexpr std::uint32_t OpaqueWhite = 0xFFFFFFFFu;
// Bytes from one screen vertex to the next; it must match the VertexScreen buffers or the writes
// land in the wrong place.
constexpr int Stride = 28;

// A negative number or a missing slot counts as not in use, so callers can pass an id without
// testing it first.
bool TextureInUse(std::int16_t id) {
    const TextureSlot* slot = id >= 0 ? pictureCache.SlotOf(id) : nullptr;
    return slot != nullptr && slot->used;
}

// A full-height quad of a picture layer from x1 to x2, showing the texture rectangle
// (left, top) .. (right, bottom) in texture pixels. Vertices: left-bottom, left-top,
// right-bottom, right-top.
void WriteLayer(std::int16_t node, float x1, float x2, float left, float right, float top,
                float bottom) {
    auto* v = static_cast<std::uint8_t*>(meshManager.Lock(modelLayer.GetVertexBuffer(node)));
    // When the buffer cannot be locked the quad keeps its former shape.
    if (v == nullptr) return;
    const float x[4] = {x1, x1, x2, x2};
    // The screen's 480 rows run from -0.5 to 479.5; the half-pixel shift puts texels on pixel
    // centres.
    const float y[4] = {479.5f, -0.5f, 479.5f, -0.5f};
    const float u[4] = {left, left, right, right};
    const float t[4] = {bottom, top, bottom, top};
    for (int k = 0; k < 4; ++k) {
        MeshManager::SetVertexPosition(v + Stride * k, x[k], y[k], 0);
        MeshManager::SetScreenVertexUv(v + Stride * k, u[k] / Side, t[k] / Side);
    }
    meshManager.Unlock(modelLayer.GetVertexBuffer(node));
}

// Vertex k of a clock triangle at screen point (x, y), mapped onto the texture at (ax, ay).
void WriteClockVertex(std::int16_t node, int k, float x, float y, float ax, float ay) {
    const std::int16_t vb = modelLayer.GetVertexBuffer(node);
    auto* v = static_cast<std::uint8_t*>(meshManager.Lock(vb));
    if (v == nullptr) return;
    // Adding 0.5 undoes the half-pixel shift of the screen position: with ax = 100, the right edge
    // at x = 639.5 reads texel 740, giving u = 740 / 1024. The mapping is one texel to one pixel,
    // without the zoom.
    MeshManager::WriteScreenVertex(v + Stride * k, x, y, 0, 1, OpaqueWhite, (ax + x + 0.5f) / Side,
                                   (ay + y + 0.5f) / Side);
    meshManager.Unlock(vb);
}

// Raises the layer's alpha for t.frames calls and finishes in the call after them. With 10 frames
// the step is 25.5, so alpha runs 25, 51 and so on to 255 in the tenth call, and the eleventh
// swaps the pictures.
bool StepCrossfade(CrossfadeTask& t) {
    AdvScene& scene = *t.scene;
    AdvTransitions& s = scene.Transitions();
    const AdvBackground& view = scene.Background();
    ++t.count;
    t.total += 255.0f / static_cast<float>(t.frames);
    if (t.count <= t.frames) {
        // The clamp catches a rounded sum that ends slightly above 255.
        modelLayer.SetAlpha(view.TransitionLayer(), std::clamp(static_cast<int>(t.total), 0, 255));
        return false;
    }
    modelLayer.SetAlpha(view.TransitionLayer(), 0);
    // The layer is hidden before FinishTransition takes its texture away.
    modelLayer.Hide(view.TransitionLayer());
    s.FinishTransition(t.n, t.cameraX, t.cameraY, t.offsetX, t.offsetY);
    return true;
}

// Moves the edge for t.frames calls, then uses one more call to set the final state. With 10
// frames the edge advances 64.1 pixels a call.
bool StepWipe(WipeTask& t) {
    AdvScene& scene = *t.scene;
    AdvTransitions& s = scene.Transitions();
    const AdvBackground& view = scene.Background();
    ++t.count;
    t.total += WipeTravel / static_cast<float>(t.frames);
    // The travel of 641 makes sure that the truncated sum gets to the right edge; the cap then
    // keeps it at 640.
    s.MapWipe(t.type, static_cast<std::int16_t>(std::min(static_cast<int>(t.total), 640)));
    if (t.count <= t.frames) return false;
    modelLayer.Hide(view.TransitionLayer());
    // Type 2 never called PrepareTransition, so there is no new picture to hand over and the
    // portraits kept their textures. The main layer is made transparent instead.
    if (t.type == 2) {
        // The screen stays black until a background fade-in.
        modelLayer.SetAlpha(view.MainLayer(), 0);
        modelLayer.SetColor(view.MainLayer(), 255, 255, 255);
        modelLayer.SetBlendMode(view.MainLayer(), host::gpu::BlendAlpha);
        modelLayer.SetColorOp(view.MainLayer(), host::gpu::ColorOpModulate);
    } else {
        s.FinishTransition(t.n, t.cameraX, t.cameraY, t.offsetX, t.offsetY);
        modelLayer.SetAlpha(view.MainLayer(), 255);
    }
    modelLayer.Hide(view.EdgeStrip());
    // MapWipe has narrowed the main layer to the strip right of the edge, so its corners must be
    // put back before it is used again.
    scene.Background().ResetBackgroundCorners();
    return true;
}

// Angles are in degrees, clockwise from 3 o'clock. For example, -10 gives QuadrantNotBegun, 90
// gives 1 (bottom edge), 330 gives 4 (upper half of the right edge) and 360 or more gives
// QuadrantDone.
std::int16_t ClockQuadrant(float angle) {
    if (angle < 0) return QuadrantNotBegun;
    for (std::int16_t q = 0; q < QuadrantDone; ++q)
        if (angle < QuadrantEnds[q]) return q;
    return QuadrantDone;
}

// Turns a ray around the screen centre and uncovers the new picture behind it. Triangles the ray
// has passed are shown whole, and the one it is in has its vertex 2 moved to where the ray meets
// the screen edge. The old picture stays beneath in the main layer until the end.
bool StepClockWipe(ClockWipeTask& t) {
    AdvScene& scene = *t.scene;
    AdvTransitions& s = scene.Transitions();
    const AdvBackground& view = scene.Background();
    const float ax = static_cast<float>(t.cameraX) + t.offsetX;
    const float ay = static_cast<float>(t.cameraY) + t.offsetY;
    ++t.count;
    t.angle += t.step;
    const std::int16_t quadrant = ClockQuadrant(t.angle);
    if (quadrant != QuadrantNotBegun && quadrant != t.quadrant) {
        // The triangles the sweep has left are drawn whole: their outer vertex goes to the
        // next corner. A fast sweep may pass over a triangle within one frame; it is shown
        // whole too, so that no sector is left out.
        const std::int16_t first = t.quadrant == QuadrantNotBegun ? 0 : t.quadrant;
        // A jump from quadrant 0 to 3 completes triangles 0, 1 and 2 here and leaves 3 to the
        // partial drawing below. When the sweep reaches QuadrantDone, the loop completes the rest
        // up to triangle 4.
        for (std::int16_t k = first; k < quadrant && k < QuadrantDone; ++k) {
            WriteClockVertex(s.ClockTriangle(k), 2, ClockCorners[k + 1][0], ClockCorners[k + 1][1],
                             ax, ay);
            modelLayer.Show(s.ClockTriangle(k));
        }
        t.quadrant = quadrant;
    }
    if (quadrant < QuadrantDone) {
        const double a = t.angle * DegreesToRadians;
        // The factor 500 cancels out, since only the ratio of the two values is used below.
        const double c = std::cos(a) * 500, sn = std::sin(a) * 500;
        double x = 0, y = 0;
        // Finds where the ray meets the screen edge, relative to the centre. At 20 degrees it
        // meets the right edge at x = 320, y = 320 * tan 20, about 116; at 90 degrees the bottom
        // edge at x = 0, y = 240. The divisors cannot reach zero, because the cosine stays at
        // about 0.8 or more in size in quadrants 0, 2 and 4, and the sine at about 0.6 or more in
        // 1 and 3.
        switch (quadrant) {
            case 0:
            case 4:
                x = 320;
                y = 320 * sn / c;
                break;
            case 1:
                x = 240 * c / sn;
                y = 240;
                break;
            case 2:
                x = -320;
                y = -320 * sn / c;
                break;
            default:
                x = -240 * c / sn;
                y = -240;
                break;
        }
        WriteClockVertex(s.ClockTriangle(quadrant), 2, static_cast<float>(x) + CentreX,
                         static_cast<float>(y) + CentreY, ax, ay);
        modelLayer.Show(s.ClockTriangle(quadrant));
    }
    // The run is longer than the requested frames, because the angle starts before zero;
    // StartClockWipe works out the length.
    if (t.count <= t.runLength) return false;
    for (int k = 0; k < AdvTransitions::ClockTriangleCount; ++k)
        modelLayer.Hide(s.ClockTriangle(k));
    // The main layer has the new picture from here on, so the triangles could be hidden above
    // without the old one coming back.
    s.FinishTransition(t.n, t.cameraX, t.cameraY, t.offsetX, t.offsetY);
    modelLayer.SetAlpha(view.MainLayer(), 255);
    scene.Background().ResetBackgroundCorners();
    return true;
}

}  // namespace

void CrossfadeTaskProc() {
    RunTimedEffect<CrossfadeTask, StepCrossfade>();
}
void WipeTaskProc() {
    RunTimedEffect<WipeTask, StepWipe>();
}
void ClockWipeTaskProc() {
    RunTimedEffect<ClockWipeTask, StepClockWipe>();
}

// Switches between the portraits' textures (0) and the one large transition texture (1). Asking
// for the current mode does nothing, so PrepareTransition can call this without knowing the state.
// Any value other than 1 counts as 0.
void AdvTransitions::UseTransitionTexture(std::int16_t mode) {
    mode = mode == 1 ? 1 : 0;
    if (mode == textureMode_) return;
    PortraitSlot* slots = block_.portraitSlots;
    if (mode == 1) {
        // Notes for each slot with a second half which other slot's texture it borrows. The link
        // exists only as equal texture numbers, so it must be recorded before the loop below
        // clears them.
        for (int s = 0; s < AdvPortraits::PortraitCount; ++s) {
            partner_[s] = -1;
            if (slots[s].secondHalf != 1) continue;
            for (int q = 0; q < AdvPortraits::PortraitCount; ++q)
                if (q != s && slots[q].texture >= 0 && slots[q].texture == slots[s].secondTexture)
                    partner_[s] = static_cast<std::int16_t>(q);
        }
        // The portraits draw nothing while their textures are lent: their nodes are hidden
        // and shown again by their `shown` when the textures come back.
        for (int s = 0; s < AdvPortraits::PortraitCount; ++s) {
            PortraitSlot& p = slots[s];
            // Nodes are detached first so that none still refers to a texture that is about to be
            // released.
            for (std::int16_t node : {p.mainNode, p.secondNode, p.ghostNode, p.secondGhostNode}) {
                modelLayer.Hide(node);
                modelLayer.SetTexture(node, -1);
            }
            // The second texture is not released here: it belongs to the partner slot, which
            // releases it in its own turn.
            pictureCache.Release(p.texture);
            p.texture = p.secondTexture = -1;
        }
        texture_ =
            pictureCache.CreateBlankVram(TextureSide, TextureSide, AdvBackground::LayerFormat());
        // Holds the blank texture's restore source until PrepareTransition replaces it with the
        // real picture.
        source_ = pictureCache.GetRestoreSource(texture_);
    } else {
        // The layers, the edge strip and the clock triangles let go of the transition texture
        // before it is released.
        for (std::int16_t node :
             {scene_.Background().TransitionLayer(), scene_.Background().EdgeStrip()})
            modelLayer.SetTexture(node, -1);
        for (std::int16_t node : clockTriangles_) modelLayer.SetTexture(node, -1);
        pictureCache.Release(texture_);
        texture_ = -1;
        // After a normal transition this is already -1, since FinishTransition has passed the
        // source on.
        if (source_ >= 0) pictureCache.Release(source_);
        source_ = -1;
        // Each slot's texture is filled from the picture it shows: its own, or for a partner
        // slot the right half of the slot that borrows it (whose picture is the one kept up
        // to date).
        std::int16_t* source[AdvPortraits::PortraitCount];
        // Pointers rather than numbers, so that the blank case below can write its new source back
        // into the very field the slot is filled from, be it picture or secondPicture.
        for (int q = 0; q < AdvPortraits::PortraitCount; ++q) source[q] = &slots[q].picture;
        for (int s = 0; s < AdvPortraits::PortraitCount; ++s)
            if (slots[s].secondHalf == 1 && partner_[s] >= 0)
                source[partner_[s]] = &slots[s].secondPicture;
        for (int q = 0; q < AdvPortraits::PortraitCount; ++q) {
            PortraitSlot& p = slots[q];
            std::int16_t texture = -1;
            // A slot with a picture gets a new texture filled from it. A slot without one gets a
            // blank texture, whose restore source becomes its picture.
            if (TextureInUse(*source[q])) {
                texture = pictureCache.CreateTexture(-1, PortraitSide, PortraitSide,
                                                     host::gpu::PoolVideo);
                pictureCache.CopyTexture(texture, *source[q]);
            } else {
                texture = pictureCache.CreateBlankVram(PortraitSide, PortraitSide, -1);
                *source[q] = pictureCache.GetRestoreSource(texture);
            }
            p.texture = texture;
            modelLayer.SetTexture(p.mainNode, texture);
            modelLayer.SetTexture(p.ghostNode, texture);
        }
        // A separate pass, because a slot may borrow from one with a higher number: all first
        // textures must exist before any is shared.
        for (int s = 0; s < AdvPortraits::PortraitCount; ++s) {
            PortraitSlot& p = slots[s];
            if (p.secondHalf == 1 && partner_[s] >= 0) {
                p.secondTexture = slots[partner_[s]].texture;
                modelLayer.SetTexture(p.secondNode, p.secondTexture);
                modelLayer.SetTexture(p.secondGhostNode, p.secondTexture);
            }
            partner_[s] = -1;
        }
        // Brings back the visibility that lending the textures took away.
        for (std::int16_t s = 0; s < AdvPortraits::PortraitCount; ++s)
            scene_.Portraits().ShowPortrait(s, slots[s].shown ? 1 : 0);
    }
    textureMode_ = mode;
}

// Makes the new picture ready in the transition texture and shows it on the transition layer at
// full alpha. The texture switch has to come first, since it creates texture_ and sets source_.
// The callers adjust the layer afterwards: the crossfade sets its alpha to 0 and the clock wipe
// hides it.
void AdvTransitions::PrepareTransition(std::int16_t isEventPicture, std::int16_t n) {
    UseTransitionTexture(1);
    if (source_ >= 0) pictureCache.Release(source_);
    std::int16_t picture = -1;
    if (isEventPicture != 0) {
        // The kind of picture is recorded at the start, its number only in FinishTransition.
        block_.isEventPicture = 1;
        picture = AdvBackground::EventPicture(n);
        // Only a number that has a picture is marked as seen.
        if (picture >= 0) gameState.SetEventPictureSeen(n);
    } else {
        block_.isEventPicture = 0;
        picture = AdvBackground::BackgroundPicture(n);
    }
    // A number outside its table, or a picture that cannot be loaded, shows black.
    source_ = picture >= 0 ? pictureCache.LoadPicture(picture, AdvBackground::LayerFormat()) : -1;
    if (source_ < 0)
        source_ = pictureCache.CreateBlank(TextureSide, TextureSide, AdvBackground::LayerFormat());
    if (TextureInUse(source_)) pictureCache.CopyTexture(texture_, source_);
    // Set again for each transition, because switching back to the portraits detached both nodes.
    modelLayer.SetTexture(scene_.Background().TransitionLayer(), texture_);
    modelLayer.SetTexture(scene_.Background().EdgeStrip(), texture_);
    modelLayer.Show(scene_.Background().TransitionLayer());
    modelLayer.SetColorOp(scene_.Background().TransitionLayer(), host::gpu::ColorOpModulate);
    modelLayer.SetAlpha(scene_.Background().TransitionLayer(), 255);
    modelLayer.SetColor(scene_.Background().TransitionLayer(), 255, 255, 255);
}

void AdvTransitions::FinishTransition(std::int16_t n, std::int16_t cameraX, std::int16_t cameraY,
                                      std::int16_t offsetX, std::int16_t offsetY) {
    // The transition's picture becomes the main texture's content and its source.
    if (source_ >= 0) {
        if (pictureCache.GetRestoreSource(scene_.Background().MainTexture()) == source_)
            pictureCache.Release(source_);  // the same shared picture, loaded twice
        else
            scene_.Background().ReplaceMainSource(source_);
        // The source now belongs to the main texture or has been released. Without this reset,
        // UseTransitionTexture(0) below would release it once more.
        source_ = -1;
    }
    block_.backgroundNumber = n;
    UseTransitionTexture(0);
    scene_.Background().SetSceneOffset(offsetX, offsetY);
    scene_.Background().SetCamera(cameraX, cameraY);
}

// Returns true while a task runs the fade. On false the fade has already been played to its end
// and there is nothing to wait for. The camera and offset passed in take effect only at the end.
bool AdvTransitions::StartCrossfade(std::int16_t isEventPicture, std::int16_t n,
                                    std::int16_t frames, std::int16_t cameraX, std::int16_t cameraY,
                                    std::int16_t offsetX, std::int16_t offsetY) {
    // At least one frame comes back, so the step functions can divide by it.
    frames = EffectFrames(frames, true);
    PrepareTransition(isEventPicture, n);
    modelLayer.SetAlpha(scene_.Background().TransitionLayer(), 0);
    // The new picture as the current camera and zoom would show it, over the whole screen.
    const float zx = block_.zoomX, zy = block_.zoomY;
    // The view's centre in the texture. With camera 0 and zoom 2 the centre is 320, 240 and the
    // visible columns run from 160 to 480.
    const float cx = block_.cameraX + 320, cy = block_.cameraY + 240;
    WriteLayer(scene_.Background().TransitionLayer(), -0.5f, 639.5f, cx - 320 / zx, cx + 320 / zx,
               cy - 240 / zy, cy + 240 / zy);
    return StartTimedEffect<CrossfadeTask, StepCrossfade>(
        CrossfadeTaskProc, CrossfadeTask{&scene_, isEventPicture, n, frames, cameraX, cameraY,
                                         offsetX, offsetY, 0, 0});
}

// Type 0 uncovers the new picture behind a soft edge and 3 is handled the same way. Type 1
// squeezes the old view aside without a soft edge, and type 2 wipes to black.
bool AdvTransitions::StartWipe(std::int16_t type, std::int16_t isEventPicture, std::int16_t n,
                               std::int16_t frames, std::int16_t cameraX, std::int16_t cameraY,
                               std::int16_t offsetX, std::int16_t offsetY) {
    // An unknown type wipes as type 0.
    if (type < 0 || type > 3) type = 0;
    frames = EffectFrames(frames, true);
    if (type != 2) {
        PrepareTransition(isEventPicture, n);
    } else {
        // No picture is loaded for type 2: the layer and the strip are drawn in plain black and
        // the portraits keep their textures.
        modelLayer.SetColor(scene_.Background().TransitionLayer(), 0, 0, 0);
        modelLayer.SetColorOp(scene_.Background().TransitionLayer(), host::gpu::ColorOpDiffuse);
        modelLayer.Show(scene_.Background().TransitionLayer());
        modelLayer.SetColor(scene_.Background().EdgeStrip(), 0, 0, 0);
        modelLayer.SetColorOp(scene_.Background().EdgeStrip(), host::gpu::ColorOpDiffuse);
        block_.blackedOut = 1;
    }
    // An earlier type 2 wipe may have left the strip black, and PrepareTransition resets only the
    // transition layer.
    if (type == 0 || type == 3) {
        modelLayer.SetColor(scene_.Background().EdgeStrip(), 255, 255, 255);
        modelLayer.SetColorOp(scene_.Background().EdgeStrip(), host::gpu::ColorOpModulate);
    }
    // MapWipe does not place the strip for type 1, so it is not shown.
    if (type != 1) modelLayer.Show(scene_.Background().EdgeStrip());
    modelLayer.SetAlpha(scene_.Background().TransitionLayer(), 255);
    // Kept for MapWipe, which needs the view the transition ends at while the camera in the save
    // block is still the old one.
    targetX_ = static_cast<float>(offsetX + cameraX);
    targetY_ = static_cast<float>(offsetY + cameraY);
    return StartTimedEffect<WipeTask, StepWipe>(
        WipeTaskProc, WipeTask{&scene_, type, isEventPicture, n, frames, cameraX, cameraY, offsetX,
                               offsetY, 0, 0});
}

// Places both views for an edge at column p: the new one to its left, the old one to its right. At
// zoom 1 with target 0 and p = 160, type 1 squeezes texels 0 to 640 into 160 pixels, while the
// other types show texels 0 to 160 at their normal size.
void AdvTransitions::MapWipe(std::int16_t type, std::int16_t p) {
    const float zx = block_.zoomX, zy = block_.zoomY;
    const float edge = p;
    // The new view, about the view centre the transition ends at.
    const float ncx = targetX_ + 320, ncy = targetY_ + 240;
    const float nL = ncx - 320 / zx, nT = ncy - 240 / zy, nB = ncy + 240 / zy;
    const float nR = type == 1 ? ncx + 320 / zx : nL + edge / zx;
    // The old view, about the camera in use.
    const float camX = block_.cameraX, camY = block_.cameraY;
    const float oT = camY + 240 - 240 / zy, oB = camY + 240 + 240 / zy;
    const float oR = camX + 320 + 320 / zx;
    // Outside type 1 the old view's left texel moves along with the edge, so the picture stands
    // still and is only covered.
    const float oL = camX + 320 - 320 / zx + (type == 1 ? 0 : (edge - 1) / zx);
    WriteLayer(scene_.Background().TransitionLayer(), -0.5f, edge - 0.5f, nL, nR, nT, nB);
    // Starts one pixel left of the new view's end, so that no gap opens at the seam; the texture
    // start uses edge - 1 to match.
    WriteLayer(scene_.Background().MainLayer(), edge - 1.5f, 639.5f, oL, oR, oT, oB);
    if (type == 1) return;
    // The soft edge continues the new picture and fades out to the right.
    WriteLayer(scene_.Background().EdgeStrip(), edge - 0.5f, edge + EdgeWidth - 0.5f, nR,
               nR + EdgeWidth / zx, nT, nB);
    const std::int16_t vb = modelLayer.GetVertexBuffer(scene_.Background().EdgeStrip());
    if (auto* v = static_cast<std::uint8_t*>(meshManager.Lock(vb))) {
        // Vertices 0 and 1 are the strip's left side and stay opaque; 2 and 3 are its right side
        // and are fully transparent.
        for (int k = 0; k < 4; ++k)
            MeshManager::SetScreenVertexAlpha(v + Stride * k, k < 2 ? 255 : 0);
        meshManager.Unlock(vb);
    }
}

bool AdvTransitions::StartClockWipe(std::int16_t isEventPicture, std::int16_t n,
                                    std::int16_t frames, std::int16_t cameraX, std::int16_t cameraY,
                                    std::int16_t offsetX, std::int16_t offsetY) {
    frames = EffectFrames(frames, true);
    PrepareTransition(isEventPicture, n);
    // PrepareTransition has shown the whole picture on this layer; here it must appear only
    // through the triangles.
    modelLayer.Hide(scene_.Background().TransitionLayer());
    modelLayer.Hide(scene_.Background().EdgeStrip());
    for (std::int16_t node : clockTriangles_) {
        modelLayer.SetTexture(node, texture_);
        modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
    }
    SetupClockTriangles(cameraX, cameraY, offsetX, offsetY);
    const float step = 360.0f / static_cast<float>(frames);
    // The frames for the full turn, those for the lead, and two more to cover the fraction cut
    // off. With 60 frames the step is 6 degrees and the length 60 + 5 + 2 = 67; the angle passes
    // 360 in step 66 (-32 + 396 = 364), before the wipe ends.
    const std::int32_t runLength = frames + static_cast<std::int32_t>(ClockLead / step) + 2;
    // The sweep starts 32 degrees early and in no quadrant, so the first frames show no triangle.
    return StartTimedEffect<ClockWipeTask, StepClockWipe>(
        ClockWipeTaskProc,
        ClockWipeTask{&scene_, isEventPicture, n, frames, cameraX, cameraY, offsetX, offsetY, 0,
                      runLength, QuadrantNotBegun, step, -ClockLead});
}

void AdvTransitions::CreateClockTriangles() {
    // A second call keeps the triangles already built.
    if (clockTriangles_[0] >= 0) return;
    static constexpr std::uint16_t Indices[3] = {0, 1, 2};
    for (std::int16_t& node : clockTriangles_) {
        const std::int16_t vb = meshManager.NewBuffer(3, host::gpu::VertexScreen);
        const std::int16_t ib = indexBufferPool.NewBuffer(1);
        indexBufferPool.Fill(ib, Indices, sizeof Indices);
        // The node is given a single triangle of three vertices and no texture; StartClockWipe
        // attaches the transition texture for each run.
        node = modelLayer.NewQuad(ib, vb, -1);
        modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
        modelLayer.SetColorOp(node, host::gpu::ColorOpDiffuse);
        modelLayer.SetFilter(node, host::gpu::FilterLinear);
        modelLayer.Hide(node);
    }
}

// Lays out the five triangles whole but hidden, undoing the shapes of an earlier run.
// StepClockWipe moves only vertex 2 and shows a triangle after placing it, so vertices 0 and 1
// must be right from here on.
void AdvTransitions::SetupClockTriangles(float cameraX, float cameraY, float offsetX,
                                         float offsetY) {
    const float ax = cameraX + offsetX, ay = cameraY + offsetY;
    for (int k = 0; k < 5; ++k) {
        const std::int16_t node = clockTriangles_[k];
        WriteClockVertex(node, 0, CentreX, CentreY, ax, ay);
        WriteClockVertex(node, 1, ClockCorners[k][0], ClockCorners[k][1], ax, ay);
        WriteClockVertex(node, 2, ClockCorners[k + 1][0], ClockCorners[k + 1][1], ax, ay);
        modelLayer.Hide(node);
    }
}
