// Building, texturing and placing UI elements.
#include "ui/UiElement.h"

#include <cmath>

#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "host/gpu/GpuTypes.h"
#include "ui/PanelManager.h"

namespace {

// The id field means a DigitLabel for one kind and a display node for the other, so a function
// that accepts both must branch here before it passes id to a manager.
bool IsLabel(const UiElement* e) {
    return e->labelKind == 1;
}

// The system texture's size, or the video texture's when it has no source.
void TakeTextureSize(UiElement* e) {
    // Slot 0 counts as a texture; only a negative systemTexture falls back to the video texture.
    std::int16_t sized = e->systemTexture >= 0 ? e->systemTexture : e->vramTexture;
    e->textureWidth = pictureCache.Width(sized);
    e->textureHeight = pictureCache.Height(sized);
}

// The restore source has to be looked up before TakeTextureSize runs, because the size is read
// from it when there is one. Clearing labelKind makes the element a sprite whatever it was before.
void TakeVramTexture(UiElement* e, std::int16_t texture) {
    e->vramTexture = texture;
    e->systemTexture = pictureCache.GetRestoreSource(texture);
    TakeTextureSize(e);
    e->labelKind = 0;
}

FloatPoint TextureSize(const UiElement* e) {
    return FloatPoint{static_cast<float>(e->textureWidth), static_cast<float>(e->textureHeight)};
}

}  // namespace

void CreateElement(UiElement* e, std::int16_t textureOrPicture, float textureX, float textureY,
                   float width, float height, std::int32_t isTexture) {
    // The assignment that follows only overwrites the element: a node, buffer or label that e
    // still held is not released by it, so a caller that reuses e deals with those first.
    if (!e) return;
    *e = UiElement{};
    if (isTexture) {
        TakeVramTexture(e, textureOrPicture);
    } else {
        // The sprite made from the picture only lends its texture; the element builds its own
        // node, so this one leaves the tree at once.
        std::int16_t node = modelLayer.NewSpriteFromPicture(textureOrPicture);
        // Texture and buffer ids are read while the node still exists. The buffer goes back only
        // after the node that drew with it is freed; the texture id is kept for the element.
        std::int16_t texture = modelLayer.GetTexture(node);
        std::int16_t vb = modelLayer.GetVertexBuffer(node);
        modelLayer.Detach(node);
        modelLayer.FreeNode(node);
        meshManager.Release(vb);
        e->picture = textureOrPicture;
        TakeVramTexture(e, texture);
    }
    // Both branches have filled in the texture size by now, which the quad's texture coordinates
    // are computed from.
    BuildElementQuad(e, textureX, textureY, width, height);
}

void CreateElementFromPairs(UiElement* e, std::int16_t textureOrPicture, const FloatPoint& point,
                            const FloatPoint& size, std::int32_t isTexture) {
    CreateElement(e, textureOrPicture, point.x, point.y, size.x, size.y, isTexture);
}

// With isTexture set, only the element's fields change and an existing display node is not told; a
// later BuildElementQuad picks up the new vramTexture.
void SetElementTexture(UiElement* e, std::int16_t textureOrPicture, std::int32_t isTexture) {
    if (!e) return;
    if (isTexture) {
        TakeVramTexture(e, textureOrPicture);
        return;
    }
    // Unlike in CreateElement, the sprite is not thrown away: its node and vertex buffer become
    // the element's own. The width, height and whole size fields are left as they were.
    std::int16_t node = modelLayer.NewSpriteFromPicture(textureOrPicture);
    e->picture = textureOrPicture;
    TakeVramTexture(e, modelLayer.GetTexture(node));
    e->id = node;
    e->vertexBuffer = modelLayer.GetVertexBuffer(node);
}

// Fills the system texture side only: vramTexture is untouched and no node is made. An element
// loaded this way can serve as the source of CopyElementPicture with flag 0.
void LoadElementPicture(UiElement* e, std::int16_t picture) {
    if (!e) return;
    e->picture = picture;
    e->systemTexture = pictureCache.LoadPicture(picture, -1);
    e->textureWidth = pictureCache.Width(e->systemTexture);
    e->textureHeight = pictureCache.Height(e->systemTexture);
    e->labelKind = 0;
}

