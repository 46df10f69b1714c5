// Digit labels: numeral fonts, the glyph pool, layout of labels free and attached to Panels,
// and the pop-up numbers.
#include <cstdio>

#include "engine/TaskScheduler.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "host/gpu/GpuTypes.h"
#include "ui/PanelManager.h"

namespace {

// First picture of codes 0..16 of each font (-1: the font has no pictures), glyph size and
// advance in pixels.
constexpr std::int16_t FontFirstPicture[PanelManager::FontCount] = {8367, 8350, 8333, -1};
constexpr std::int16_t FontGlyphSize[PanelManager::FontCount] = {16, 18, 32, 16};
// Advances are smaller than the glyph quads, so neighbours overlap: in font 0 a quad 16 wide is
// followed by the next one after 10 pixels.
constexpr float FontAdvance[PanelManager::FontCount] = {10, 10, 16, 0};
// The last of the 18 glyph codes. A space takes a place and a node like a digit, but draws the
// shared blank texture.
constexpr std::int32_t BlankCode = 17;
constexpr float TextAdvance = 10;  // what a replaced text steps by, whatever the font

// Font 3 passes this test although it has no pictures; its textures stay -1.
bool ValidFont(std::int16_t font) {
    return font >= 0 && font < PanelManager::FontCount;
}

// State of one pop-up number, kept in its task. Interval, counter and lifetime count task steps;
// height and frames are handed on to the hop of each glyph.
struct PopUpNumberData {
    std::int16_t height;
    std::int16_t frames;
    std::int16_t interval;
    std::int16_t counter;
    std::int16_t lifetime;
    std::int16_t hopsStarted;
    std::int16_t glyphCount;
    std::int16_t label;
};

// State of one hopping glyph. step counts from the hop's own start, and state counts the turns
// made so far: 0 rising, 1 falling, 2 settled.
struct GlyphHopData {
    std::int16_t node;
    float speed;
    std::int16_t step;
    std::int16_t frames;
    std::int16_t state;
    std::int16_t remaining;
};

// Moves a glyph up and down once, holds it, then hides it. With height 12 and frames 4 the speed
// is 3: steps 0 to 2 rise by 9, steps 3 to 6 fall by 12, and step 7 rises by 3, so the glyph ends
// exactly where it began.
void GlyphHopTask() {
    auto* d = taskScheduler.CurrentData<GlyphHopData>();
    if (!d) return;
    if (d->state == 2) {
        // The hold ends on an exact match, so remaining must be at least 2 * frames, the step
        // count at which the hop settles.
        if (d->step == d->remaining) {
            modelLayer.Hide(d->node);
            taskScheduler.KillCurrent();
            return;
        }
    } else {
        // The turn is made before the move, so the last step of each leg already goes the other
        // way; that is what brings the sum of the moves back to zero.
        if (d->step % d->frames == d->frames - 1) ++d->state;
        modelLayer.MoveBy(d->node, 0, d->state % 2 == 0 ? -d->speed : d->speed, 0);
    }
    ++d->step;
}

// Gives one glyph its own task. The node is shown only once the task and its data exist, so a
// glyph without a task stays hidden. frames is a divisor here and must not be zero.
void StartGlyphHop(std::int16_t node, std::int16_t height, std::int16_t frames,
                   std::int16_t remaining) {
    std::int16_t task = taskScheduler.CreateTask<GlyphHopData>(GlyphHopTask);
    if (task < 0) return;
    auto* d = taskScheduler.Data<GlyphHopData>(task);
    if (!d) return;
    modelLayer.Show(node);
    d->node = node;
    d->speed = static_cast<float>(height) / static_cast<float>(frames);
    d->step = 0;
    d->frames = frames;
    d->state = 0;
    d->remaining = remaining;
}

// Starts one hop every interval steps, then frees the label when the lifetime is over.
void PopUpNumberTask() {
    auto* d = taskScheduler.CurrentData<PopUpNumberData>();
    if (!d) return;
    if (d->counter % d->interval == 0) {
        // Glyphs start from the right: with three of them k runs 2, 1, 0. After that k is negative
        // and no more hops start, though the count goes on.
        std::int16_t k = static_cast<std::int16_t>(d->glyphCount - d->hopsStarted - 1);
        if (k >= 0) {
            // Taking off the steps already gone makes the glyphs vanish together. With a lifetime
            // of 23 and an interval of 3, hops begun at 0, 3 and 6 get 22, 19 and 16 steps, and
            // each ends 22 after the first start.
            StartGlyphHop(
                panelManager.GetGlyphSprite(d->label, k), d->height, d->frames,
                static_cast<std::int16_t>(d->lifetime - d->hopsStarted * d->interval - 1));
        }
        ++d->hopsStarted;
    }
    if (d->counter == d->lifetime) {
        // Frees the glyph nodes too, so the lifetime must not end before the hops that move them.
        panelManager.FreeDigitLabel(d->label);
        d->label = -1;
        taskScheduler.KillCurrent();
    }
    ++d->counter;
}

}  // namespace

