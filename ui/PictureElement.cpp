/*
 * Remembers a picture's or number's placement, colour, alpha and scale, and passes changes on to
 * modelLayer for a sprite or panelManager for a digit label. A sprite is set up by SetTexture,
 * which learns the texture size, then Build, which makes the quad; a number needs only
 * CreateNumber. Both kinds share id_, so labelKind_ decides which manager that id belongs to. The
 * step methods work out the next value from the remembered one, clamp it, and apply it through the
 * ordinary setters, so memory and screen stay in step.
 */
#include "ui/PictureElement.h"

#include <cmath>

#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "host/gpu/GpuTypes.h"
#include "ui/PanelManager.h"
#include "ui/UiElement.h"

// Puts the fields back to their defaults, with ids at -1. Nothing is released here, so textures
// must go through ReleaseTexture first or their ids are lost.
void PictureElement::Init() {
    *this = PictureElement{};
}

// Must come before Build, which divides the quad's texture rectangle by the size found here.
void PictureElement::SetTexture(std::int16_t vramTexture) {
    vramTexture_ = vramTexture;
    systemTexture_ = pictureCache.GetRestoreSource(vramTexture);
    // The size is read from the system-memory source when there is one, otherwise from the video
    // texture itself.
    const std::int16_t sized = systemTexture_ >= 0 ? systemTexture_ : vramTexture_;
    textureWidth_ = pictureCache.Width(sized);
    textureHeight_ = pictureCache.Height(sized);
    // Makes Sprite() true, so later calls treat id_ as a model rather than a digit label.
    labelKind_ = 0;
}

// Fractions of a pixel are cut off, so a width of 64.9 asks for 64; SetTexture then takes the size
// from the picture cache.
void PictureElement::CreateBlankTexture(float width, float height) {
    SetTexture(pictureCache.CreateBlankVram(static_cast<std::int32_t>(width),
                                            static_cast<std::int32_t>(height), -1));
}

// Fills the video texture already held in vramTexture_, so SetTexture must have run. The
// remembered texture size stays as it was.
void PictureElement::CopyTexture(std::int16_t texture) {
    pictureCache.CopyTexture(vramTexture_, texture);
    systemTexture_ = texture;
}

// Nonzero releases the video texture, zero the system-memory one. The id goes back to -1 so that
// the element no longer refers to it.
void PictureElement::ReleaseTexture(std::int32_t which) {
    if (which != 0) {
        pictureCache.Release(vramTexture_);
        vramTexture_ = -1;
    } else {
        pictureCache.Release(systemTexture_);
        systemTexture_ = -1;
    }
}

void PictureElement::Build(float textureX, float textureY, float width, float height) {
    textureX_ = textureX;
    textureY_ = textureY;
    width_ = width;
    height_ = height;
    // The rectangle's far values are one less than the size: a 64 by 32 picture gives 63 and 31,
    // while the texture size below stays 64 by 32.
    FloatRect rect{0, 0, width - 1, height - 1};
    FloatPoint point{textureX, textureY}, size{width, height};
    vertexBuffer_ = meshManager.NewTexturedQuadsFromRects(
        &rect, &point, &size, FloatPoint{textureWidth_, textureHeight_}, 1, -1);
    id_ = modelLayer.NewQuad(IndexBufferPool::QuadId, vertexBuffer_, vramTexture_);
    modelLayer.SetAutoQuad(id_, 1);
    modelLayer.SetSize(id_, width, height);
    modelLayer.SetColorOp(id_, host::gpu::ColorOpModulate);
    modelLayer.SetBlendMode(id_, host::gpu::BlendAlpha);
    // The built values keep the original rectangle, because ScrollSource changes width_ and
    // height_ and needs the built size to restore its window at a limit.
    builtTextureX_ = textureX;
    builtTextureY_ = textureY;
    builtWidth_ = width;
    builtHeight_ = height;
    builtTextureWidth_ = textureWidth_;
    builtTextureHeight_ = textureHeight_;
}

void PictureElement::BuildFromPairs(const FloatPoint& point, const FloatPoint& size) {
    Build(point.x, point.y, size.x, size.y);
}

// Moves the shown rectangle over the texture without changing its size. Labels have no quad, so
// the call leaves them alone.
void PictureElement::SetSourceOffset(const FloatPoint& point) {
    if (!Sprite()) return;
    meshManager.SetQuadUv(vertexBuffer_, point, FloatPoint{width_, height_},
                          FloatPoint{textureWidth_, textureHeight_});
    textureX_ = point.x;
    textureY_ = point.y;
}

