// The story scene's two colour overlays with their timed alpha changes and endless pulse, and
// the status popup that shows a change of a character's parameter.
#include "scenario/AdvOverlays.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "engine/TaskScheduler.h"
#include "engine/render/Geometry.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "scenario/AdvScene.h"
#include "scenario/AdvTimedEffects.h"
#include "ui/PanelManager.h"

namespace {

// The popup's icon picture by character number.
constexpr std::int16_t StatusPopupIconTable[30] = {
    117, 117, 117, 118, 118, 119, 119, 120, 120, 121, 121, 122, 123, 124, 125,
    126, 127, 128, 129, 130, 131, 132, 133, 134, 0,   0,   0,   0,   0,   0,
};
// The picture whose top-left corner holds the popup's labels and signs.
constexpr std::int16_t PopupLabelPicture = 169;
// The icon takes the upper 64 rows and the labels and signs start at row 64, so all six nodes can
// draw from this one texture.
constexpr int PopupTextureSide = 128;
// Popup nodes: icon, labels level / bond / condition, plus sign, minus sign.
constexpr int PopupIcon = 0, PopupFirstLabel = 1, PopupPlus = 4, PopupMinus = 5;
// Pixel positions in the popup's own texture, not in the label picture. That picture is copied in
// 64 rows down, so something at its row 20 has textureY 84 here.
struct PopupPiece {
    float width, height, textureX, textureY;
};
// The order must match the node constants above: entry 0 is the icon, 1 to 3 the labels, 4 the
// plus and 5 the minus sign. popupNodes_ is filled by the same index.
constexpr PopupPiece PopupPieces[6] = {
    {128, 64, 0, 0},  {44, 20, 0, 64},  {44, 20, 0, 84},
    {44, 20, 0, 104}, {20, 20, 44, 64}, {20, 20, 44, 84},
};
// The popup's slide: it starts right of the screen, slides in for 20 frames, stays until frame
// 160, slides out for 20 frames and ends at frame 180.
constexpr float PopupStartX = 656;
constexpr std::int16_t PopupSlideInEnd = 20, PopupSlideOutStart = 160, PopupEnd = 180;

// Must pass before n is used as an index into nodes_ or block_.overlays.
bool ValidOverlay(std::int16_t n) {
    return n == 0 || n == 1;
}

// Clamps before narrowing: 260 becomes 255, where a bare cast would wrap it to 4.
std::uint8_t AlphaByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Counts before it compares, so a length of 1 ends on the first call. There is no target to set at
// the end: the result is whatever the clamped additions reach.
bool StepOverlayAlphaTask(OverlayAlphaStepTask& t) {
    ++t.count;
    t.scene->Overlays().AddAlpha(t.overlay, t.delta);
    return t.count >= t.frames;
}

// The step is a whole number and loses the remainder of its division, so the last frame sets the
// target itself. A fade from 0 to 255 over 60 frames steps by 4, reaches 240 and then jumps to
// 255. With more frames than alpha levels the step is 0 and the whole change comes in the last
// frame.
bool StepOverlayFade(OverlayFadeInTask& t) {
    ++t.count;
    t.scene->Overlays().AddAlpha(t.overlay, t.step);
    if (t.count < t.frames) return false;
    t.scene->Overlays().SetAlpha(t.overlay, AlphaByte(t.target));
    return true;
}

}  // namespace

// Characters 24 to 29 are inside the table and give picture 0, which FillStatusPopup treats as an
// icon; -1 comes only from numbers outside 0..29.
std::int16_t StatusPopupIcon(std::int16_t character) {
    return character >= 0 && character < 30 ? StatusPopupIconTable[character] : std::int16_t{-1};
}

// The step function named here is also the one StepAlpha hands to StartTimedEffect, so the two
// places must be changed together.
void OverlayAlphaStepTaskProc() {
    RunTimedEffect<OverlayAlphaStepTask, StepOverlayAlphaTask>();
}
void OverlayFadeInTaskProc() {
    RunTimedEffect<OverlayFadeInTask, StepOverlayFade>();
}
void OverlayFadeToTaskProc() {
    RunTimedEffect<OverlayFadeToTask, StepOverlayFade>();
}