std::int16_t PanelManager::GlyphSize(std::int16_t font) {
    return ValidFont(font) ? FontGlyphSize[font] : 0;
}

// The codes follow the order of each font's pictures, so code c is found at the font's first
// picture plus c.
std::int32_t PanelManager::GlyphCode(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    switch (c) {
        case '.':
            return 10;
        case ':':
            return 11;
        case '/':
            return 12;
        case '%':
            return 13;
        case '+':
            return 14;
        case '-':
            return 15;
        case '>':
            return 16;
        case ' ':
            return BlankCode;
        default:
            return -1;  // takes no place, also either byte of a double-byte character
    }
}

// Gives -1 for a bad font or code, and also for a font that has no pictures.
std::int16_t PanelManager::FontTexture(std::int16_t font, std::int32_t code) const {
    if (!ValidFont(font) || code < 0 || code >= GlyphCodes) return -1;
    return fontTextures_[font][code];
}

// Loads 17 pictures for each font that has them: '7' in font 1 is picture 8350 + 7 = 8357. One
// blank texture serves the space in these fonts.
void PanelManager::BuildFonts() {
    const std::int16_t blank = pictureCache.CreateBlankVram(32, 32, -1);
    for (int f = 0; f < FontCount; ++f) {
        for (int c = 0; c < GlyphCodes; ++c) fontTextures_[f][c] = -1;
        // Textures are set to -1 before this test, so a font without pictures leaves no ids of an
        // earlier scene behind.
        if (FontFirstPicture[f] < 0) continue;
        for (int c = 0; c < BlankCode; ++c)
            fontTextures_[f][c] =
                pictureCache.LoadPictureToVram(static_cast<std::int16_t>(FontFirstPicture[f] + c));
        fontTextures_[f][BlankCode] = blank;
    }
}

// Clears the records without freeing their nodes, so it suits only the rebuild in Init;
// FreeDigitLabel is the way to drop a label in a running scene.
void PanelManager::ResetLabels() {
    defaultFont_ = 0;
    glyphMode_ = 0;
    nextGlyph_ = 0;
    for (DigitGlyph& glyph : glyphs_) glyph = DigitGlyph{};
    for (DigitLabel& label : labels_) label = DigitLabel{};
}

void PanelManager::SetDefaultFont(std::int16_t font) {
    if (ValidFont(font)) defaultFont_ = font;
}

