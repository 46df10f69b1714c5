// Panel images, ornaments and the picture slots they show.
#include <cmath>
#include <cstring>

#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "host/gpu/GpuTypes.h"
#include "ui/PanelManager.h"

namespace {
// CopyImage copies this many bytes between two quads, 4 * 28 = 112. It must match the vertex
// layout that the mesh manager gives these quads, or the copy would cut vertices short or run past
// them.
constexpr int QuadVertexBytes = 4 * 28;  // four screen vertices
}

// ---- picture slots ----

std::int16_t PanelManager::AddPictureSlot(std::int16_t texture, std::int16_t kind) {
    // Takes the lowest free slot. When all are taken the result is SlotCount, not -1, so callers
    // must compare against SlotCount; SlotTexture and SlotSystemTexture treat that value as out of
    // range and answer -1.
    for (int s = 0; s < SlotCount; ++s) {
        PictureSlot& slot = slots_[s];
        if (slot.inUse) continue;
        slot.texture = texture;
        slot.kind = kind;
        slot.inUse = 1;
        GiveVramCopy(static_cast<std::int16_t>(s));
        return static_cast<std::int16_t>(s);
    }
    return SlotCount;
}

// Pairs a slot with a square video-memory texture that holds a copy of its picture. Entries are
// tried in order: one in use is skipped, one without a texture gets a new one, and a free one is
// reused only if its side matches. For a source 256 wide, a free 128 entry is passed over and the
// next empty entry gets a 256 by 256 texture. If nothing fits or creation fails, the slot stays in
// use without a new copy.
void PanelManager::GiveVramCopy(std::int16_t s) {
    // A slot owns at most one copy. A second call for the same slot leaves early and does not
    // refresh the pixels.
    for (const VramCopy& copy : vramCopies_)
        if (copy.inUse && copy.owner == s) return;
    PictureSlot& slot = slots_[s];
    // Only the width is read, and it serves as both sides of the copy.
    const std::int16_t side = pictureCache.Width(slot.texture);
    if (side <= 0) return;  // no source to copy
    for (int i = 0; i < SlotCount; ++i) {
        VramCopy& copy = vramCopies_[i];
        if (copy.inUse) continue;
        if (copy.texture < 0) {
            copy.texture = pictureCache.CreateTextureDefault(side, side, host::gpu::PoolVideo);
            if (copy.texture < 0) return;
        } else if (pictureCache.Width(copy.texture) != side) {
            continue;
        }
        // The link runs both ways: owner names the slot and vramCopy names the entry. Both ends
        // must change together, since the search above reads one and SlotTexture reads the other.
        copy.owner = s;
        copy.inUse = 1;
        slot.vramCopy = static_cast<std::int16_t>(i);
        pictureCache.CopyTexture(copy.texture, slot.texture);
        return;
    }
}

std::int16_t PanelManager::LoadPictureSlot(std::int16_t picture) {
    return AddPictureSlot(pictureCache.LoadPicture(picture, -1), 1);
}

// The slot keeps the restore source of the given texture, not the texture itself, and then gets a
// video copy of its own. Kind 2 marks this, and ReplaceSlotPicture checks it.
std::int16_t PanelManager::ShareTextureSlot(std::int16_t vramTexture) {
    return AddPictureSlot(pictureCache.GetRestoreSource(vramTexture), 2);
}

// Returns the video copy that gets drawn, where SlotSystemTexture returns the source it was filled
// from. Slot -1 stands for the border texture in both; a slot without a copy gives -1 here.
std::int16_t PanelManager::SlotTexture(std::int16_t s) const {
    if (s == -1) return borderTexture_;
    if (s < 0 || s >= SlotCount || slots_[s].vramCopy < 0) return -1;
    return vramCopies_[slots_[s].vramCopy].texture;
}

std::int16_t PanelManager::SlotSystemTexture(std::int16_t s) const {
    if (s == -1) return pictureCache.GetRestoreSource(borderTexture_);
    if (s < 0 || s >= SlotCount) return -1;
    return slots_[s].texture;
}

