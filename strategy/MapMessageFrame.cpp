// The message frame and the portrait quads that the strategy map lends its map scripts.
#include "strategy/MapMessageFrame.h"

#include <cstdint>

#include "engine/render/Geometry.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "host/gpu/GpuTypes.h"
#include "scenario/MessageWindow.h"
#include "scenario/ScenarioNumbers.h"

namespace {

// The message text's place inside the frame.
constexpr std::int16_t FrameTextX = 32, FrameTextY = 8;

// One border piece: its cell on the frame sheet, and its place and size relative to the
// frame's top-left corner. With the corner at (0, 392) the frame covers the bottom 88 rows.
struct FramePiece {
    float cellX, cellY, cellWidth, cellHeight;
    float x, y, width, height;
};
constexpr FramePiece BorderPieces[8] = {
    {0, 0, 19, 19, 0, 0, 19, 19},       // top-left corner
    {0, 19, 19, 19, 0, 69, 19, 19},     // bottom-left corner
    {19, 0, 19, 19, 621, 0, 19, 19},    // top-right corner
    {19, 19, 19, 19, 621, 69, 19, 19},  // bottom-right corner
    {38, 0, 15, 4, 19, 0, 602, 4},      // top edge
    {38, 4, 15, 4, 19, 84, 602, 4},     // bottom edge
    {38, 8, 4, 15, 0, 19, 4, 50},       // left edge
    {42, 8, 4, 15, 636, 19, 4, 50},     // right edge
};
// The translucent blue behind the text, inside the border.
constexpr float BackgroundX = 4, BackgroundY = 4, BackgroundWidth = 636, BackgroundHeight = 80;
constexpr std::uint8_t BackgroundColour[4] = {0, 0, 255, 128};  // red, green, blue, alpha

}  // namespace

void MapMessageFrame::Build() {
    const std::int16_t sheet = pictureCache.LoadPictureToVram(FrameSheetPicture);
    const FloatPoint sheetSize{FrameSheetSide, FrameSheetSide};
    auto place = [this](std::int16_t node, float x, float y, float width, float height) {
        modelLayer.SetPosition(node, savedX, savedY, 0);
        modelLayer.SetAutoQuad(node, 1);
        modelLayer.SetSize(node, width, height);
        // Every piece stands at the frame's corner; its origin carries it to its own place.
        modelLayer.SetOrigin(node, -x, -y);
        modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
        modelLayer.Hide(node);
    };
    // The background goes first so that the border draws over its edges.
    const std::int16_t background =
        modelLayer.NewSpriteFromRects({0, 0}, {1, 1}, {0, 0}, {1, 1}, -1);
    if (background >= 0) {
        place(background, BackgroundX, BackgroundY, BackgroundWidth, BackgroundHeight);
        modelLayer.SetColorOp(background, host::gpu::ColorOpDiffuse);
        modelLayer.SetColor(background, BackgroundColour[0], BackgroundColour[1],
                            BackgroundColour[2]);
        modelLayer.SetAlpha(background, BackgroundColour[3]);
    }
    for (int i = 0; i < 8; ++i) {
        const FramePiece& piece = BorderPieces[i];
        const std::int16_t node = modelLayer.NewSpriteFromRects({piece.cellX, piece.cellY},
                                                                {piece.cellWidth, piece.cellHeight},
                                                                {0, 0}, sheetSize, sheet);
        if (node >= 0) place(node, piece.x, piece.y, piece.width, piece.height);
        nodes[i] = node;
    }
    nodes[8] = background;
    frameX = savedX;
    frameY = savedY;
}

void MapMessageFrame::BuildPortraits() {
    for (int i = 0; i < 2; ++i) {
        const std::int16_t texture = pictureCache.CreateBlankVram(PortraitSide, PortraitSide, -1);
        const std::int16_t mesh = meshManager.NewRectQuad(0, 0, PortraitSide - 1, PortraitSide - 1);
        const std::int16_t node = modelLayer.NewQuad(IndexBufferPool::QuadId, mesh, texture);
        portraitNodes[i] = node;
        if (node < 0) continue;
        modelLayer.SetSize(node, PortraitSide, PortraitSide);
        modelLayer.SetAutoQuad(node, 1);
        modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
        modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
        modelLayer.SetPosition(node, static_cast<float>(i * 384 - 128), 0, 0);
        modelLayer.Hide(node);
    }
}

void MapMessageFrame::Place(std::int16_t x, std::int16_t y) {
    for (std::int16_t node : nodes) modelLayer.SetPosition(node, x, y, 0);
    messageWindow.MoveTo(static_cast<std::int16_t>(x + FrameTextX),
                         static_cast<std::int16_t>(y + FrameTextY));
    frameX = x;
    frameY = y;
}

void MapMessageFrame::ShowNodes(bool show) const {
    for (std::int16_t node : nodes) {
        if (show)
            modelLayer.Show(node);
        else
            modelLayer.Hide(node);
    }
}

void MapMessageFrame::Position(float& outX, float& outY) const {
    outX = frameX;
    outY = frameY;
}