// Claims a pool entry and builds its hidden node, returning the pool index or -1. While glyphMode_
// is 0 the entries are given out in order and freed ones are not reused; after 5120 have been
// handed out the mode becomes 1 and each call searches for a free one.
std::int16_t PanelManager::CreateGlyph(std::int32_t code, std::int16_t font) {
    std::int16_t index = -1;
    if (glyphMode_ == 1) {
        for (int i = 0; i < GlyphCount; ++i) {
            if (!glyphs_[i].inUse) {
                index = static_cast<std::int16_t>(i);
                break;
            }
        }
        if (index < 0) return -1;
    } else {
        // In order without a search until the pool has been handed out once.
        index = nextGlyph_++;
        if (nextGlyph_ >= GlyphCount) glyphMode_ = 1;
    }
    const std::int16_t texture = FontTexture(font, code);
    const float size = GlyphSize(font);
    // The height stands for both sides, so glyph textures are taken to be square.
    const float side = pictureCache.Height(texture);
    std::int16_t vb = meshManager.NewFlippedQuad(FloatPoint{0, 0}, FloatPoint{size, size},
                                                 FloatPoint{side, side}, 0, -1);
    std::int16_t node = modelLayer.NewQuad(IndexBufferPool::QuadId, vb, texture);
    if (node < 0) {
        // No node took over the vertex buffer, so it is given back here. The pool entry was never
        // marked in use and can still be found by a later search.
        meshManager.Release(vb);
        return -1;
    }
    modelLayer.SetAutoQuad(node, 1);
    modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(node, host::gpu::ColorOpTexture);
    modelLayer.SetPosition(node, 0, 0, 0);
    modelLayer.SetSize(node, size, size);
    modelLayer.Hide(node);
    DigitGlyph& glyph = glyphs_[index];
    glyph.sprite = node;
    glyph.inUse = 1;
    // Kept so that SetDigitLabelFont can find the same character in another font.
    glyph.code = code;
    return index;
}

// Returns an entry to the pool along with its node and vertex buffer. A second call finds the
// sprite at -1 and touches no node.
void PanelManager::FreeGlyph(std::int16_t index) {
    if (index < 0 || index >= GlyphCount) return;
    DigitGlyph& glyph = glyphs_[index];
    if (glyph.sprite >= 0) {
        // The buffer id has to be read while the node still exists; the buffer itself is released
        // only after the node that uses it.
        std::int16_t vb = modelLayer.GetVertexBuffer(glyph.sprite);
        modelLayer.Hide(glyph.sprite);
        modelLayer.Detach(glyph.sprite);
        modelLayer.FreeNode(glyph.sprite);
        meshManager.Release(vb);
    }
    glyph.inUse = 0;
    glyph.sprite = -1;
}

// The callers' 16 bytes are enough: the longest value, -2147483648, takes 11 characters and the
// closing zero.
void PanelManager::DigitText(std::int32_t number, char* out, int size) const {
    std::snprintf(out, static_cast<size_t>(size), "%d", static_cast<int>(number));
}

// Returns the label id, or -1 when all 512 are in use. A font of -1, or any invalid one, means the
// default font. The glyph nodes start hidden, so the label needs ShowDigitLabel.
std::int16_t PanelManager::CreateDigitLabel(const char* text, std::int16_t font) {
    if (font == -1 || !ValidFont(font)) font = defaultFont_;
    std::int16_t d = -1;
    for (int i = 0; i < LabelCount; ++i) {
        if (!labels_[i].inUse) {
            d = static_cast<std::int16_t>(i);
            break;
        }
    }
    if (d < 0) return -1;
    DigitLabel& label = labels_[d];
    label.inUse = 1;
    label.count = 0;
    // A label holds 20 glyphs; the rest of a longer text is not shown.
    for (const char* c = text ? text : ""; *c && label.count < DigitLabel::MaxGlyphs; ++c) {
        std::int32_t code = GlyphCode(static_cast<unsigned char>(*c));
        // Skipped bytes leave no gap: "12a3" becomes three glyphs.
        if (code < 0) continue;
        std::int16_t glyph = CreateGlyph(code, font);
        if (glyph < 0) break;  // pool exhausted: the text ends here
        label.glyphs[label.count++] = glyph;
    }
    for (int i = label.count; i < DigitLabel::MaxGlyphs; ++i) label.glyphs[i] = -1;
    label.font = font;
    label.advance = FontAdvance[font];
    label.alpha = 255;
    label.red = label.green = label.blue = 255;
    label.blendMode = 2;
    label.colorOp = 1;
    // Must come after count and advance are set, since the glyph origins are worked out from both.
    SetDigitLabelOrigin(d, 0, 0, 0);
    label.scaleX = label.scaleY = 1;
    label.rotation = 0;
    return d;
}

