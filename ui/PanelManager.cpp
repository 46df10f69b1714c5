// Panels: the nine-slice frames with their shadow well, placement through pivot and origin,
// showing, raising and hit tests.
#include "ui/PanelManager.h"

#include <cmath>

#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "host/gpu/GpuTypes.h"

// Draws framed windows from a fixed pool of Panels, whose frame nodes are built once in Init and
// reused by CreatePanel and FreePanel. LayoutFrame is the centre: it turns margins, pivot and
// outer size into node sizes and origins, and cuts pictures and digit labels to fit. MovePanel
// gives the nodes one shared position, so a piece's place inside the frame lives in its origin
// alone. Callers run Init first, then create a Panel, size it, move it and show it. Images,
// ornaments and labels hang on the Panel's record and follow its moves, turns, scaling and
// visibility.
PanelManager panelManager;

namespace {

// Regions of the frame picture (x, y, width, height): the eight border pieces in the order of
// Panel::border, then the eight shadow rim pieces in the order of Panel::rim.
struct Region {
    // Texels in the frame picture; w and h also serve as the piece's first size on screen.
    float x, y, w, h;
};
// Corners come first (top left, bottom left, top right, bottom right), then the left, top, right
// and bottom edges. LayoutFrame places the pieces by index, so a new order here needs the same
// change there.
constexpr Region BorderRegions[Panel::BorderPieces] = {
    {0, 0, 24, 24},  {0, 25, 24, 24},  {25, 0, 24, 24},  {25, 25, 24, 24},
    {0, 52, 10, 10}, {11, 52, 10, 10}, {22, 52, 10, 10}, {33, 52, 10, 10}};
// Here the edges come first (left, top, right, bottom) and the corners follow (top left, bottom
// left, top right, bottom right), the opposite grouping to the border.
constexpr Region RimRegions[Panel::RimPieces] = {
    {106, 115, 3, 4}, {115, 106, 4, 3}, {125, 115, 3, 4}, {115, 125, 4, 3},
    {106, 106, 8, 8}, {106, 120, 8, 8}, {120, 106, 8, 8}, {120, 120, 8, 8}};
// Scale from texels to texture coordinates: a 24 texel corner spans 24 / 128 = 0.1875.
constexpr float FrameTextureSize = 128;
constexpr float BackgroundTile = 32;

// Builds one hidden frame piece with its own vertex buffer, whose texture region stays fixed from
// here on. LayoutFrame changes only size and origin, so an edge stretches its small region to the
// length it is given, while a corner keeps the size set here.
std::int16_t NewPieceNode(const Region& r, std::int16_t texture) {
    FloatPoint position{0, 0}, texPoint{r.x, r.y}, size{r.w, r.h};
    std::int16_t vb = meshManager.NewTexturedQuads(
        &position, &texPoint, &size, FloatPoint{FrameTextureSize, FrameTextureSize}, 1, -1);
    std::int16_t node = modelLayer.NewQuad(IndexBufferPool::QuadId, vb, texture);
    modelLayer.SetAutoQuad(node, 1);
    modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
    modelLayer.SetSize(node, r.w, r.h);
    modelLayer.SetPosition(node, 0, 0, 0);
    modelLayer.Hide(node);
    return node;
}

// Cuts toward zero: 10.7 becomes 10 and -2.5 becomes -2.
float Trunc(float v) {
    return std::trunc(v);
}

}  // namespace

// Gives null unless p is a Panel index and n lies below its imageCount. FreePanel sets that count
// to zero, so a freed Panel's images can no longer be reached through here.
PanelImage* PanelManager::ImageAt(std::int16_t p, std::int16_t n) {
    if (!ValidPanel(p) || n < 0 || n >= panels_[p].imageCount) return nullptr;
    return &panels_[p].images[n];
}

const PanelImage* PanelManager::ImageAt(std::int16_t p, std::int16_t n) const {
    if (!ValidPanel(p) || n < 0 || n >= panels_[p].imageCount) return nullptr;
    return &panels_[p].images[n];
}