// From here id_ is a digit label id, and the setters below take their label branch.
void PictureElement::CreateNumber(std::int32_t number) {
    labelKind_ = 1;
    id_ = panelManager.CreateNumberLabel(number, -1);
    panelManager.SetDigitLabelAlign(id_, 1);
    panelManager.SetDigitLabelColorOp(id_, host::gpu::ColorOpModulate);
}

void PictureElement::SetNumber(std::int32_t number) {
    if (!Sprite()) panelManager.SetDigitNumber(id_, number);
}

// ---- placement and look ----

void PictureElement::SetPosition(float x, float y) {
    x_ = x;
    y_ = y;
    if (Sprite()) {
        modelLayer.SetPosition(id_, x, y, 0);
    } else {
        panelManager.MoveDigitLabel(id_, x, y);
    }
    // A plain move ends centred placement; PlaceCentred sets the flag again after calling this.
    centred_ = 0;
}

void PictureElement::SetOrigin(float x, float y) {
    originX_ = x;
    originY_ = y;
    if (Sprite()) {
        modelLayer.SetOrigin(id_, x, y);
    } else {
        panelManager.SetDigitLabelOrigin(id_, x, y, -1);
    }
    centred_ = 0;
}

// Puts the position at the picture's middle and moves the origin there too, so scaling and turning
// go about the middle. For x = 100 and width 40 the position is 120 and the origin 20, which
// leaves the left edge at 100.
void PictureElement::PlaceCentred(float x, float y) {
    SetPosition(x + width_ / 2, y + height_ / 2);
    SetOrigin(width_ / 2, height_ / 2);
    // Set last, since SetPosition and SetOrigin both clear the flag. The top-left is kept apart
    // because x_ and y_ now hold the middle.
    centred_ = 1;
    centredX_ = x;
    centredY_ = y;
}

// A sprite's top-left is position minus origin, so the offset is negated: pivot 50 and offset 8
// give origin -8 and a left edge at 58. Labels take the offset unchanged.
void PictureElement::PlaceAboutPivot(float px, float py, float ox, float oy) {
    SetPosition(px, py);
    if (IsLabel())
        SetOrigin(ox, oy);
    else
        SetOrigin(-ox, -oy);
}

// The step is only remembered here, for PulseAlpha. The managers receive the low 8 bits, so 256
// would show as 0; callers should keep alpha within 0 to 255.
void PictureElement::SetAlpha(std::int16_t alpha, std::int16_t step) {
    alpha_ = alpha;
    alphaStep_ = step;
    if (Sprite()) {
        modelLayer.SetAlpha(id_, alpha & 0xFF);
    } else {
        panelManager.SetDigitLabelAlpha(id_, alpha & 0xFF);
    }
}

void PictureElement::SetColor(int red, int green, int blue) {
    red_ = static_cast<std::uint8_t>(red);
    green_ = static_cast<std::uint8_t>(green);
    blue_ = static_cast<std::uint8_t>(blue);
    if (Sprite()) {
        modelLayer.SetColor(id_, red, green, blue);
    } else {
        panelManager.SetDigitLabelColorOp(id_, host::gpu::ColorOpModulate);
        panelManager.SetDigitLabelColor(id_, red, green, blue);
    }
}

// Resets the two axis scales as well, so an earlier SetScaleXY stretch is lost.
void PictureElement::SetScale(float s) {
    scale_ = scaleX_ = scaleY_ = s;
    if (Sprite()) {
        modelLayer.SetScale(id_, s, s, s);
    } else {
        panelManager.SetDigitLabelScale(id_, s, s);
    }
}

// Leaves scale_ untouched; a sprite still uses it as the third axis, and StepScale continues from
// it.
void PictureElement::SetScaleXY(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    if (Sprite()) {
        modelLayer.SetScale(id_, sx, sy, scale_);
    } else {
        panelManager.SetDigitLabelScale(id_, sx, sy);
    }
}

void PictureElement::SetRotation(float angle) {
    rotation_ = angle;
    if (Sprite()) {
        modelLayer.SetRotation(id_, angle, angle, angle);
    } else {
        panelManager.SetDigitLabelRotation(id_, angle);
    }
}

// Turns a sprite relative to its present angle. rotation_ keeps the last angle given to
// SetRotation.
void PictureElement::RotateBy(float angle) {
    if (Sprite()) modelLayer.RotateBy(id_, angle, angle, angle);
}