std::int16_t PanelManager::CreateNumberLabel(std::int32_t number, std::int16_t font) {
    char text[16];
    DigitText(number, text, sizeof text);
    return CreateDigitLabel(text, font);
}

// Changes the text but keeps the nodes that can be reused. Going from "100" to "95" puts new
// textures on the first two glyphs and frees the third. A null text acts like an empty one and
// leaves no glyphs.
void PanelManager::SetDigitText(std::int16_t d, const char* text) {
    if (!ValidLabel(d)) return;
    DigitLabel& label = labels_[d];
    std::int32_t codes[DigitLabel::MaxGlyphs];
    int n = 0;
    for (const char* c = text ? text : ""; *c && n < DigitLabel::MaxGlyphs; ++c) {
        std::int32_t code = GlyphCode(static_cast<unsigned char>(*c));
        if (code >= 0) codes[n++] = code;
    }
    // The old count and first node are taken before any change; they separate reused glyphs from
    // new ones and mark the depth for the new ones.
    const int oldCount = label.count;
    const std::int16_t firstNode =
        oldCount > 0 && GlyphAt(label.glyphs[0]) ? glyphs_[label.glyphs[0]].sprite : -1;
    int newCount = 0;
    for (int k = 0; k < n; ++k) {
        if (k < oldCount) {
            DigitGlyph& glyph = glyphs_[label.glyphs[k]];
            glyph.code = codes[k];
            modelLayer.SetTexture(glyph.sprite, FontTexture(label.font, codes[k]));
        } else {
            std::int16_t g = CreateGlyph(codes[k], label.font);
            // With the pool exhausted the text ends here, and only the glyphs made so far are
            // counted.
            if (g < 0) break;
            label.glyphs[k] = g;
            // New glyphs draw at the label's depth; a label without glyphs keeps them at the end.
            if (firstNode >= 0) modelLayer.InsertAfter(firstNode, glyphs_[g].sprite);
        }
        ++newCount;
    }
    for (int k = newCount; k < oldCount; ++k) {
        FreeGlyph(label.glyphs[k]);
        label.glyphs[k] = -1;
    }
    label.count = static_cast<std::int16_t>(newCount);
    // Three digits in font 2 start 48 pixels wide and become 30 wide at the first text change. The
    // origin call below needs this value.
    label.advance = TextAdvance;
    // New glyphs come from CreateGlyph with its defaults, so origin, position, blending, colour,
    // scale and rotation are applied again from the label. Visibility comes last, and with save 0
    // it leaves the Panel's saved value alone.
    SetDigitLabelOrigin(d, label.originX, label.originY, label.alignment);
    MoveDigitLabelBy(d, 0, 0);
    SetDigitLabelColorOp(d, label.colorOp);
    SetDigitLabelBlendMode(d, label.blendMode);
    SetDigitLabelAlpha(d, label.alpha);
    SetDigitLabelColor(d, label.red, label.green, label.blue);
    SetDigitLabelScale(d, label.scaleX, label.scaleY);
    SetDigitLabelRotation(d, label.rotation);
    ShowDigitLabel(d, label.visible, 0);
}

void PanelManager::SetDigitNumber(std::int16_t d, std::int32_t number) {
    char text[16];
    DigitText(number, text, sizeof text);
    SetDigitText(d, text);
}

void PanelManager::FreeDigitLabel(std::int16_t d) {
    if (!ValidLabel(d)) return;
    DigitLabel& label = labels_[d];
    for (int i = 0; i < label.count; ++i) {
        FreeGlyph(label.glyphs[i]);
        label.glyphs[i] = -1;
    }
    label.inUse = 0;
    label.count = 0;
}