// Here the picture goes to a video texture, and systemTexture becomes that texture's restore
// source. Drawing it still needs a quad.
void LoadElementPictureVram(UiElement* e, std::int16_t picture) {
    if (!e) return;
    e->picture = picture;
    TakeVramTexture(e, pictureCache.LoadPictureToVram(picture));
}

// Fractions are cut off, so 100.7 by 50.2 gives a texture of 100 by 50. No quad is built, so
// BuildElementQuad has to follow before the element can be shown.
void CreateElementBlankTexture(UiElement* e, float width, float height) {
    if (!e) return;
    TakeVramTexture(e, pictureCache.CreateBlankVram(static_cast<std::int32_t>(width),
                                                    static_cast<std::int32_t>(height), -1));
}

// Needs vramTexture and the texture size set beforehand. Each call makes a new buffer and a new
// node and stores their ids over the previous ones.
void BuildElementQuad(UiElement* e, float textureX, float textureY, float width, float height) {
    if (!e) return;
    e->textureX = textureX;
    e->textureY = textureY;
    e->width = width;
    e->height = height;
    e->wholeWidth = static_cast<std::int16_t>(width);
    e->wholeHeight = static_cast<std::int16_t>(height);
    // The corners are inclusive pixel positions, so a width of 64 spans 0 to 63, while the texture
    // rectangle below keeps the full 64.
    FloatRect rect{0, 0, width - 1, height - 1};
    FloatPoint point{textureX, textureY}, size{width, height};
    e->vertexBuffer =
        meshManager.NewTexturedQuadsFromRects(&rect, &point, &size, TextureSize(e), 1, -1);
    e->id = modelLayer.NewQuad(IndexBufferPool::QuadId, e->vertexBuffer, e->vramTexture);
    modelLayer.SetAutoQuad(e->id, 1);
    modelLayer.SetSize(e->id, width, height);
    modelLayer.SetColorOp(e->id, host::gpu::ColorOpModulate);
    modelLayer.SetBlendMode(e->id, host::gpu::BlendAlpha);
}

void BuildElementQuadFromPairs(UiElement* e, const FloatPoint& point, const FloatPoint& size) {
    BuildElementQuad(e, point.x, point.y, size.x, size.y);
}