// Same bounds rule as ImageAt, with ornamentCount as the limit.
PanelOrnament* PanelManager::OrnamentAt(std::int16_t p, std::int16_t n) {
    if (!ValidPanel(p) || n < 0 || n >= panels_[p].ornamentCount) return nullptr;
    return &panels_[p].ornaments[n];
}

void PanelManager::Init() {
    // The pictures come first because the nodes built below take these texture ids when they are
    // created.
    borderTexture_ = pictureCache.LoadPictureToVram(FramePicture);
    backgroundTexture_ = pictureCache.LoadPictureToVram(BackgroundPicture);
    glyphMode_ = 0;
    nextGlyph_ = 0;
    for (int i = 0; i < SlotCount; ++i) {
        slots_[i] = PictureSlot{};
        vramCopies_[i] = VramCopy{};
    }
    for (Panel& panel : panels_) {
        // The record must be reset before its nodes are built, or the fresh node ids would be
        // wiped.
        panel = Panel{};
        BuildPanelNodes(panel);
    }
    BuildFonts();
    ResetLabels();
}

// Makes the Panel's eighteen lasting nodes: background, shadow well, eight border and eight rim
// pieces. They stay hidden until ShowPanel. The sizes given here hold only until the first
// LayoutFrame, except for the corners, which keep theirs.
void PanelManager::BuildPanelNodes(Panel& panel) {
    std::int16_t vb = meshManager.NewRectQuad(0, 0, 1, 1);
    panel.background = modelLayer.NewQuad(IndexBufferPool::QuadId, vb, backgroundTexture_);
    modelLayer.SetAutoQuad(panel.background, 1);
    modelLayer.SetBlendMode(panel.background, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(panel.background, host::gpu::ColorOpModulate);
    // 192 of 255 is about three quarters opaque, so the scene shows faintly through the
    // background.
    modelLayer.SetAlpha(panel.background, 192);
    modelLayer.SetSize(panel.background, 32, 32);
    modelLayer.SetPosition(panel.background, 0, 0, 0);
    modelLayer.Hide(panel.background);

    vb = meshManager.NewRectQuad(0, 0, 1, 1);
    // The well has no picture: texture -1 with ColorOpDiffuse draws the plain black set below, at
    // about half strength.
    panel.shadow = modelLayer.NewQuad(IndexBufferPool::QuadId, vb, -1);
    modelLayer.SetAutoQuad(panel.shadow, 1);
    modelLayer.SetSize(panel.shadow, 0, 0);
    modelLayer.SetColor(panel.shadow, 0, 0, 0);
    modelLayer.SetAlpha(panel.shadow, 128);
    modelLayer.SetBlendMode(panel.shadow, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(panel.shadow, host::gpu::ColorOpDiffuse);
    modelLayer.Hide(panel.shadow);

    for (int i = 0; i < Panel::BorderPieces; ++i)
        panel.border[i] = NewPieceNode(BorderRegions[i], borderTexture_);
    for (int i = 0; i < Panel::RimPieces; ++i) {
        panel.rim[i] = NewPieceNode(RimRegions[i], borderTexture_);
        // The same 128 as the well; change both together, or the rim will no longer match the area
        // it surrounds.
        modelLayer.SetAlpha(panel.rim[i], 128);
    }
}

// Takes the first free record and returns its index, or -1 when all 32 are taken. The outer size
// is zero until SetContentSize or LayoutFrame runs, so a size has to be given before the Panel is
// shown.
std::int16_t PanelManager::CreatePanel() {
    for (int i = 0; i < PanelCount; ++i) {
        Panel& panel = panels_[i];
        if (panel.inUse) continue;
        panel.inUse = 1;
        panel.visible = 0;
        panel.marginLeft = panel.marginTop = panel.marginRight = panel.marginBottom = 0;
        panel.shadowOn = 1;
        panel.pivotX = panel.pivotY = 0;
        panel.x = panel.y = 0;
        panel.rotation = 0;
        panel.outerWidth = panel.outerHeight = 0;
        return static_cast<std::int16_t>(i);
    }
    return -1;
}

// Only the record is given up; the eighteen frame nodes stay for the next CreatePanel. Nothing is
// hidden here, so a Panel that should leave the screen needs ShowPanel(p, 0) first, while the
// counts still reach its images and ornaments.
void PanelManager::FreePanel(std::int16_t p) {
    if (!ValidPanel(p) || !panels_[p].inUse) return;
    Panel& panel = panels_[p];
    panel.inUse = 0;
    panel.ornamentCount = 0;
    panel.imageCount = 0;
    panel.labelCount = 0;
    for (AttachedLabel& record : panel.labels) record = AttachedLabel{};
}

// Stores the values only; nothing moves until the next LayoutFrame. The order is top, bottom,
// left, right.
void PanelManager::SetMargins(std::int16_t p, std::int16_t top, std::int16_t bottom,
                              std::int16_t left, std::int16_t right) {
    if (!ValidPanel(p)) return;
    Panel& panel = panels_[p];
    panel.marginTop = top;
    panel.marginBottom = bottom;
    panel.marginLeft = left;
    panel.marginRight = right;
}

// Sizes the Panel from the inside out: content of 200 by 100 with margins of 24 gives an outer
// size of 248 by 148. Earlier SetMargins values are overwritten, so a Panel with margins of its
// own has to call LayoutFrame directly.
void PanelManager::SetContentSize(std::int16_t p, float width, float height) {
    if (!ValidPanel(p)) return;
    Panel& panel = panels_[p];
    panel.marginLeft = panel.marginTop = panel.marginRight = panel.marginBottom = 24;
    LayoutFrame(
        p, static_cast<float>(panel.marginLeft) + width + static_cast<float>(panel.marginRight),
        static_cast<float>(panel.marginTop) + height + static_cast<float>(panel.marginBottom));
}

// The origin is the pivot minus the offset. With the pivot at (124, 74), a piece at offset (24, 0)
// gets the origin (100, 74) and so starts 100 pixels left of the Panel's position and 74 above it.
void PanelManager::PlaceInPanel(const Panel& panel, std::int16_t sprite, float ox, float oy) {
    // The sprite sits at the Panel's position; its origin puts it in place, so that the model
    // layer's scale and rotation about the origin turn the whole Panel about its pivot.
    modelLayer.SetOrigin(sprite, static_cast<float>(panel.pivotX) - ox,
                         static_cast<float>(panel.pivotY) - oy);
}

// Takes the outer size, margins included. It has to run again after a change of margins or pivot,
// since both are worked into the origins. Frame nodes keep their positions, so no move is needed
// afterwards.
void PanelManager::LayoutFrame(std::int16_t p, float width, float height) {
    if (!ValidPanel(p)) return;
    Panel& panel = panels_[p];
    const float w = width, h = height;
    const float left = static_cast<float>(panel.marginLeft),
                top = static_cast<float>(panel.marginTop);
    const float right = static_cast<float>(panel.marginRight),
                bottom = static_cast<float>(panel.marginBottom);
    // The well reaches two pixels past the content on each side, hence the 4: a frame 248 wide
    // with margins of 24 gives 248 - 48 + 4 = 204. Margins wider than the frame give zero, not a
    // negative size.
    float contentW = Trunc(w - left - right + 4);
    float contentH = Trunc(h - top - bottom + 4);
    if (contentW < 0) contentW = 0;
    if (contentH < 0) contentH = 0;

    // Background, tiled every 32 pixels by the renderer's wrapping addressing.
    modelLayer.SetSize(panel.background, w - 14, h - 14);
    // The inset of 7 on each side makes up the 14 taken off the size, and lets the tiles end
    // underneath the border, whose edges are 10 thick.
    PlaceInPanel(panel, panel.background, 7, 7);
    // The texture range grows with the size, so tiles repeat instead of stretching: 234 pixels
    // hold 234 / 32 = 7.3 of them.
    meshManager.SetQuadUv(modelLayer.GetVertexBuffer(panel.background), FloatPoint{0, 0},
                          FloatPoint{w - 14, h - 14}, FloatPoint{BackgroundTile, BackgroundTile});

    // Corners, then the edges.
    PlaceInPanel(panel, panel.border[0], 0, 0);
    PlaceInPanel(panel, panel.border[1], 0, h - 24);
    PlaceInPanel(panel, panel.border[2], w - 24, 0);
    PlaceInPanel(panel, panel.border[3], w - 24, h - 24);
    // Edges fill the gap between two 24 pixel corners, hence the 48: at w = 248 the top edge runs
    // from 24 to 224. These lengths are not clamped, so width and height must be at least 48.
    modelLayer.SetSize(panel.border[4], 10, h - 48);
    PlaceInPanel(panel, panel.border[4], 0, 24);
    modelLayer.SetSize(panel.border[5], w - 48, 10);
    PlaceInPanel(panel, panel.border[5], 24, 0);
    modelLayer.SetSize(panel.border[6], 10, h - 48);
    PlaceInPanel(panel, panel.border[6], w - 9, 24);
    modelLayer.SetSize(panel.border[7], w - 48, 10);
    PlaceInPanel(panel, panel.border[7], 24, h - 8);

    // The shadow well over the content area and its rim.
    const float x0 = left - 2, y0 = top - 2;
    // The flat area leaves 3 pixels for the rim on each side: at contentW 204 it covers 25 to 223,
    // and the rim takes 22 to 25 and 223 to 226.
    modelLayer.SetSize(panel.shadow, contentW - 6, contentH - 6);
    PlaceInPanel(panel, panel.shadow, left + 1, top + 1);
    // Rim edges lie between two 8 pixel corners, hence the 16.
    modelLayer.SetSize(panel.rim[0], 3, contentH - 16);
    PlaceInPanel(panel, panel.rim[0], x0, y0 + 8);
    modelLayer.SetSize(panel.rim[1], contentW - 16, 3);
    PlaceInPanel(panel, panel.rim[1], x0 + 8, y0);
    modelLayer.SetSize(panel.rim[2], 3, contentH - 16);
    PlaceInPanel(panel, panel.rim[2], x0 + contentW - 3, y0 + 8);
    modelLayer.SetSize(panel.rim[3], contentW - 16, 3);
    PlaceInPanel(panel, panel.rim[3], x0 + 8, y0 + contentH - 3);
    PlaceInPanel(panel, panel.rim[4], x0, y0);
    PlaceInPanel(panel, panel.rim[5], x0, y0 + contentH - 8);
    PlaceInPanel(panel, panel.rim[6], x0 + contentW - 8, y0);
    PlaceInPanel(panel, panel.rim[7], x0 + contentW - 8, y0 + contentH - 8);

    for (int i = 0; i < panel.ornamentCount; ++i) PlaceOrnament(panel, panel.ornaments[i], w, h);

    // Images and attached labels are cut to the frame (anchor 1) or the content area (anchor 0).
    auto limit = [](int pos, int size, int bound) {
        // Cuts at the right and bottom only. With a bound of 204, an item 40 wide at 180 keeps 24,
        // and one at 210 gets 0 rather than a negative size.
        if (pos + size > bound) return pos > bound ? 0 : bound - pos;
        return size;
    };
    const int frameBoundW = static_cast<int>(w - 10), frameBoundH = static_cast<int>(h - 10);
    const int contentBoundW = static_cast<int>(contentW),
              contentBoundH = static_cast<int>(contentH);
    for (int n = 0; n < panel.imageCount; ++n) {
        PanelImage& image = panel.images[n];
        if (image.sprite >= 0) {
            int boundW = image.anchor == 1 ? frameBoundW : contentBoundW;
            int boundH = image.anchor == 1 ? frameBoundH : contentBoundH;
            int sw = limit(static_cast<int>(image.x), static_cast<int>(image.width), boundW);
            int sh = limit(static_cast<int>(image.y), static_cast<int>(image.height), boundH);
            // Only the node is cut. The image keeps its requested width and height, so a later,
            // larger layout can show it in full again.
            modelLayer.SetSize(image.sprite, static_cast<float>(sw), static_cast<float>(sh));
        }
        MoveImageBy(p, static_cast<std::int16_t>(n), 0, 0);
    }
    for (const AttachedLabel& record : panel.labels) {
        if (!record.inUse || !ValidLabel(record.label)) continue;
        DigitLabel& label = labels_[record.label];
        const int gs = GlyphSize(label.font);
        int boundW = label.anchor == 1 ? frameBoundW : contentBoundW;
        int boundH = label.anchor == 1 ? frameBoundH : contentBoundH;
        for (int i = 0; i < label.count; ++i) {
            // A right-aligned label ends at label.x: three glyphs with an advance of 10 at x = 100
            // start at 70, 80 and 90. SetDigitLabelOrigin places them by the same rule, and the
            // two must agree.
            float gx = label.alignment == 1
                           ? label.x - label.count * label.advance + i * label.advance
                           : label.x + i * label.advance;
            int sw = limit(static_cast<int>(gx), gs, boundW);
            int sh = limit(static_cast<int>(label.y), gs, boundH);
            if (const DigitGlyph* glyph = GlyphAt(label.glyphs[i]))
                modelLayer.SetSize(glyph->sprite, static_cast<float>(sw), static_cast<float>(sh));
        }
        // A move by zero makes MoveDigitLabel work out the origins again from the present margins
        // and pivot.
        MoveDigitLabelBy(record.label, 0, 0);
    }
    // Fractions are dropped, so a later layout from these fields, as in SetPanelPivot, works with
    // whole pixels.
    panel.outerWidth = static_cast<std::int16_t>(w);
    panel.outerHeight = static_cast<std::int16_t>(h);
}

// Gives zero by zero for a bad index and for a Panel not laid out yet. The scale is not counted
// in.
void PanelManager::GetPanelSize(std::int16_t p, float& width, float& height) const {
    width = height = 0;
    if (!ValidPanel(p)) return;
    width = panels_[p].outerWidth;
    height = panels_[p].outerHeight;
}

// The pivot is measured from the frame's top left corner in whole pixels; (124, 74) is the centre
// of a 248 by 148 frame. Each origin contains the pivot, so the layout is run again from the
// stored size.
void PanelManager::SetPanelPivot(std::int16_t p, float x, float y) {
    if (!ValidPanel(p)) return;
    Panel& panel = panels_[p];
    panel.pivotX = static_cast<std::int16_t>(x);
    panel.pivotY = static_cast<std::int16_t>(y);
    LayoutFrame(p, panel.outerWidth, panel.outerHeight);
    MovePanelBy(p, 0, 0);
}

// (x, y) is where the pivot lands, which is the top left corner only while the pivot is (0, 0).
void PanelManager::MovePanel(std::int16_t p, float x, float y) {
    if (!ValidPanel(p)) return;
    Panel& panel = panels_[p];
    modelLayer.SetPosition(panel.background, x, y, 0);
    for (std::int16_t id : panel.border) modelLayer.SetPosition(id, x, y, 0);
    modelLayer.SetPosition(panel.shadow, x, y, 0);
    for (std::int16_t id : panel.rim) modelLayer.SetPosition(id, x, y, 0);
    for (int i = 0; i < panel.ornamentCount; ++i)
        modelLayer.SetPosition(panel.ornaments[i].sprite, x, y, 0);
    // An image may have no sprite, only an area for HitTest; there is then no node to move.
    for (int i = 0; i < panel.imageCount; ++i)
        if (panel.images[i].sprite >= 0) modelLayer.SetPosition(panel.images[i].sprite, x, y, 0);
    // Stored before the labels are moved, since MoveDigitLabel reads the Panel's position from
    // here.
    panel.x = x;
    panel.y = y;
    for (const AttachedLabel& record : panel.labels)
        if (record.inUse) MoveDigitLabelBy(record.label, 0, 0);
}

void PanelManager::MovePanelBy(std::int16_t p, float dx, float dy) {
    if (!ValidPanel(p)) return;
    MovePanel(p, panels_[p].x + dx, panels_[p].y + dy);
}

void PanelManager::GetPanelPosition(std::int16_t p, std::int32_t& x, std::int32_t& y) const {
    x = y = 0;
    if (!ValidPanel(p)) return;
    x = static_cast<std::int32_t>(panels_[p].x);
    y = static_cast<std::int32_t>(panels_[p].y);
}

void PanelManager::ShowPanel(std::int16_t p, std::int16_t show) {
    if (!ValidPanel(p)) return;
    Panel& panel = panels_[p];
    panel.visible = show;
    auto apply = [show](std::int16_t id) { modelLayer.SetShown(id, show); };
    apply(panel.background);
    for (std::int16_t id : panel.border) apply(id);
    apply(panel.shadow);
    for (std::int16_t id : panel.rim) apply(id);
    // The loops above show well and rim whatever shadowOn says, and this call restores the stored
    // choice. It must not run on hiding, where a shadowOn of 1 would bring the shadow back.
    if (show) ShowShadow(p, panel.shadowOn);
    // Textures are bound here, so a slot's picture may change while the Panel is hidden.
    for (int i = 0; i < panel.ornamentCount; ++i) {
        const PanelOrnament& ornament = panel.ornaments[i];
        modelLayer.SetTexture(ornament.sprite, SlotTexture(ornament.slot));
        apply(ornament.sprite);
    }
    for (int i = 0; i < panel.imageCount; ++i) {
        const PanelImage& image = panel.images[i];
        if (image.sprite < 0) continue;
        modelLayer.SetTexture(image.sprite, SlotTexture(image.slot));
        // image.visible is left untouched on hiding, so it can decide which images return at the
        // next show.
        if (!show) {
            modelLayer.Hide(image.sprite);
        } else if (image.visible) {
            modelLayer.Show(image.sprite);
        }
    }
    // Labels return by savedVisible, not by label.visible. A label switched on while the Panel is
    // hidden therefore comes up with it only if ShowDigitLabel was called with save -1.
    for (AttachedLabel& record : panel.labels) {
        if (!record.inUse || !ValidLabel(record.label)) continue;
        DigitLabel& label = labels_[record.label];
        if (!show) {
            // Hiding the Panel does not change label.visible, so hiding it twice saves the same
            // value again.
            record.savedVisible = label.visible;
            for (int i = 0; i < label.count; ++i)
                if (const DigitGlyph* glyph = GlyphAt(label.glyphs[i]))
                    modelLayer.Hide(glyph->sprite);
        } else if (record.savedVisible == 1) {
            for (int i = 0; i < label.count; ++i)
                if (const DigitGlyph* glyph = GlyphAt(label.glyphs[i]))
                    modelLayer.Show(glyph->sprite);
        }
    }
}

// Acts at once and also keeps the choice in shadowOn for later ShowPanel calls.
void PanelManager::ShowShadow(std::int16_t p, std::int16_t on) {
    if (!ValidPanel(p)) return;
    Panel& panel = panels_[p];
    panel.shadowOn = on;
    auto apply = [on](std::int16_t id) { modelLayer.SetShown(id, on); };
    apply(panel.shadow);
    for (std::int16_t id : panel.rim) apply(id);
}

void PanelManager::SetPanelFilter(std::int16_t p, std::int16_t filter) {
    if (!ValidPanel(p)) return;
    Panel& panel = panels_[p];
    // The rim keeps its own filter.
    modelLayer.SetFilter(panel.background, filter);
    for (std::int16_t id : panel.border) modelLayer.SetFilter(id, filter);
    modelLayer.SetFilter(panel.shadow, filter);
    for (int i = 0; i < panel.ornamentCount; ++i)
        modelLayer.SetFilter(panel.ornaments[i].sprite, filter);
    for (int i = 0; i < panel.imageCount; ++i) modelLayer.SetFilter(panel.images[i].sprite, filter);
    panel.filter = filter;
    for (const AttachedLabel& record : panel.labels)
        if (record.inUse) SetDigitLabelFilter(record.label, filter);
}

// Frame nodes share one position and their origins all refer to the pivot, so turning each by the
// same angle turns the frame as one piece.
void PanelManager::SetPanelRotation(std::int16_t p, float angle) {
    if (!ValidPanel(p)) return;
    Panel& panel = panels_[p];
    auto apply = [angle](std::int16_t id) { modelLayer.SetRotation(id, 0, 0, angle); };
    apply(panel.background);
    for (std::int16_t id : panel.border) apply(id);
    apply(panel.shadow);
    for (std::int16_t id : panel.rim) apply(id);
    for (int i = 0; i < panel.ornamentCount; ++i) apply(panel.ornaments[i].sprite);
    for (int i = 0; i < panel.imageCount; ++i) apply(panel.images[i].sprite);
    for (const AttachedLabel& record : panel.labels)
        if (record.inUse) SetDigitLabelRotation(record.label, angle);
    panel.rotation = angle;
}

// Works like the rotation: at sx = 2 a piece 24 pixels from the pivot is drawn 48 from it. The
// stored outer size stays unscaled.
void PanelManager::ScalePanel(std::int16_t p, float sx, float sy) {
    if (!ValidPanel(p)) return;
    Panel& panel = panels_[p];
    auto apply = [sx, sy](std::int16_t id) { modelLayer.SetScale(id, sx, sy, 0); };
    apply(panel.background);
    for (std::int16_t id : panel.border) apply(id);
    apply(panel.shadow);
    for (std::int16_t id : panel.rim) apply(id);
    for (int i = 0; i < panel.ornamentCount; ++i) apply(panel.ornaments[i].sprite);
    for (int i = 0; i < panel.imageCount; ++i) apply(panel.images[i].sprite);
    // An attached label's own scale is replaced by the Panel's here.
    for (const AttachedLabel& record : panel.labels)
        if (record.inUse) SetDigitLabelScale(record.label, sx, sy);
    panel.scaleX = sx;
    panel.scaleY = sy;
}

// The well and its rim go after the background and border, as they lie over the content area.
void PanelManager::RaisePanelFrame(std::int16_t p) {
    if (!ValidPanel(p)) return;
    const Panel& panel = panels_[p];
    modelLayer.MoveTo2DRoot(panel.background);
    for (std::int16_t id : panel.border) modelLayer.MoveTo2DRoot(id);
    modelLayer.MoveTo2DRoot(panel.shadow);
    for (std::int16_t id : panel.rim) modelLayer.MoveTo2DRoot(id);
}

void PanelManager::RaiseOrnaments(std::int16_t p) {
    if (!ValidPanel(p)) return;
    const Panel& panel = panels_[p];
    for (int i = 0; i < panel.ornamentCount; ++i)
        modelLayer.MoveTo2DRoot(panel.ornaments[i].sprite);
}

// Panels go in index order, each with its frame, ornaments and images. The glyphs follow after the
// last Panel, so numbers are raised later than any frame, whichever Panel they belong to.
void PanelManager::RaiseAll() {
    for (int p = 0; p < PanelCount; ++p) {
        RaisePanelFrame(static_cast<std::int16_t>(p));
        RaiseOrnaments(static_cast<std::int16_t>(p));
        const Panel& panel = panels_[p];
        for (int i = 0; i < panel.imageCount; ++i)
            if (panel.images[i].sprite >= 0) modelLayer.MoveTo2DRoot(panel.images[i].sprite);
    }
    for (const DigitGlyph& glyph : glyphs_)
        if (glyph.sprite >= 0) modelLayer.MoveTo2DRoot(glyph.sprite);
}

// Tests a screen point against the image's requested rectangle, with both edges counted in. An
// image 50 wide at x = 10 in the content area, on a Panel at 300 with a margin of 24 and pivot 0,
// answers from 334 to 384. Visibility, scale and rotation are not looked at.
std::int32_t PanelManager::HitTest(std::int16_t p, std::int16_t n, std::int16_t x,
                                   std::int16_t y) const {
    const PanelImage* image = ImageAt(p, n);
    if (!image) return 0;
    const Panel& panel = panels_[p];
    const float px = Trunc(panel.x), py = Trunc(panel.y);
    float left = px + image->x - panel.pivotX;
    float top = py + image->y - panel.pivotY;
    // Anchor 0 measures from the content area, so the margins are added; otherwise x and y count
    // from the frame corner.
    if (image->anchor == 0) {
        left += static_cast<float>(panel.marginLeft);
        top += static_cast<float>(panel.marginTop);
    }
    left = Trunc(left);
    top = Trunc(top);
    const float right = Trunc(left + image->width), bottom = Trunc(top + image->height);
    return left <= x && x <= right && top <= y && y <= bottom ? 1 : 0;
}