// For a free label (x, y) is the screen position. For an attached one it counts from the content
// area (anchor 0) or from the frame corner.
void PanelManager::MoveDigitLabel(std::int16_t d, float x, float y) {
    if (!ValidLabel(d)) return;
    DigitLabel& label = labels_[d];
    if (!ValidPanel(label.panel)) {
        for (int i = 0; i < label.count; ++i)
            if (const DigitGlyph* glyph = GlyphAt(label.glyphs[i]))
                modelLayer.SetPosition(glyph->sprite, x, y, 0);
    } else {
        // The glyphs sit at the Panel's position and are placed by their origins, the content
        // margins included, so that they scale and turn about the Panel's pivot with it.
        const Panel& panel = panels_[label.panel];
        // The result is the offset from the pivot. A label at (10, 5) with anchor 0, margins of 24
        // and pivot (0, 0) gets (34, 29).
        float ox = x - panel.pivotX, oy = y - panel.pivotY;
        if (label.anchor == 0) {
            ox += static_cast<float>(panel.marginLeft);
            oy += static_cast<float>(panel.marginTop);
        }
        for (int i = 0; i < label.count; ++i)
            if (const DigitGlyph* glyph = GlyphAt(label.glyphs[i]))
                modelLayer.SetPosition(glyph->sprite, panel.x, panel.y, 0);
        // An attached label's origin is worked out anew on each move, so one set directly by a
        // caller lasts only until the Panel or label moves.
        SetDigitLabelOrigin(d, ox, oy, label.alignment);
    }
    for (int i = 0; i < label.count; ++i)
        if (const DigitGlyph* glyph = GlyphAt(label.glyphs[i]))
            modelLayer.SetColor(glyph->sprite, label.red, label.green, label.blue);
    // The relative position is stored, not the offset passed on above; otherwise pivot and margins
    // would be added again at each move by zero.
    label.x = x;
    label.y = y;
}

void PanelManager::MoveDigitLabelBy(std::int16_t d, float dx, float dy) {
    if (!ValidLabel(d)) return;
    MoveDigitLabel(d, labels_[d].x + dx, labels_[d].y + dy);
}

// Places the glyphs side by side through their origins, at a shared position. With alignment 1, x
// is the right end: three glyphs with an advance of 10 at x = 100 get the origins -70, -80 and
// -90. An alignment of -1 keeps the present one.
void PanelManager::SetDigitLabelOrigin(std::int16_t d, float x, float y, std::int16_t alignment) {
    if (!ValidLabel(d)) return;
    DigitLabel& label = labels_[d];
    if (alignment == -1) alignment = label.alignment;
    const float width = label.count * label.advance;
    const float start = alignment == 1 ? x - width : x;
    for (int i = 0; i < label.count; ++i)
        if (const DigitGlyph* glyph = GlyphAt(label.glyphs[i]))
            modelLayer.SetOrigin(glyph->sprite, -(start + i * label.advance), -y);
    label.originX = x;
    label.originY = y;
    label.textWidth = width;
    label.alignment = alignment;
}

void PanelManager::SetDigitLabelAlign(std::int16_t d, std::int16_t alignment) {
    if (!ValidLabel(d)) return;
    labels_[d].alignment = alignment;
    SetDigitLabelOrigin(d, labels_[d].originX, labels_[d].originY, alignment);
}

// Glyphs are drawn only if both the label and its Panel are visible. ShowPanel brings back labels
// whose saved value is exactly 1, so pass 1 to show when saving.
void PanelManager::ShowDigitLabel(std::int16_t d, std::int16_t show, std::int16_t save) {
    if (!ValidLabel(d)) return;
    DigitLabel& label = labels_[d];
    bool on = show != 0;
    if (ValidPanel(label.panel)) {
        Panel& panel = panels_[label.panel];
        if (save == -1) {
            for (AttachedLabel& record : panel.labels)
                if (record.inUse && record.label == d) record.savedVisible = show;
        }
        on = on && panel.visible;
    }
    for (int i = 0; i < label.count; ++i)
        if (const DigitGlyph* glyph = GlyphAt(label.glyphs[i]))
            modelLayer.SetShown(glyph->sprite, on);
    // Keeps what was asked for, even when a hidden Panel holds the glyphs back.
    label.visible = show;
}