void PanelManager::ReplaceSlotPicture(std::int16_t s, std::int16_t texture) {
    if (s < 0 || s >= SlotCount) return;
    PictureSlot& slot = slots_[s];
    // A kind 2 slot keeps its shared source, so only the pixels of its video copy change. Other
    // kinds also take the new texture as their source.
    if (slot.kind != 2) slot.texture = texture;
    if (slot.vramCopy >= 0) pictureCache.CopyTexture(vramCopies_[slot.vramCopy].texture, texture);
}

// Measures the source texture, not the video copy, and returns the one it measured. AddImage and
// AddOrnament need these sizes to relate texture points in pixels to the whole picture.
std::int16_t PanelManager::SlotSourceSize(std::int16_t s, float& width, float& height) const {
    // Slot -1 is the frame picture.
    std::int16_t texture = s == -1 ? borderTexture_ : SlotSystemTexture(s);
    width = pictureCache.Width(texture);
    height = pictureCache.Height(texture);
    return texture;
}

// ---- images ----

std::int16_t PanelManager::AddImage(std::int16_t p, std::int16_t s, float textureX, float textureY,
                                    float width, float height, std::int32_t mirror) {
    if (!ValidPanel(p)) return -1;
    Panel& panel = panels_[p];
    if (panel.imageCount >= Panel::MaxImages) return -1;
    // Images and hit areas share this counter, so they share one run of indices from 0 to
    // MaxImages - 1.
    const std::int16_t n = panel.imageCount++;
    float tw = 0, th = 0;
    SlotSourceSize(s, tw, th);
    std::int16_t vb = meshManager.NewFlippedQuad(
        FloatPoint{textureX, textureY}, FloatPoint{width, height}, FloatPoint{tw, th}, mirror, -1);
    std::int16_t node = modelLayer.NewQuad(IndexBufferPool::QuadId, vb, -1);
    modelLayer.SetAutoQuad(node, 1);
    modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
    modelLayer.SetSize(node, width, height);
    // A new image stays hidden until it is shown explicitly, even in a visible panel.
    modelLayer.Hide(node);
    PanelImage& image = panel.images[n];
    image.sprite = node;
    image.width = width;
    image.height = height;
    image.slot = s;
    // Any anchor but 0 leaves the panel margins out of the position; SetImagePosition adds them
    // for 0 alone.
    image.anchor = 1;
    return n;
}

std::int16_t PanelManager::CopyImage(std::int16_t p, std::int16_t n) {
    const PanelImage* source = ImageAt(p, n);
    if (!source) return -1;
    // Held by value, so the steps below do not depend on a pointer into the image array that is
    // being added to.
    const PanelImage original = *source;
    std::int16_t m;
    if (original.sprite < 0) {
        // A hit area copies as a hit area.
        m = AddHitArea(p, original.width, original.height);
    } else {
        // The position, size and mirroring passed here are placeholders. The vertex copy below
        // overwrites them, which is how texture coordinates and mirroring carry over without being
        // stored in PanelImage.
        m = AddImage(p, original.slot, 0, 0, 1, 1, 0);
        if (m < 0) return -1;
        std::int16_t node = panels_[p].images[m].sprite;
        std::int16_t from = modelLayer.GetVertexBuffer(original.sprite);
        std::int16_t to = modelLayer.GetVertexBuffer(node);
        VertexBufferSlot* fromSlot = meshManager.SlotOf(from);
        VertexBufferSlot* toSlot = meshManager.SlotOf(to);
        // Both buffers need four vertices of the same format for the raw byte copy to be valid.
        // Otherwise the placeholder quad stays.
        if (fromSlot && toSlot && fromSlot->vertexCount >= 4 && toSlot->vertexCount >= 4 &&
            fromSlot->format == toSlot->format) {
            const void* src = meshManager.Lock(from);
            void* dst = meshManager.Lock(to);
            if (src && dst) std::memcpy(dst, src, QuadVertexBytes);
            meshManager.Unlock(to);
            meshManager.Unlock(from);
        }
        modelLayer.SetTexture(node, modelLayer.GetTexture(original.sprite));
        // The node gets whole pixels while the record keeps the exact size: a width of 63.5 draws
        // as 63 and is still reported as 63.5.
        modelLayer.SetSize(node, std::trunc(original.width), std::trunc(original.height));
    }
    if (m < 0) return -1;
    PanelImage& copy = panels_[p].images[m];
    // The record is copied whole, including position, anchor and visible flag, so the new node's
    // handle must be put back afterwards. Without that, both images would drive the original's
    // node. The new node is neither placed nor shown here.
    const std::int16_t sprite = copy.sprite;
    copy = original;
    copy.sprite = sprite;
    return m;
}