// Never ends by itself: the task runs until StopPulse or a new StartPulse removes it.
void OverlayPulseTaskProc() {
    auto* t = taskScheduler.CurrentData<OverlayPulseTask>();
    if (t == nullptr) return;
    // The task keeps the unclamped value and only the written alpha is clamped. Up and down swings
    // therefore cancel out, and a pulse that overshoots 255 rests there until the value comes
    // back.
    t->value += static_cast<float>(t->direction) * t->step;
    // A swing past the byte range stops at its end rather than wrapping round.
    t->scene->Overlays().SetAlpha(t->overlay, AlphaByte(static_cast<int>(t->value)));
    // The turn comes after halfPeriod + 1 steps. From 0 to 100 with a half period of 10 the step
    // is 10, so the value climbs to 110 in 11 frames and returns to 0 in the next 11.
    if (++t->count > t->halfPeriod) {
        t->count = 0;
        t->direction = static_cast<std::int16_t>(-t->direction);
    }
}

// The speed depends on the frame count, so the popup slows down as it arrives and speeds up as it
// leaves. It comes to rest at x 466 and ends at x 676.
void StatusPopupTaskProc() {
    auto* t = taskScheduler.CurrentData<StatusPopupTask>();
    if (t == nullptr) return;
    AdvScene& scene = *t->scene;
    const std::int16_t c = t->count;
    if (c >= PopupEnd) {
        // Left where it ended, off the screen.
        taskScheduler.KillCurrent();
        // The stored task id has to be dropped together with the task, or the next ShowStatusPopup
        // would remove a task by an id that is no longer the popup's.
        scene.Overlays().EndStatusPopup();
        return;
    }
    bool moved = false;
    if (c >= PopupSlideOutStart) {
        // Adds 1 at frame 160 up to 20 at frame 179, 210 in all: 466 becomes 676.
        t->x += static_cast<float>(c - (PopupSlideOutStart - 1));
        moved = true;
    } else if (c < PopupSlideInEnd) {
        // Subtracts 19 at frame 0 down to 0 at frame 19, 190 in all: 656 becomes 466.
        t->x -= static_cast<float>((PopupSlideInEnd - 1) - c);
        moved = true;
    }
    // During the stay, frames 20 to 159, nothing is placed again. The first placement comes at
    // frame 0, with x already at 637.
    if (moved)
        scene.Overlays().PlaceStatusPopup(static_cast<std::int16_t>(t->x),
                                          static_cast<std::int16_t>(t->y));
    ++t->count;
}

// ---- colour overlays ----

void AdvOverlays::Create(std::int16_t n) {
    // A second call for the same overlay does nothing, so its node and its recorded state survive.
    if (!ValidOverlay(n) || nodes_[n] >= 0) return;
    const std::int16_t vb = meshManager.NewRectQuad(0, 0, 639, 479);
    const std::int16_t node = modelLayer.NewQuad(IndexBufferPool::QuadId, vb, -1);
    // The quad carries no picture, so its look comes from the node's own colour and alpha.
    modelLayer.SetColorOp(node, host::gpu::ColorOpDiffuse);
    modelLayer.Hide(node);
    modelLayer.SetColor(node, 0, 0, 0);
    modelLayer.SetAlpha(node, 0);
    modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
    nodes_[n] = node;
    // The block entry is reset along with the node, because AddAlpha, FadeTo and Restore read the
    // block and not the node. A saved block must therefore be loaded after this call, or its
    // overlay values are lost.
    block_.overlays[n] = ColorOverlay{0, 0, 0, 0, 2, 0};
}

// Like the other setters, changes the node and the block together. A change made to the node alone
// would be missing after Restore.
void AdvOverlays::Show(std::int16_t n, std::int16_t on) {
    if (!ValidOverlay(n)) return;
    if (on)
        modelLayer.Show(nodes_[n]);
    else
        modelLayer.Hide(nodes_[n]);
    block_.overlays[n].shown = on;
}