// Takes the Panel's first free record; with none free the label stays as it was. Nothing moves
// yet: the next MoveDigitLabel or LayoutFrame places the glyphs.
void PanelManager::AttachDigitLabel(std::int16_t p, std::int16_t d) {
    if (!ValidPanel(p) || !ValidLabel(d)) return;
    Panel& panel = panels_[p];
    for (AttachedLabel& record : panel.labels) {
        if (record.inUse) continue;
        record.label = d;
        record.inUse = 1;
        ++panel.labelCount;
        labels_[d].panel = p;
        // Attaching sets the anchor to the frame, so SetDigitLabelAnchor has to be called
        // afterwards.
        labels_[d].anchor = 1;
        return;
    }
}

// Has no effect on a label without a Panel. The new anchor shows at the next move or layout.
void PanelManager::SetDigitLabelAnchor(std::int16_t d, std::int16_t anchor) {
    if (ValidLabel(d) && labels_[d].panel >= 0) labels_[d].anchor = anchor;
}

// Takes 0 to 255, since the label keeps its copy in one byte for glyphs that SetDigitText adds
// later.
void PanelManager::SetDigitLabelAlpha(std::int16_t d, int alpha) {
    if (!ValidLabel(d)) return;
    DigitLabel& label = labels_[d];
    for (int i = 0; i < label.count; ++i)
        if (const DigitGlyph* glyph = GlyphAt(label.glyphs[i]))
            modelLayer.SetAlpha(glyph->sprite, alpha);
    label.alpha = static_cast<std::uint8_t>(alpha);
}

// Each part takes 0 to 255. The stored colour is used again by every MoveDigitLabel, so set it
// here and not on the sprites.
void PanelManager::SetDigitLabelColor(std::int16_t d, int red, int green, int blue) {
    if (!ValidLabel(d)) return;
    DigitLabel& label = labels_[d];
    for (int i = 0; i < label.count; ++i)
        if (const DigitGlyph* glyph = GlyphAt(label.glyphs[i]))
            modelLayer.SetColor(glyph->sprite, red, green, blue);
    label.red = static_cast<std::uint8_t>(red);
    label.green = static_cast<std::uint8_t>(green);
    label.blue = static_cast<std::uint8_t>(blue);
}

void PanelManager::SetDigitLabelBlendMode(std::int16_t d, std::int16_t mode) {
    if (!ValidLabel(d)) return;
    DigitLabel& label = labels_[d];
    for (int i = 0; i < label.count; ++i)
        if (const DigitGlyph* glyph = GlyphAt(label.glyphs[i]))
            modelLayer.SetBlendMode(glyph->sprite, mode);
    label.blendMode = mode;
}

void PanelManager::SetDigitLabelColorOp(std::int16_t d, std::int16_t op) {
    if (!ValidLabel(d)) return;
    DigitLabel& label = labels_[d];
    for (int i = 0; i < label.count; ++i)
        if (const DigitGlyph* glyph = GlyphAt(label.glyphs[i]))
            modelLayer.SetColorOp(glyph->sprite, op);
    label.colorOp = op;
}

void PanelManager::SetDigitLabelFilter(std::int16_t d, std::int16_t filter) {
    if (!ValidLabel(d)) return;
    DigitLabel& label = labels_[d];
    for (int i = 0; i < label.count; ++i)
        if (const DigitGlyph* glyph = GlyphAt(label.glyphs[i]))
            modelLayer.SetFilter(glyph->sprite, filter);
    label.filter = filter;
}

// Glyph origins refer to one common point, so the text grows as a whole: at sx = 2 a glyph 20
// pixels along is drawn at 40.
void PanelManager::SetDigitLabelScale(std::int16_t d, float sx, float sy) {
    if (!ValidLabel(d)) return;
    DigitLabel& label = labels_[d];
    for (int i = 0; i < label.count; ++i)
        if (const DigitGlyph* glyph = GlyphAt(label.glyphs[i]))
            modelLayer.SetScale(glyph->sprite, sx, sy, 0);
    label.scaleX = sx;
    label.scaleY = sy;
}