// A bar is a 1 by 1 quad stretched by SetSize, with no texture, which is why its colour op is the
// diffuse one. It starts hidden and needs ShowElement. The struct is not cleared first, so fields
// not set here keep their values.
void CreateColorElement(UiElement* e, std::int16_t width, std::int16_t height, int red, int green,
                        int blue, int alpha) {
    if (!e) return;
    e->vertexBuffer = meshManager.NewRectQuad(0, 0, 1, 1);
    e->id = modelLayer.NewQuad(IndexBufferPool::QuadId, e->vertexBuffer, -1);
    e->labelKind = 0;
    modelLayer.SetAutoQuad(e->id, 1);
    modelLayer.SetSize(e->id, width, height);
    modelLayer.SetColor(e->id, red, green, blue);
    modelLayer.SetAlpha(e->id, alpha);
    modelLayer.SetBlendMode(e->id, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(e->id, host::gpu::ColorOpDiffuse);
    modelLayer.Hide(e->id);
    e->alpha = static_cast<std::int16_t>(alpha);
    // There is no texture, so the bar's own size stands in for the texture size; the whole size is
    // what PlaceElementCentred halves.
    e->textureWidth = e->wholeWidth = width;
    e->textureHeight = e->wholeHeight = height;
}

namespace {

void SetUpLabelElement(UiElement* e, std::int16_t label, float x, float y, float originX,
                       float originY) {
    // Kind and id come first because MoveElement below branches on the kind; with the sprite kind
    // it would move a display node that happens to have the label's number.
    e->labelKind = 1;
    e->id = label;
    panelManager.ShowDigitLabel(label, 1, 0);
    e->visible = 1;
    MoveElement(e, x, y);
    e->originX = originX;
    e->originY = originY;
    panelManager.SetDigitLabelOrigin(label, originX, originY, 1);
    panelManager.SetDigitLabelColorOp(label, host::gpu::ColorOpModulate);
}

}  // namespace

void CreateNumberElement(UiElement* e, std::int32_t number, float x, float y, float originX,
                         float originY) {
    if (!e) return;
    SetUpLabelElement(e, panelManager.CreateNumberLabel(number, -1), x, y, originX, originY);
}

void CreateDigitTextElement(UiElement* e, const char* text, float x, float y, float originX,
                            float originY) {
    if (!e) return;
    SetUpLabelElement(e, panelManager.CreateDigitLabel(text, -1), x, y, originX, originY);
}

// Only a label uses the number. A sprite ignores it and takes over the texture of other, so the
// caller passes an element that already shows the wanted picture. The texture is shared, not
// copied, and a null other leaves the sprite unchanged.
void SetElementNumber(UiElement* e, const UiElement* other, std::int32_t number) {
    if (!e) return;
    if (IsLabel(e)) {
        panelManager.SetDigitNumber(e->id, number);
    } else if (other) {
        e->vramTexture = other->vramTexture;
        modelLayer.SetTexture(e->id, other->vramTexture);
    }
}

// Splits as SetElementNumber does: the text reaches a label only, and a sprite shows the texture
// of other instead.
void SetElementText(UiElement* e, const UiElement* other, const char* text) {
    if (!e) return;
    if (IsLabel(e)) {
        panelManager.SetDigitText(e->id, text);
    } else if (other) {
        e->vramTexture = other->vramTexture;
        modelLayer.SetTexture(e->id, other->vramTexture);
    }
}

// Keeps e's own video texture and copies into it, where SetElementNumber would share the source's.
// A nonzero flag copies from the source's video texture and also hands over its restore source;
// zero copies from the system texture and leaves the cache's restore source alone. The stored
// texture size is not refreshed.
void CopyElementPicture(UiElement* e, const UiElement* source, std::int32_t flag) {
    if (!e || !source) return;
    if (flag) {
        pictureCache.CopyTexture(e->vramTexture, source->vramTexture);
        pictureCache.SetRestoreSource(e->vramTexture, source->systemTexture);
    } else {
        pictureCache.CopyTexture(e->vramTexture, source->systemTexture);
    }
    e->systemTexture = source->systemTexture;
}

void LoadElementTexture(UiElement* e, std::int16_t texture, std::int16_t restoreSource) {
    if (!e) return;
    pictureCache.CopyTexture(e->vramTexture, texture);
    // Without a separate restore source (-1), the copied texture itself is noted as systemTexture,
    // but the cache is not told to restore from it.
    if (restoreSource != -1) {
        pictureCache.SetRestoreSource(e->vramTexture, restoreSource);
        e->systemTexture = restoreSource;
    } else {
        e->systemTexture = texture;
    }
}

// Nonzero picks the video texture, zero the system one. The element keeps the released id, so it
// must not be released or drawn through again until a new texture is set.
void ReleaseElementTexture(UiElement* e, std::int32_t which) {
    if (!e) return;
    pictureCache.Release(which != 0 ? e->vramTexture : e->systemTexture);
}

// Exactly one id is given and the other must be -1: (5, -1) resizes texture 5 and its restore
// source, while (5, 7) changes nothing. Elements that already took their size from the texture
// keep the old one.
void SetTextureSize(std::int16_t vramTexture, std::int16_t systemTexture, float width,
                    float height) {
    const auto w = static_cast<std::int16_t>(width), h = static_cast<std::int16_t>(height);
    if (vramTexture >= 0 && systemTexture == -1) {
        pictureCache.SetWidth(vramTexture, w);
        pictureCache.SetHeight(vramTexture, h);
        // The source is resized too because TakeTextureSize prefers its size over the video
        // texture's.
        std::int16_t source = pictureCache.GetRestoreSource(vramTexture);
        if (source >= 0) {
            pictureCache.SetWidth(source, w);
            pictureCache.SetHeight(source, h);
        }
    } else if (vramTexture == -1 && systemTexture >= 0) {
        pictureCache.SetWidth(systemTexture, w);
        pictureCache.SetHeight(systemTexture, h);
    }
}

// ---- texture rectangles ----

void SetElementSourceRect(UiElement* e, const FloatPoint& point, const FloatPoint& size) {
    if (!e || IsLabel(e)) return;
    // Point and size are in texture pixels. Only the texture coordinates change; the node keeps
    // its drawn size, although width and height now hold the rectangle's.
    meshManager.SetQuadUv(e->vertexBuffer, point, size, TextureSize(e));
    e->textureX = point.x;
    e->textureY = point.y;
    e->width = size.x;
    e->height = size.y;
}

// Moves the window over the texture and keeps its size. SetElementSize writes the same width and
// height, so after a resize the window has the new size.
void SetElementSourceOffset(UiElement* e, const FloatPoint& point) {
    if (!e) return;
    SetElementSourceRect(e, point, FloatPoint{e->width, e->height});
}

// Takes the texture size from the caller, for a rectangle measured on a texture other than the
// element's own.
void SetElementFrame(UiElement* e, const FloatPoint& point, const FloatPoint& size,
                     const FloatPoint& textureSize) {
    if (!e || IsLabel(e)) return;
    meshManager.SetQuadUv(e->vertexBuffer, point, size, textureSize);
    e->textureX = point.x;
    e->textureY = point.y;
    e->width = size.x;
    e->height = size.y;
}

// Dividing by the source's texture size gives e the same texture coordinates as the source, even
// if the recorded sizes differ. The texture itself is not taken over.
void CopyElementFrame(UiElement* e, const UiElement* source) {
    if (!e || !source) return;
    SetElementFrame(e, FloatPoint{source->textureX, source->textureY},
                    FloatPoint{source->width, source->height}, TextureSize(source));
}

// Takes edges rather than a size: left 32 and right 96 show 64 pixels. Width and height are not
// updated, so a later SetElementSourceOffset goes back to the earlier window size.
void SetElementUvRect(UiElement* e, float left, float top, float right, float bottom) {
    if (!e || IsLabel(e)) return;
    meshManager.SetQuadUv(e->vertexBuffer, FloatPoint{left, top},
                          FloatPoint{right - left, bottom - top}, TextureSize(e));
    e->textureX = left;
    e->textureY = top;
}

// ---- placement and look ----

void MoveElement(UiElement* e, float x, float y) {
    if (!e) return;
    e->x = x;
    e->y = y;
    if (IsLabel(e)) {
        panelManager.MoveDigitLabel(e->id, x, y);
    } else {
        modelLayer.SetPosition(e->id, x, y, 0);
    }
}

void SetElementOrigin(UiElement* e, float x, float y) {
    if (!e) return;
    e->originX = x;
    e->originY = y;
    if (IsLabel(e)) {
        panelManager.SetDigitLabelOrigin(e->id, x, y, -1);
    } else {
        modelLayer.SetOrigin(e->id, x, y);
    }
}

// x and y give the top left corner, not the centre. A 100 by 41 element at (10, 20) has halves 50
// and 20, so it moves to (60, 40) with origin (50, 20) and then turns and scales about its middle.
void PlaceElementCentred(UiElement* e, float x, float y) {
    if (!e) return;
    const int halfW = e->wholeWidth / 2, halfH = e->wholeHeight / 2;
    MoveElement(e, x + halfW, y + halfH);
    SetElementOrigin(e, static_cast<float>(halfW), static_cast<float>(halfH));
}

// Only stores the speed; nothing moves in this call.
void SetElementVelocity(UiElement* e, float vx, float vy) {
    if (!e) return;
    e->velocityX = vx;
    e->velocityY = vy;
}

// The whole size stays as built, so PlaceElementCentred still uses the original halves after a
// resize. For a label only the fields change.
void SetElementSize(UiElement* e, float width, float height) {
    if (!e) return;
    e->width = width;
    e->height = height;
    if (!IsLabel(e)) modelLayer.SetSize(e->id, width, height);
}

void ShowElement(UiElement* e, std::int32_t show) {
    if (!e) return;
    if (IsLabel(e)) {
        panelManager.ShowDigitLabel(e->id, static_cast<std::int16_t>(show), -1);
    } else if (show) {
        modelLayer.Show(e->id);
    } else {
        modelLayer.Hide(e->id);
    }
    e->visible = show;
}

void SetElementVisible(UiElement* e, std::int32_t show) {
    ShowElement(e, show);
}

void ScaleElement(UiElement* e, float s) {
    if (!e) return;
    e->scale = s;
    if (IsLabel(e)) {
        panelManager.SetDigitLabelScale(e->id, s, s);
    } else {
        modelLayer.SetScale(e->id, s, s, s);
    }
}

void RotateElement(UiElement* e, float angle) {
    if (!e) return;
    e->rotation = angle;
    if (IsLabel(e)) {
        panelManager.SetDigitLabelRotation(e->id, angle);
    } else {
        modelLayer.SetRotation(e->id, angle, angle, angle);
    }
}

// The field keeps the full value while the display gets its low byte: 256 is drawn as 0 and -1 as
// 255. The step is only stored.
void SetElementAlpha(UiElement* e, std::int16_t alpha, std::int16_t step) {
    if (!e) return;
    e->alpha = alpha;
    e->alphaStep = step;
    if (IsLabel(e)) {
        panelManager.SetDigitLabelAlpha(e->id, alpha & 0xFF);
    } else {
        modelLayer.SetAlpha(e->id, alpha & 0xFF);
    }
}

// The colour is not recorded in the element, so it cannot be read back from there.
void SetElementColor(UiElement* e, int red, int green, int blue) {
    if (!e) return;
    if (IsLabel(e)) {
        panelManager.SetDigitLabelColorOp(e->id, host::gpu::ColorOpModulate);
        panelManager.SetDigitLabelColor(e->id, red, green, blue);
    } else {
        modelLayer.SetColor(e->id, red, green, blue);
    }
}

void SetElementOpaque(UiElement* e, std::int32_t flag) {
    if (!e || IsLabel(e)) return;
    // One code serves both colour op and blend mode. SetElementBlendOpaque sets the blend mode
    // alone, which leaves a coloured bar its diffuse colour op.
    const std::int16_t code = flag ? 1 : 3;
    modelLayer.SetColorOp(e->id, code);
    modelLayer.SetBlendMode(e->id, code);
}

void SetElementBlendOpaque(UiElement* e, std::int32_t flag) {
    if (!e || IsLabel(e)) return;
    modelLayer.SetBlendMode(e->id, flag ? 1 : 3);
}

void SetElementFilter(UiElement* e, std::int16_t filter) {
    if (!e || IsLabel(e)) return;
    modelLayer.SetFilter(e->id, filter);
}

void SetElementScaleStep(UiElement* e, float step) {
    if (e) e->scaleStep = step;
}

// Clears only the two done marks; velocity and scale step stay.
void ResetElementFlags(UiElement* e) {
    if (!e) return;
    e->motionDone = 0;
    e->scaleDone = 0;
}

void RaiseElement(UiElement* e) {
    if (!e) return;
    if (IsLabel(e)) {
        panelManager.RaiseDigitLabel(e->id);
    } else {
        modelLayer.MoveTo2DRoot(e->id);
    }
}

std::int32_t HitTestRect(float x, float y, float width, float height, std::int32_t px,
                         std::int32_t py) {
    // Only the size loses its fraction, and both edges count as hits: x 10 with width 20.9 gives
    // right 30, so px 7 to 30 hit while 6 and 31 miss.
    const float right = x + std::trunc(width), bottom = y + std::trunc(height);
    return x - 3 <= px && px <= right && y - 3 <= py && py <= bottom ? 1 : 0;
}