void PictureElement::ResetLook() {
    SetAlpha(255, 0);
    SetScale(1);
    SetColor(255, 255, 255);
}

void PictureElement::SetBlendMode(std::int16_t mode) {
    if (!Sprite()) return;
    modelLayer.SetColorOp(id_, host::gpu::ColorOpModulate);
    modelLayer.SetBlendMode(id_, mode);
}

void PictureElement::SetFilter(std::int16_t filter) {
    if (Sprite()) modelLayer.SetFilter(id_, filter);
}

void PictureElement::Show(std::int32_t show) {
    if (!Sprite()) {
        panelManager.ShowDigitLabel(id_, static_cast<std::int16_t>(show), -1);
    } else if (show) {
        modelLayer.Show(id_);
    } else {
        modelLayer.Hide(id_);
    }
}

void PictureElement::SetSlideSpeed(float sx, float sy) {
    slideSpeedX_ = sx;
    slideSpeedY_ = sy;
}

// Position minus origin gives the top-left for plain and centred elements alike. Scale and
// rotation do not enter into the test.
std::int32_t PictureElement::HitTest(std::int32_t px, std::int32_t py) const {
    return ContainsPoint(x_ - originX_, y_ - originY_, width_, height_, px, py);
}

std::int32_t PictureElement::ContainsPoint(float x, float y, float width, float height,
                                           std::int32_t px, std::int32_t py) const {
    return HitTestRect(x, y, width, height, px, py);
}

// ---- per-frame steps ----

std::int32_t PictureElement::StepAlpha(std::int16_t delta, std::int16_t limit) {
    // The sum is formed in an int and clamped before it is narrowed. With alpha 20, delta -30 and
    // limit 0 it becomes -10, is raised to 0 and returns -1. Landing exactly on the limit still
    // returns 0; the next step reports the end.
    int alpha = alpha_ + delta;
    std::int32_t result = 0;
    if (delta < 0) {
        if (alpha < 0) {
            alpha = 0;
            result = -1;
        } else if (alpha < limit) {
            alpha = limit;
            result = -1;
        }
    } else if (alpha > limit) {
        alpha = limit;
        result = -1;
    }
    // Stores delta as the alpha step too, replacing any step PulseAlpha was using.
    SetAlpha(static_cast<std::int16_t>(alpha), delta);
    return result;
}

// Works like StepAlpha on the uniform scale, with 0 as the floor when shrinking. A delta of 0
// takes the shrinking branch, so a scale below the limit is raised to it.
std::int32_t PictureElement::StepScale(float delta, float limit) {
    float s = scale_ + delta;
    std::int32_t result = 0;
    if (delta > 0) {
        if (s > limit) {
            s = limit;
            result = -1;
        }
    } else if (s < 0) {
        s = 0;
        result = -1;
    } else if (s < limit) {
        s = limit;
        result = -1;
    }
    SetScale(s);
    return result;
}

namespace {

// One axis of StepScaleX / StepScaleY.
std::int32_t StepAxis(float& value, float delta, float limit) {
    value += delta;
    if (delta < 0) {
        if (value < 0) {
            value = 0;
            return -1;
        }
        if (value < limit) {
            value = limit;
            return -1;
        }
    } else if (delta > 0 && value > limit) {
        value = limit;
        return -1;
    }
    return 0;
}

// One axis of SlideX / SlideY: the speed falls by the deceleration (-1 once it is spent) and
// the point lies that far on from the base, never past the target.
std::int32_t SlideAxis(float& speed, float deceleration, float base, float target,
                       std::int32_t direction, float& point) {
    std::int32_t result = 0;
    speed -= deceleration;
    if (speed <= 0) {
        speed = 0;
        result = -1;
    }
    point = base + speed;
    // With base 100, speed 12, deceleration 2, target 105 and a nonzero direction, the speed drops
    // to 10 and the point 110 is held at 105. The result is still 0, because it reports spent
    // speed and not arrival.
    if (direction != 0 ? point > target : point < target) point = target;
    return result;
}

}  // namespace

std::int32_t PictureElement::StepScaleX(float delta, float limit) {
    float sx = scaleX_;
    std::int32_t result = StepAxis(sx, delta, limit);
    SetScaleXY(sx, scaleY_);
    return result;
}

std::int32_t PictureElement::StepScaleY(float delta, float limit) {
    float sy = scaleY_;
    std::int32_t result = StepAxis(sy, delta, limit);
    SetScaleXY(scaleX_, sy);
    return result;
}