void PanelManager::SetDigitLabelRotation(std::int16_t d, float angle) {
    if (!ValidLabel(d)) return;
    DigitLabel& label = labels_[d];
    for (int i = 0; i < label.count; ++i)
        if (const DigitGlyph* glyph = GlyphAt(label.glyphs[i]))
            modelLayer.SetRotation(glyph->sprite, 0, 0, angle);
    label.rotation = angle;
}

// Swaps texture, size and texture coordinates on the existing nodes, so their depth is kept. The
// advance is left as it was.
void PanelManager::SetDigitLabelFont(std::int16_t d, std::int16_t font) {
    if (!ValidLabel(d) || !labels_[d].inUse || !ValidFont(font)) return;
    DigitLabel& label = labels_[d];
    const float size = GlyphSize(font);
    for (int i = 0; i < label.count; ++i) {
        const DigitGlyph* glyph = GlyphAt(label.glyphs[i]);
        if (!glyph) continue;
        const std::int16_t texture = FontTexture(font, glyph->code);
        const float side = pictureCache.Height(texture);
        modelLayer.SetTexture(glyph->sprite, texture);
        modelLayer.SetSize(glyph->sprite, size, size);
        // Glyph size and texture side both depend on the font, so the coordinates of the old font
        // would not fit.
        meshManager.RefillFlippedQuad(modelLayer.GetVertexBuffer(glyph->sprite), FloatPoint{0, 0},
                                      FloatPoint{size, size}, FloatPoint{side, side}, 0);
    }
    label.font = font;
}

std::int16_t PanelManager::GetGlyphCount(std::int16_t d) const {
    return ValidLabel(d) ? labels_[d].count : 0;
}

// Gives -1 for a bad label or an index past its glyphs.
std::int16_t PanelManager::GetGlyphSprite(std::int16_t d, std::int16_t i) const {
    if (!ValidLabel(d) || i < 0 || i >= labels_[d].count) return -1;
    const DigitGlyph* glyph = GlyphAt(labels_[d].glyphs[i]);
    return glyph ? glyph->sprite : -1;
}

void PanelManager::RaiseDigitLabel(std::int16_t d) {
    if (!ValidLabel(d)) return;
    const DigitLabel& label = labels_[d];
    for (int i = 0; i < label.count; ++i)
        if (const DigitGlyph* glyph = GlyphAt(label.glyphs[i]))
            modelLayer.MoveTo2DRoot(glyph->sprite);
}

// Shows a number whose digits hop up one after another and then vanish together. It needs no
// further calls, as its task frees the label.
void PanelManager::PopUpNumber(std::int32_t number, std::int32_t x, std::int32_t y,
                               std::int16_t height, std::int16_t frames, std::int16_t interval,
                               std::int16_t hold, std::int32_t colour) {
    std::int16_t task = taskScheduler.CreateTask<PopUpNumberData>(PopUpNumberTask);
    if (task < 0) return;
    auto* d = taskScheduler.Data<PopUpNumberData>(task);
    std::int16_t label = CreateNumberLabel(number, 2);
    if (!d || label < 0) {
        // The task's data has not been filled in yet, so it must not be left to run.
        taskScheduler.RemoveAt(task);
        return;
    }
    // The digits stay hidden here; StartGlyphHop shows each one as its hop begins.
    ShowDigitLabel(label, 0, 0);
    MoveDigitLabel(label, static_cast<float>(x), static_cast<float>(y));
    SetDigitLabelColorOp(label, host::gpu::ColorOpModulate);
    // For example 0xFF8040 gives red 64, green 128 and blue 255.
    SetDigitLabelColor(label, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    // Counts of zero would divide by zero in the steps; one frame is the least.
    d->height = height;
    d->frames = frames > 0 ? frames : 1;
    d->interval = interval > 0 ? interval : 1;
    d->glyphCount = GetGlyphCount(label);
    // With frames 4, hold 10, interval 3 and three digits this is 4 + 10 + 9 = 23 steps.
    d->lifetime = static_cast<std::int16_t>(frames + hold + d->interval * d->glyphCount);
    d->counter = 0;
    d->hopsStarted = 0;
    d->label = label;
}