void AdvOverlays::SetColor(std::int16_t n, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (!ValidOverlay(n)) return;
    modelLayer.SetColor(nodes_[n], r, g, b);
    ColorOverlay& o = block_.overlays[n];
    o.red = r;
    o.green = g;
    o.blue = b;
}

// The timed changes and the pulse all reach the alpha through here, which keeps the recorded value
// in step with the node while they run.
void AdvOverlays::SetAlpha(std::int16_t n, std::uint8_t alpha) {
    if (!ValidOverlay(n)) return;
    modelLayer.SetAlpha(nodes_[n], alpha);
    block_.overlays[n].alpha = alpha;
}

void AdvOverlays::SetBlend(std::int16_t n, std::int16_t mode) {
    if (!ValidOverlay(n)) return;
    modelLayer.SetBlendMode(nodes_[n], mode);
    block_.overlays[n].blendMode = mode;
}

// Adds to the recorded alpha in 32 bits and clamps each time, so an overshoot is forgotten: 250
// plus 10 gives 255, and minus 10 after that gives 245, not 250.
void AdvOverlays::AddAlpha(std::int16_t n, std::int32_t delta) {
    if (!ValidOverlay(n)) return;
    SetAlpha(n, AlphaByte(block_.overlays[n].alpha + delta));
}

bool AdvOverlays::StepAlpha(std::int16_t n, std::int16_t delta, std::int16_t frames) {
    if (!ValidOverlay(n)) return false;
    // Not shortened for skip mode here, as the full frame count is still needed to work out the
    // total change below.
    frames = EffectFrames(frames, false);
    if (gameState.SkipFlag() != 0) {
        // In skip mode the whole change happens in one frame: a delta of 5 over 30 frames becomes
        // a single step of 150.
        delta = ClampToInt16(static_cast<float>(delta) * frames);
        frames = 1;
    }
    return StartTimedEffect<OverlayAlphaStepTask, StepOverlayAlphaTask>(
        OverlayAlphaStepTaskProc, OverlayAlphaStepTask{&scene_, n, 0, frames, delta});
}

// Changes the alpha only. A hidden overlay stays hidden until Show is called for it.
bool AdvOverlays::FadeIn(std::int16_t n, std::int16_t target, std::int16_t frames) {
    if (!ValidOverlay(n)) return false;
    frames = EffectFrames(frames, true);
    target = std::clamp<std::int16_t>(target, 0, 255);
    // Sets the starting point at once, so the steps count up from 0 whatever alpha the overlay
    // had.
    SetAlpha(n, 0);
    return StartTimedEffect<OverlayFadeInTask, StepOverlayFade>(
        OverlayFadeInTaskProc, OverlayFadeInTask{&scene_, n, 0, frames, target,
                                                 static_cast<std::int16_t>(target / frames)});
}

bool AdvOverlays::FadeTo(std::int16_t n, std::int16_t target, std::int16_t frames) {
    if (!ValidOverlay(n)) return false;
    frames = EffectFrames(frames, true);
    target = std::clamp<std::int16_t>(target, 0, 255);
    // Signed, and cut towards zero: from 200 to 50 over 40 frames the step is -3, which leads to
    // 80 before the last frame sets 50. EffectFrames keeps the divisor at 1 or more.
    const int step = (target - block_.overlays[n].alpha) / frames;
    return StartTimedEffect<OverlayFadeToTask, StepOverlayFade>(
        OverlayFadeToTaskProc,
        OverlayFadeToTask{&scene_, n, 0, frames, target, static_cast<std::int16_t>(step)});
}