// A hit area is an image record with sprite -1 and no node. Position and size calls still work on
// it, because they test the sprite before touching the model layer.
std::int16_t PanelManager::AddHitArea(std::int16_t p, float width, float height) {
    if (!ValidPanel(p)) return -1;
    Panel& panel = panels_[p];
    if (panel.imageCount >= Panel::MaxImages) return -1;
    const std::int16_t n = panel.imageCount++;
    PanelImage& image = panel.images[n];
    image.slot = -1;
    image.sprite = -1;
    image.width = width;
    image.height = height;
    return n;
}

void PanelManager::SetImagePicture(std::int16_t p, std::int16_t n, std::int16_t s, float textureX,
                                   float textureY, float width, float height) {
    PanelImage* image = ImageAt(p, n);
    if (!image) return;
    if (image->sprite >= 0) {
        const std::int16_t texture = SlotTexture(s);
        // The video copy is square, so its height serves for both directions. A texture x of 32 on
        // a copy with side 128 lies a quarter of the way across.
        const float side = pictureCache.Height(texture);
        modelLayer.SetTexture(image->sprite, texture);
        // Over the square copy; any mirroring is given up.
        meshManager.SetQuadUv(modelLayer.GetVertexBuffer(image->sprite),
                              FloatPoint{textureX, textureY}, FloatPoint{width, height},
                              FloatPoint{side, side});
        modelLayer.SetSize(image->sprite, width, height);
    }
    image->width = width;
    image->height = height;
    image->slot = s;
}

void PanelManager::SetImageAnchor(std::int16_t p, std::int16_t n, std::int16_t anchor) {
    PanelImage* image = ImageAt(p, n);
    if (!image) return;
    image->anchor = anchor;
    // A move by zero runs SetImagePosition again with the stored position, which adds or drops the
    // margins for the new anchor.
    MoveImageBy(p, n, 0, 0);
}

// The node stands at the panel's own position and is shifted by a negative origin. With x 10,
// pivotX 4, marginLeft 3 and anchor 0, dx is 9, the origin is -9 and the left edge lands at
// panel.x + 9.
void PanelManager::SetImagePosition(std::int16_t p, std::int16_t n, float x, float y) {
    PanelImage* image = ImageAt(p, n);
    if (!image) return;
    const Panel& panel = panels_[p];
    if (image->sprite >= 0) {
        float dx = x - panel.pivotX, dy = y - panel.pivotY;
        if (image->anchor == 0) {
            dx += static_cast<float>(panel.marginLeft);
            dy += static_cast<float>(panel.marginTop);
        }
        modelLayer.SetOrigin(image->sprite, -std::trunc(dx), -std::trunc(dy));
        modelLayer.SetPosition(image->sprite, panel.x, panel.y, 0);
    }
    // Stored without truncation, so small moves add up: from 0 with no pivot or margin, three
    // moves by 0.4 store 0.4, 0.8 and 1.2 and draw at 0, 0 and 1.
    image->x = x;
    image->y = y;
}

void PanelManager::MoveImageBy(std::int16_t p, std::int16_t n, float dx, float dy) {
    const PanelImage* image = ImageAt(p, n);
    if (!image) return;
    SetImagePosition(p, n, image->x + dx, image->y + dy);
}

void PanelManager::GetImagePosition(std::int16_t p, std::int16_t n, float& x, float& y) const {
    x = y = 0;
    if (const PanelImage* image = ImageAt(p, n)) {
        x = image->x;
        y = image->y;
    }
}

void PanelManager::GetImageScreenPosition(std::int16_t p, std::int16_t n, float& x, float& y) {
    x = y = 0;
    const PanelImage* image = ImageAt(p, n);
    if (!image) return;
    if (image->sprite >= 0) {
        float position[3], origin[2];
        modelLayer.GetPosition(position, image->sprite);
        modelLayer.GetOrigin(origin, image->sprite);
        // Undoes SetImagePosition: subtracting the negative origin gives the corner on screen.
        x = position[0] - origin[0];
        y = position[1] - origin[1];
        return;
    }
    // A hit area has no node: the same corner from the Panel.
    const Panel& panel = panels_[p];
    // Must follow the same pivot, margin and truncation steps as SetImagePosition, or hit areas
    // would drift from the images they cover.
    float dx = image->x - panel.pivotX, dy = image->y - panel.pivotY;
    if (image->anchor == 0) {
        dx += static_cast<float>(panel.marginLeft);
        dy += static_cast<float>(panel.marginTop);
    }
    x = panel.x + std::trunc(dx);
    y = panel.y + std::trunc(dy);
}

