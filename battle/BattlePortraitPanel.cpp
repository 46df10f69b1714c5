/*
 * Draws the lower screen as two quad nodes, one for the frame and one for the portrait box at its
 * left. Build loads a picture for each unit with a character, adds a blank picture, and gives the
 * portrait node a texture of its own. Show then changes what is seen by copying one of the loaded
 * pictures into that texture, so the node and its mesh stay as built. Until Build has run the
 * texture ids are -1 and Show does nothing.
 */
#include "battle/BattlePortraitPanel.h"

#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"

namespace {

// The portrait sheets' first picture, and the lower frame's sheet.
constexpr std::int16_t FirstPortraitPicture = 2867;
constexpr std::int16_t BottomFrameSheet = 23668;

// The lower-screen frame: its sixteen pieces, screen rectangle, sheet point and size.
struct FramePiece {
    // Left, top, right and bottom in screen pixels.
    FloatRect screen;
    FloatPoint sheet, size;
};
// The first eight pieces frame the wide box from x 89, the last eight the portrait box from x 0.
// Each group has four 19 by 19 corners, then top, bottom, left and right edges. An edge stretches
// a short strip of the sheet: the wide top edge spreads 15 sheet pixels over 513 on screen.
constexpr FramePiece BottomFramePieces[16] = {
    {{89, 392, 108, 411}, {0, 0}, {19, 19}},   {{89, 461, 108, 480}, {0, 19}, {19, 19}},
    {{621, 392, 640, 411}, {19, 0}, {19, 19}}, {{621, 461, 640, 480}, {19, 19}, {19, 19}},
    {{108, 392, 621, 396}, {38, 0}, {15, 4}},  {{108, 476, 621, 480}, {38, 4}, {15, 4}},
    {{89, 411, 92, 461}, {38, 8}, {4, 15}},    {{636, 411, 639, 461}, {42, 8}, {4, 15}},
    {{0, 392, 19, 411}, {0, 0}, {19, 19}},     {{0, 461, 19, 480}, {0, 19}, {19, 19}},
    {{69, 392, 88, 410}, {19, 0}, {19, 19}},   {{69, 461, 88, 480}, {19, 19}, {19, 19}},
    {{18, 392, 69, 396}, {38, 0}, {15, 4}},    {{18, 476, 69, 480}, {38, 4}, {15, 4}},
    {{0, 411, 4, 461}, {38, 8}, {4, 15}},      {{84, 411, 88, 461}, {42, 8}, {4, 15}},
};

}  // namespace

void BattlePortraitPanel::Build(const std::int16_t (&characters)[battle::UnitCount]) {
    BuildPortraits(characters);
    BuildBottomFrame();
}

void BattlePortraitPanel::Show(std::int16_t unit) {
    const std::int16_t source =
        unit >= 0 && unit < battle::UnitCount && portraitTextures_[unit] >= 0
            ? portraitTextures_[unit]
            : blankPortrait_;
    // Copying replaces the pixels the portrait node already draws, so nothing has to be rebuilt.
    if (source >= 0 && portraitRender_ >= 0) pictureCache.CopyTexture(portraitRender_, source);
}

void BattlePortraitPanel::BuildPortraits(const std::int16_t (&characters)[battle::UnitCount]) {
    for (int u = 0; u < battle::UnitCount; ++u) {
        const std::int16_t c = characters[u];
        portraitTextures_[u] = c > 0 ? pictureCache.LoadPicture(
                                           static_cast<std::int16_t>(gameState.CharacterPicture(c) +
                                                                     FirstPortraitPicture),
                                           -1)
                                     : static_cast<std::int16_t>(-1);
    }
    blankPortrait_ = pictureCache.CreateBlank(128, 128, -1);
    // The shown texture is a copy of its own. Were the node to draw the blank picture itself, the
    // first portrait copied in would overwrite the blank.
    portraitRender_ = pictureCache.MakeVramCopy(blankPortrait_);
    const FloatRect rect{0, 392, 88, 480};
    // 88 / 128 = 0.6875, so the 88 pixel box shows the top left 88 by 88 part of a 128 pixel
    // texture at its own size.
    const FloatRect uv{0, 0, 0.6875f, 0.6875f};
    const std::int16_t vb = meshManager.WriteScreenQuads(&rect, &uv, 0xFFFFFFFFu, 1, -1);
    portraitNode_ = modelLayer.NewQuad(-2, vb, portraitRender_);
    modelLayer.SetBlendMode(portraitNode_, host::gpu::BlendAlpha);
    modelLayer.Show(portraitNode_);
}

void BattlePortraitPanel::BuildBottomFrame() {
    const std::int16_t sheet = pictureCache.LoadPictureToVram(BottomFrameSheet);
    FloatRect rects[16];
    FloatPoint points[16], sizes[16];
    for (int i = 0; i < 16; ++i) {
        rects[i] = BottomFramePieces[i].screen;
        points[i] = BottomFramePieces[i].sheet;
        sizes[i] = BottomFramePieces[i].size;
    }
    const std::int16_t vb =
        meshManager.NewTexturedQuadsFromRects(rects, points, sizes, {64, 64}, 16, -1);
    // The index list must cover as many quads as the vertex buffer holds, sixteen here.
    bottomFrameNode_ = modelLayer.NewQuad(indexBufferPool.NewQuadList(16), vb, sheet);
    modelLayer.SetBlendMode(bottomFrameNode_, host::gpu::BlendAlpha);
    modelLayer.Show(bottomFrameNode_);
}