void AdvOverlays::StartPulse(std::int16_t n, std::int16_t from, std::int16_t to,
                             std::int16_t halfPeriod) {
    if (!ValidOverlay(n)) return;
    // One pulse at a time: a second task would fight the first over the alpha and outlive
    // the stop, which only knows the newest.
    if (block_.pulseRunning && pulseTask_ >= 0) taskScheduler.RemoveAt(pulseTask_);
    // Cleared before the new task is made, so a failed creation leaves no pulse marked as running.
    pulseTask_ = -1;
    block_.pulseRunning = 0;
    // A half period of 0 would divide by zero: the pulse then turns every frame.
    const int step = (to - from) / std::max<int>(halfPeriod, 1);
    // The direction starts at 1 even when the pulse goes down first: from 200 to 100 the step is
    // negative, and the turn makes it rise again.
    const std::int16_t id = taskScheduler.CreateTask<OverlayPulseTask>(
        OverlayPulseTaskProc, OverlayPulseTask{&scene_, n, halfPeriod, 0, 1,
                                               static_cast<float>(step), static_cast<float>(from)});
    if (id < 0) return;
    pulseTask_ = id;
    block_.pulseRunning = 1;
    // Keeps the starting parameters, not the current phase, so a restored pulse begins again at
    // its from value.
    block_.pulse[0] = n;
    block_.pulse[1] = from;
    block_.pulse[2] = to;
    block_.pulse[3] = halfPeriod;
}

void AdvOverlays::StopPulse() {
    if (!block_.pulseRunning) return;
    taskScheduler.RemoveAt(pulseTask_);
    pulseTask_ = -1;
    block_.pulseRunning = 0;
    // The overlay ends transparent and hidden; the alpha it had before the pulse is not brought
    // back.
    const std::int16_t n = block_.pulse[0];
    SetAlpha(n, 0);
    Show(n, 0);
}

// Needs both overlays created first, since the setters work on their nodes.
void AdvOverlays::Restore() {
    for (std::int16_t n = 0; n < 2; ++n) {
        // Copied, because the setters below write to this same entry.
        const ColorOverlay o = block_.overlays[n];
        Show(n, o.shown);
        SetColor(n, o.red, o.green, o.blue);
        SetAlpha(n, o.alpha);
        SetBlend(n, o.blendMode);
    }
    // The block says a pulse ran; this scene has no task for it yet.
    if (block_.pulseRunning) {
        block_.pulseRunning = 0;
        pulseTask_ = -1;
        StartPulse(block_.pulse[0], block_.pulse[1], block_.pulse[2], block_.pulse[3]);
    }
}

// ---- status popup ----

void AdvOverlays::CreateStatusPopup() {
    if (popupTexture_ >= 0) return;
    popupLabel_ = panelManager.CreateNumberLabel(0, -1);
    panelManager.ShowDigitLabel(popupLabel_, 0, 0);
    panelManager.SetDigitLabelOrigin(popupLabel_, 0, 0, 1);
    popupTexture_ = pictureCache.CreateBlankVram(PopupTextureSide, PopupTextureSide, -1);
    // Whatever is copied into the texture is copied into its restore source too, so the two must
    // be kept alike.
    popupSource_ = pictureCache.GetRestoreSource(popupTexture_);
    const FloatPoint textureSize{PopupTextureSide, PopupTextureSide};
    // Each node's texture area is fixed here. Later fills change the texture's pixels and which
    // nodes show, not the nodes' areas.
    for (int i = 0; i < 6; ++i) {
        const PopupPiece& piece = PopupPieces[i];
        popupNodes_[i] = modelLayer.NewSpriteFromRects({piece.textureX, piece.textureY},
                                                       {piece.width, piece.height}, {0, 0},
                                                       textureSize, popupTexture_);
        modelLayer.SetAutoQuad(popupNodes_[i], 1);
        modelLayer.SetOrigin(popupNodes_[i], 0, 0);
        modelLayer.SetBlendMode(popupNodes_[i], host::gpu::BlendAlpha);
        modelLayer.Hide(popupNodes_[i]);
    }
    // The labels and signs: the top-left 63 x 63 pixels of their picture, below the icon.
    const std::int16_t picture = pictureCache.LoadPicture(PopupLabelPicture, -1);
    if (picture >= 0) {
        const host::gpu::Rect rect{0, 0, 63, 63};
        pictureCache.CopyRect(popupTexture_, 0, 64, picture, rect);
        pictureCache.CopyRect(popupSource_, 0, 64, picture, rect);
        pictureCache.Release(picture);
    }
}