// The texture coordinates are not touched; SetImagePicture is the call that changes them along
// with the size.
void PanelManager::SetImageSize(std::int16_t p, std::int16_t n, float width, float height) {
    PanelImage* image = ImageAt(p, n);
    if (!image) return;
    image->width = width;
    image->height = height;
    if (image->sprite >= 0) modelLayer.SetSize(image->sprite, width, height);
}

void PanelManager::GetImageSize(std::int16_t p, std::int16_t n, float& width, float& height) const {
    width = height = 0;
    if (const PanelImage* image = ImageAt(p, n)) {
        width = image->width;
        height = image->height;
    }
}

void PanelManager::ShowImage(std::int16_t p, std::int16_t n, std::int16_t show) {
    PanelImage* image = ImageAt(p, n);
    if (!image) return;
    // The image's own wish is recorded even while the panel is hidden, but the node changes only
    // in a visible panel. IsImageShown therefore needs both flags.
    image->visible = show;
    if (panels_[p].visible && image->sprite >= 0) modelLayer.SetShown(image->sprite, show);
}

std::int32_t PanelManager::IsImageShown(std::int16_t p, std::int16_t n) const {
    const PanelImage* image = ImageAt(p, n);
    return image && panels_[p].visible && image->visible ? 1 : 0;
}

// The mode lives on the node and not in PanelImage, so CopyImage does not carry it over: the copy
// has the blend mode AddImage set. The same holds for the color operation.
void PanelManager::SetImageBlendMode(std::int16_t p, std::int16_t n, std::int16_t mode) {
    if (const PanelImage* image = ImageAt(p, n)) modelLayer.SetBlendMode(image->sprite, mode);
}

void PanelManager::SetImageColorOp(std::int16_t p, std::int16_t n, std::int16_t op) {
    if (const PanelImage* image = ImageAt(p, n)) modelLayer.SetColorOp(image->sprite, op);
}

void PanelManager::SetImageColor(std::int16_t p, std::int16_t n, int red, int green, int blue) {
    if (const PanelImage* image = ImageAt(p, n))
        modelLayer.SetColor(image->sprite, red, green, blue);
}

void PanelManager::SetImageFilter(std::int16_t p, std::int16_t n, std::int16_t filter) {
    if (const PanelImage* image = ImageAt(p, n)) modelLayer.SetFilter(image->sprite, filter);
}

void PanelManager::SetImageAlpha(std::int16_t p, std::int16_t n, int alpha) {
    if (const PanelImage* image = ImageAt(p, n)) modelLayer.SetAlpha(image->sprite, alpha);
}

void PanelManager::RaiseImage(std::int16_t p, std::int16_t n) {
    if (const PanelImage* image = ImageAt(p, n)) modelLayer.MoveTo2DRoot(image->sprite);
}

// ---- ornaments ----

std::int16_t PanelManager::AddOrnament(std::int16_t p, std::int16_t anchor, std::int16_t offsetX,
                                       std::int16_t offsetY, float width, float height,
                                       float textureX, float textureY, std::int16_t s) {
    if (!ValidPanel(p)) return -1;
    Panel& panel = panels_[p];
    if (panel.ornamentCount >= Panel::MaxOrnaments) return -1;
    float tw = 0, side = 0;
    // Unlike AddImage, only the source height is used, as the side of a square, because the quad
    // is mapped over both directions with one size.
    SlotSourceSize(s, tw, side);
    FloatPoint position{0, 0}, texPoint{textureX, textureY}, size{width, height};
    std::int16_t vb =
        meshManager.NewTexturedQuads(&position, &texPoint, &size, FloatPoint{side, side}, 1, -1);
    std::int16_t node = modelLayer.NewQuad(IndexBufferPool::QuadId, vb, -1);
    modelLayer.SetAutoQuad(node, 1);
    modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
    modelLayer.SetSize(node, width, height);
    // It shows with the Panel; until then a hidden Panel keeps it hidden.
    if (!panel.visible) modelLayer.Hide(node);
    const std::int16_t n = panel.ornamentCount;
    PanelOrnament& ornament = panel.ornaments[n];
    ornament.sprite = node;
    ornament.anchor = anchor;
    ornament.offsetX = offsetX;
    ornament.offsetY = offsetY;
    // The record keeps whole pixels for the integer sums in PlaceOrnament, while the node gets the
    // full size: 20.7 is stored as 20.
    ornament.width = static_cast<std::int16_t>(width);
    ornament.height = static_cast<std::int16_t>(height);
    ornament.slot = s;
    // Counted only once the record is filled. The ornament has no position yet; PlaceOrnament
    // works it out from the panel's size.
    ++panel.ornamentCount;
    return n;
}