// Swings alpha between the two bounds without end, hence the constant 0. The step is subtracted,
// so a positive one fades out: alpha 10 and step 10 reach a minimum of 0, the step turns to -10,
// and the next call gives 10.
std::int32_t PictureElement::PulseAlpha(float minimum, float maximum) {
    int alpha = alpha_ - alphaStep_;
    std::int16_t step = alphaStep_;
    if (alpha <= minimum) {
        alpha = static_cast<int>(minimum);
        step = static_cast<std::int16_t>(-step);
    }
    if (alpha >= maximum) {
        alpha = static_cast<int>(maximum);
        step = static_cast<std::int16_t>(-step);
    }
    SetAlpha(static_cast<std::int16_t>(alpha), step);
    return 0;
}

// The first axis to arrive ends the step, with x tested before y. StepCentredPosition instead
// waits for both. Moving through SetPosition also ends centred placement.
std::int32_t PictureElement::StepPosition(float dx, float dy, float targetX, float targetY) {
    float x = x_ + dx, y = y_ + dy;
    std::int32_t result = 0;
    if ((dx > 0 && x >= targetX) || (dx < 0 && x <= targetX)) {
        x = targetX;
        result = -1;
    } else if ((dy > 0 && y >= targetY) || (dy < 0 && y <= targetY)) {
        y = targetY;
        result = -1;
    }
    SetPosition(x, y);
    return result;
}

std::int32_t PictureElement::StepCentredPosition(float dx, float dy, float targetX, float targetY) {
    float x = centredX_ + dx, y = centredY_ + dy;
    // An axis with no movement counts as arrived, so a purely horizontal move can finish.
    bool allThere = true;
    if (dx != 0) {
        if ((dx > 0 && x >= targetX) || (dx < 0 && x <= targetX)) {
            x = targetX;
        } else {
            allThere = false;
        }
    }
    if (dy != 0) {
        if ((dy > 0 && y >= targetY) || (dy < 0 && y <= targetY)) {
            y = targetY;
        } else {
            allThere = false;
        }
    }
    PlaceCentred(x, y);
    return allThere ? -1 : 0;
}

// Keeps the element's present way of placement, so a slide does not turn a centred picture into a
// plain one.
void PictureElement::PlaceAt(float x, float y) {
    if (centred_) {
        PlaceCentred(x, y);
    } else {
        SetPosition(x, y);
    }
}

std::int32_t PictureElement::SlideX(float deceleration, float target, std::int32_t direction) {
    // A centred element slides by its top-left, since x_ and y_ hold its middle and PlaceCentred
    // would add half the size again.
    const float baseX = centred_ ? centredX_ : x_, baseY = centred_ ? centredY_ : y_;
    float x = baseX;
    const std::int32_t result = SlideAxis(slideSpeedX_, deceleration, baseX, target, direction, x);
    PlaceAt(x, baseY);
    return result;
}

std::int32_t PictureElement::SlideY(float deceleration, float target, std::int32_t direction) {
    const float baseX = centred_ ? centredX_ : x_, baseY = centred_ ? centredY_ : y_;
    float y = baseY;
    const std::int32_t result = SlideAxis(slideSpeedY_, deceleration, baseY, target, direction, y);
    PlaceAt(baseX, y);
    return result;
}

// Moves both edges together, so a window from 0 to 64 with dx 8 becomes 8 to 72 and the size
// passed on is still 64.
std::int32_t PictureElement::ScrollSource(float dx, float dy, float limitX, float limitY) {
    // The rectangle read as a window: left, top, right, bottom.
    float& left = textureX_;
    float& top = textureY_;
    float& right = width_;
    float& bottom = height_;
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    std::int32_t result = 0;
    // The vertical limit is tested first, and one call clamps a single axis. The far edge is
    // rebuilt from the built size.
    if ((dy < 0 && top < limitY) || (dy > 0 && top > limitY)) {
        top = limitY;
        bottom = limitY + builtHeight_;
        result = -1;
    } else if ((dx < 0 && left < limitX) || (dx > 0 && left > limitX)) {
        left = limitX;
        right = limitX + builtWidth_;
        result = -1;
    }
    if (Sprite())
        meshManager.SetQuadUv(vertexBuffer_, FloatPoint{left, top},
                              FloatPoint{right - left, bottom - top},
                              FloatPoint{textureWidth_, textureHeight_});
    return result;
}