// Sets the content only. The position, and the showing of the number, come from PlaceStatusPopup
// once the slide task runs.
void AdvOverlays::FillStatusPopup(std::int16_t character, std::int16_t kind, std::int16_t amount) {
    if (popupTexture_ < 0) return;
    // A character outside the table has no icon (its node stays hidden).
    const std::int16_t icon = StatusPopupIcon(character);
    if (icon >= 0) {
        const std::int16_t picture = pictureCache.LoadPicture(icon, -1);
        if (picture >= 0) {
            const host::gpu::Rect rect{0, 0, 127, 64};
            pictureCache.CopyRect(popupTexture_, 0, 0, picture, rect);
            pictureCache.CopyRect(popupSource_, 0, 0, picture, rect);
            pictureCache.Release(picture);
        }
        modelLayer.Show(popupNodes_[PopupIcon]);
    } else {
        modelLayer.Hide(popupNodes_[PopupIcon]);
    }
    // Kinds outside 0..2 show no label.
    for (int k = 0; k < 3; ++k) {
        if (k == kind)
            modelLayer.Show(popupNodes_[PopupFirstLabel + k]);
        else
            modelLayer.Hide(popupNodes_[PopupFirstLabel + k]);
    }
    // Widened first, since -32768 has no positive counterpart in 16 bits. An amount of -5 shows
    // the minus sign and 5; 0 shows a plus sign.
    std::int32_t shown = amount;
    if (shown < 0) {
        modelLayer.Show(popupNodes_[PopupMinus]);
        modelLayer.Hide(popupNodes_[PopupPlus]);
        shown = -shown;
    } else {
        modelLayer.Show(popupNodes_[PopupPlus]);
        modelLayer.Hide(popupNodes_[PopupMinus]);
    }
    panelManager.SetDigitNumber(popupLabel_, shown);
    panelManager.RaiseDigitLabel(popupLabel_);
}

void AdvOverlays::ShowStatusPopup() {
    // A new popup replaces the one that still shows.
    if (statusPopupRunning_ && statusPopupTask_ >= 0) taskScheduler.RemoveAt(statusPopupTask_);
    // Stays 0 if no task can be made, so StatusPopupRunning does not report a popup that has no
    // slide.
    statusPopupRunning_ = 0;
    statusPopupTask_ = taskScheduler.CreateTask<StatusPopupTask>(
        StatusPopupTaskProc, StatusPopupTask{&scene_, PopupStartX, 0, 0});
    if (statusPopupTask_ < 0) return;
    statusPopupRunning_ = 1;
}

// The three labels share one spot and so do the two signs, as FillStatusPopup shows one of each at
// most. At rest, with x 466 and y 0, the icon is at 498, 32, the label at 518, 56 and the sign at
// 562, 56.
void AdvOverlays::PlaceStatusPopup(std::int16_t x, std::int16_t y) {
    const float px = static_cast<float>(x) + 32, py = static_cast<float>(y) + 32;
    modelLayer.SetPosition(popupNodes_[PopupIcon], px, py, 0);
    for (int k = 0; k < 3; ++k)
        modelLayer.SetPosition(popupNodes_[PopupFirstLabel + k], px + 20, py + 24, 0);
    modelLayer.SetPosition(popupNodes_[PopupPlus], px + 64, py + 24, 0);
    modelLayer.SetPosition(popupNodes_[PopupMinus], px + 64, py + 24, 0);
    // The number ends at x + 100.
    panelManager.SetDigitLabelOrigin(popupLabel_, 0, 0, 1);
    panelManager.MoveDigitLabel(popupLabel_, px + 100, py + 26);
    panelManager.ShowDigitLabel(popupLabel_, 1, 0);
}

// Bookkeeping only: the task is killed by StatusPopupTaskProc just before this call.
void AdvOverlays::EndStatusPopup() {
    statusPopupRunning_ = 0;
    statusPopupTask_ = -1;
}