// The new size is stored but the node is not moved. Anchors that depend on the ornament's width or
// height take it into account at the next PlaceOrnament.
void PanelManager::SetOrnamentPicture(std::int16_t p, std::int16_t n, float width, float height,
                                      float textureX, float textureY, std::int16_t s) {
    PanelOrnament* ornament = OrnamentAt(p, n);
    if (!ornament) return;
    const std::int16_t texture = SlotTexture(s);
    const float side = pictureCache.Height(texture);
    modelLayer.SetTexture(ornament->sprite, texture);
    meshManager.SetQuadUv(modelLayer.GetVertexBuffer(ornament->sprite),
                          FloatPoint{textureX, textureY}, FloatPoint{width, height},
                          FloatPoint{side, side});
    modelLayer.SetSize(ornament->sprite, width, height);
    ornament->slot = s;
    ornament->width = static_cast<std::int16_t>(width);
    ornament->height = static_cast<std::int16_t>(height);
}

// Only stores the offset; the node moves at the next PlaceOrnament.
void PanelManager::SetOrnamentOffset(std::int16_t p, std::int16_t n, std::int16_t x,
                                     std::int16_t y) {
    if (PanelOrnament* ornament = OrnamentAt(p, n)) {
        ornament->offsetX = x;
        ornament->offsetY = y;
    }
}

void PanelManager::ShowOrnament(std::int16_t p, std::int16_t n, std::int16_t show) {
    // Goes straight to the node: unlike ShowImage, it stores no flag and does not look at the
    // panel's visibility.
    if (PanelOrnament* ornament = OrnamentAt(p, n)) modelLayer.SetShown(ornament->sprite, show);
}

// Turns an anchor into a top left corner inside a panel of the given size. Anchors 0 to 3 are the
// corners top left, bottom left, top right and bottom right; 4 to 7 are the middles of the left,
// bottom, right and top edges. The offset is added in every case, so moving inward from the right
// or bottom takes a negative one.
void PanelManager::PlaceOrnament(const Panel& panel, const PanelOrnament& ornament, float width,
                                 float height) {
    const int W = static_cast<int>(width), H = static_cast<int>(height);
    const int ox = ornament.offsetX, oy = ornament.offsetY, w = ornament.width, h = ornament.height;
    int x, y;
    switch (ornament.anchor) {
        case 0:
            x = ox;
            y = oy;
            break;
        case 1:
            x = ox;
            y = oy + H - h;
            break;
        case 2:
            x = ox + W - w;
            y = oy;
            break;
        case 3:
            // With W 200, w 16 and ox -4, x is 180, which leaves 4 pixels free at the right edge.
            x = ox + W - w;
            y = oy + H - h;
            break;
        case 4:
            x = ox;
            // Each half is rounded down on its own: H 100 and h 21 give 50 - 10 = 40, where
            // halving the difference would give 39.
            y = oy + H / 2 - h / 2;
            break;
        case 5:
            x = ox + W / 2 - w / 2;
            y = oy + H - h;
            break;
        case 6:
            x = ox + W - w;
            y = oy + H / 2 - h / 2;
            break;
        case 7:
            x = ox + W / 2 - w / 2;
            y = oy;
            break;
        default:
            return;  // stays where it was
    }
    PlaceInPanel(panel, ornament.sprite, static_cast<float>(x), static_cast<float>(y));
}
