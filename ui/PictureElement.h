#pragma once
#include <cstdint>

#include "engine/render/Geometry.h"

// One picture (a quad showing a rectangle of a texture) or one number (a DigitLabel) that a
// screen keeps in its data, with its look remembered and per-frame steps for fades, zooms,
// moves, decelerating slides and scrolling of the shown rectangle. Steps return -1 when they
// stop at their limit, else 0.
class PictureElement {
  public:
    // ---- setting up and textures ----
    void Init();
    void SetTexture(std::int16_t vramTexture);
    void CreateBlankTexture(float width, float height);
    void CopyTexture(std::int16_t texture);
    void ReleaseTexture(std::int32_t which);
    void Build(float textureX, float textureY, float width, float height);
    void BuildFromPairs(const FloatPoint& point, const FloatPoint& size);
    void SetSourceOffset(const FloatPoint& point);
    void CreateNumber(std::int32_t number);
    void SetNumber(std::int32_t number);

    // ---- placement and look ----
    void SetPosition(float x, float y);
    void SetOrigin(float x, float y);
    void PlaceCentred(float x, float y);
    // Puts the element about a pivot: a sprite's top-left, or the point where a label's text
    // ends, at pivot + offset; scaling and turning then go about the pivot.
    void PlaceAboutPivot(float px, float py, float ox, float oy);
    void SetAlpha(std::int16_t alpha, std::int16_t step);
    void SetColor(int red, int green, int blue);
    void SetScale(float s);
    void SetScaleXY(float sx, float sy);
    void SetRotation(float angle);
    void RotateBy(float angle);
    void ResetLook();
    void SetBlendMode(std::int16_t mode);
    void SetFilter(std::int16_t filter);
    void Show(std::int32_t show);
    void SetSlideSpeed(float sx, float sy);
    float GetX() const { return x_; }
    float GetY() const { return y_; }
    float GetOriginX() const { return originX_; }
    float GetOriginY() const { return originY_; }
    std::int32_t HitTest(std::int32_t px, std::int32_t py) const;
    std::int32_t ContainsPoint(float x, float y, float width, float height, std::int32_t px,
                               std::int32_t py) const;

    // ---- per-frame steps ----
    std::int32_t StepAlpha(std::int16_t delta, std::int16_t limit);
    std::int32_t StepScale(float delta, float limit);
    std::int32_t StepScaleX(float delta, float limit);
    std::int32_t StepScaleY(float delta, float limit);
    std::int32_t PulseAlpha(float minimum, float maximum);
    std::int32_t StepPosition(float dx, float dy, float targetX, float targetY);
    std::int32_t StepCentredPosition(float dx, float dy, float targetX, float targetY);
    std::int32_t SlideX(float deceleration, float target, std::int32_t direction);
    std::int32_t SlideY(float deceleration, float target, std::int32_t direction);
    std::int32_t ScrollSource(float dx, float dy, float limitX, float limitY);

    // Read access for owners and tests.
    std::int16_t Id() const { return id_; }
    std::int16_t VramTexture() const { return vramTexture_; }
    std::int16_t SystemTexture() const { return systemTexture_; }
    std::int16_t Alpha() const { return alpha_; }
    float Scale() const { return scale_; }
    float ScaleX() const { return scaleX_; }
    float ScaleY() const { return scaleY_; }
    std::int32_t IsLabel() const { return labelKind_; }
    std::int32_t IsCentred() const { return centred_; }
    // The shown rectangle: left, top, and width, height (right, bottom while scrolling).
    float TextureX() const { return textureX_; }
    float TextureY() const { return textureY_; }
    float Width() const { return width_; }
    float Height() const { return height_; }

  private:
    bool Sprite() const { return labelKind_ == 0; }
    void PlaceAt(float x, float y);

    std::uint8_t red_ = 255, green_ = 255, blue_ = 255;
    std::int16_t id_ = -1;
    std::int16_t picture_ = -1;
    std::int16_t vramTexture_ = -1;
    std::int16_t systemTexture_ = -1;
    std::int16_t alpha_ = 255;
    std::int16_t alphaStep_ = 0;
    std::int16_t vertexBuffer_ = -1;
    std::int32_t labelKind_ = 0;
    std::int32_t centred_ = 0;
    float x_ = 0, y_ = 0;
    float originX_ = 0, originY_ = 0;
    float scale_ = 1;
    float rotation_ = 0;
    float textureX_ = 0, textureY_ = 0;
    float width_ = 0, height_ = 0;
    float textureWidth_ = 0, textureHeight_ = 0;
    float builtTextureX_ = 0, builtTextureY_ = 0;
    float builtWidth_ = 0, builtHeight_ = 0;
    float builtTextureWidth_ = 0, builtTextureHeight_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    float centredX_ = 0, centredY_ = 0;
    float slideSpeedX_ = 0, slideSpeedY_ = 0;
};
