#pragma once
#include <cstdint>

#include "engine/render/Geometry.h"

// A picture, coloured bar or number that a screen keeps in its own data: a sprite (one display
// node with its own quad) or a DigitLabel of the panel manager, driven by the free functions
// below. A new element is all zero.
struct UiElement {
    std::int32_t motionDone = 0;
    std::int32_t scaleDone = 0;
    std::int32_t visible = 0;
    std::int32_t labelKind = 0;  // 0 sprite, 1 DigitLabel
    std::int16_t id = 0;         // display node, or DigitLabel id
    std::int16_t systemTexture = 0;
    std::int16_t vramTexture = 0;
    std::int16_t picture = 0;
    std::int16_t vertexBuffer = 0;
    std::int16_t textureWidth = 0, textureHeight = 0;
    std::int16_t alpha = 0;
    std::int16_t alphaStep = 0;
    std::int16_t wholeWidth = 0, wholeHeight = 0;
    float x = 0, y = 0;
    float originX = 0, originY = 0;
    float velocityX = 0, velocityY = 0;
    float scale = 0;
    float scaleStep = 0;
    float rotation = 0;
    // The rectangle of the texture that the quad shows (also a UV window's left, top, right,
    // bottom), and the sprite's size.
    float textureX = 0, textureY = 0;
    float width = 0, height = 0;
};

// ---- building and textures ----
void CreateElement(UiElement* e, std::int16_t textureOrPicture, float textureX, float textureY,
                   float width, float height, std::int32_t isTexture);
void CreateElementFromPairs(UiElement* e, std::int16_t textureOrPicture, const FloatPoint& point,
                            const FloatPoint& size, std::int32_t isTexture);
void SetElementTexture(UiElement* e, std::int16_t textureOrPicture, std::int32_t isTexture);
void LoadElementPicture(UiElement* e, std::int16_t picture);
void LoadElementPictureVram(UiElement* e, std::int16_t picture);
void CreateElementBlankTexture(UiElement* e, float width, float height);
void BuildElementQuad(UiElement* e, float textureX, float textureY, float width, float height);
void BuildElementQuadFromPairs(UiElement* e, const FloatPoint& point, const FloatPoint& size);
void CreateColorElement(UiElement* e, std::int16_t width, std::int16_t height, int red, int green,
                        int blue, int alpha);
void CreateNumberElement(UiElement* e, std::int32_t number, float x, float y, float originX,
                         float originY);
void CreateDigitTextElement(UiElement* e, const char* text, float x, float y, float originX,
                            float originY);
void SetElementNumber(UiElement* e, const UiElement* other, std::int32_t number);
void SetElementText(UiElement* e, const UiElement* other, const char* text);
void CopyElementPicture(UiElement* e, const UiElement* source, std::int32_t flag);
void LoadElementTexture(UiElement* e, std::int16_t texture, std::int16_t restoreSource);
void ReleaseElementTexture(UiElement* e, std::int32_t which);
void SetTextureSize(std::int16_t vramTexture, std::int16_t systemTexture, float width,
                    float height);

// ---- texture rectangles (sprites) ----
void SetElementSourceRect(UiElement* e, const FloatPoint& point, const FloatPoint& size);
void SetElementSourceOffset(UiElement* e, const FloatPoint& point);
void SetElementFrame(UiElement* e, const FloatPoint& point, const FloatPoint& size,
                     const FloatPoint& textureSize);
void CopyElementFrame(UiElement* e, const UiElement* source);
void SetElementUvRect(UiElement* e, float left, float top, float right, float bottom);

// ---- placement and look ----
void MoveElement(UiElement* e, float x, float y);
void SetElementOrigin(UiElement* e, float x, float y);
void PlaceElementCentred(UiElement* e, float x, float y);
void SetElementVelocity(UiElement* e, float vx, float vy);
void SetElementSize(UiElement* e, float width, float height);
void ShowElement(UiElement* e, std::int32_t show);
void SetElementVisible(UiElement* e, std::int32_t show);
void ScaleElement(UiElement* e, float s);
void RotateElement(UiElement* e, float angle);
void SetElementAlpha(UiElement* e, std::int16_t alpha, std::int16_t step);
void SetElementColor(UiElement* e, int red, int green, int blue);
void SetElementOpaque(UiElement* e, std::int32_t flag);
void SetElementBlendOpaque(UiElement* e, std::int32_t flag);
void SetElementFilter(UiElement* e, std::int16_t filter);
void SetElementScaleStep(UiElement* e, float step);
void ResetElementFlags(UiElement* e);
void RaiseElement(UiElement* e);
// 1 when x - 3 <= px <= x + width and y - 3 <= py <= y + height: three pixels of slack on the
// left and top only.
std::int32_t HitTestRect(float x, float y, float width, float height, std::int32_t px,
                         std::int32_t py);

// ---- ramps, once per frame: -1 when the limit is reached, else 0 ----
void StepElementVelocity(UiElement* e, std::int32_t forward);
std::int16_t SlideElement(UiElement* e, std::int32_t forward, std::int16_t limitX,
                          std::int16_t limitY, float dx, float dy, std::int32_t axis);
std::int16_t StepElementWidth(UiElement* e, float step, std::int32_t axis, std::int16_t widthLimit,
                              std::int16_t heightLimit, std::int32_t grow);
std::int16_t AccelerateElement(UiElement* e, float ax, float ay, float targetX, float targetY,
                               std::int32_t type, std::int32_t forward);
std::int16_t StepElementMotion(UiElement* e, float ax, float ay, std::int32_t type,
                               std::int32_t forward);
std::int16_t FadeElement(UiElement* e, std::int32_t in, std::int16_t maximum);
std::int16_t RampElementAlpha(UiElement* e, std::int16_t delta, std::int16_t target);
void PulseElementAlpha(UiElement* e, std::int16_t maximum);
std::int16_t RampElementScale(UiElement* e, float step, std::int32_t grow, float target);
void PulseElementScaleX(UiElement* e);
std::int16_t ScrollElementUv(UiElement* e, float step, std::int32_t forward, float limit,
                             float limitY, std::int32_t type);
