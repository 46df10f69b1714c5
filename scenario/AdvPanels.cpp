// The story scene's own interface pieces: the message frame with its button bar and the backlog
// panel with its buttons, scroll thumb and row highlight, built from two sheet pictures.
#include <algorithm>
#include <iterator>

#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "scenario/AdvScene.h"
#include "scenario/AdvSheetPieces.h"
#include "scenario/MessageWindow.h"
#include "ui/UiServices.h"

namespace {

// Builds the message frame from table-driven sheet pieces, moves it together with its text and
// polls its three buttons. CreateAdvPanels comes first: it loads the sheets and stores the node
// numbers that placing and hit testing use, and it passes the same sheets and colour on to the
// backlog. The frame's position is kept apart from its shake offset, so the frame can be placed
// again for each new offset. UpdateButtonBar turns the mouse position into hover images and
// sounds, and a click into auto mode, read skip or the backlog.
constexpr std::uint8_t LeftButton = 0;
// The message frame's pieces are given for the frame at rest.
constexpr std::int16_t FrameRestY = 392;

// The message frame: two fills, the ten frame pieces, then the bar's three buttons and their
// hover images (interface sheet).
constexpr SheetPiece MessageFramePieces[AdvScene::MessageFrameNodeCount] = {
    {0, 0, 0, 0, 4, 396, 632, 80},        // fill
    {0, 0, 0, 0, 507, 378, 128, 14},      // tab fill
    {0, 0, 19, 19, 0, 392, 19, 19},       // top-left corner
    {0, 19, 19, 19, 0, 461, 19, 19},      // bottom-left corner
    {19, 0, 19, 19, 621, 374, 19, 19},    // tab top-right corner
    {19, 19, 19, 19, 621, 461, 19, 19},   // bottom-right corner
    {38, 0, 15, 4, 19, 392, 621, 4},      // top edge
    {38, 4, 15, 4, 19, 476, 602, 4},      // bottom edge
    {38, 8, 4, 15, 0, 411, 4, 50},        // left edge
    {42, 8, 4, 15, 636, 392, 4, 69},      // right edge
    {0, 0, 19, 19, 504, 374, 19, 19},     // tab top-left corner
    {38, 0, 15, 4, 523, 374, 98, 4},      // tab top edge
    {0, 120, 33, 15, 521, 378, 33, 15},   // auto
    {33, 120, 33, 15, 555, 378, 33, 15},  // skip
    {66, 120, 33, 15, 589, 378, 33, 15},  // log
    {0, 136, 33, 15, 521, 378, 33, 15},   // auto, hover
    {33, 136, 33, 15, 555, 378, 33, 15},  // skip, hover
    {66, 136, 33, 15, 589, 378, 33, 15},  // log, hover
};
// Pieces below this index are cut from the frame sheet, the rest from the interface sheet, so the
// table's order decides which sheet a piece uses.
constexpr int FrameSheetPieces = 12;
// Button b is node 12 + b and its hover image node 15 + b: b = 1 gives nodes 13 and 16, the two
// skip images.
constexpr int FirstBarButton = 12, FirstBarHover = 15;

}  // namespace

// Each side falls back to the nominal size by itself, so a sheet that did not load still gives
// usable dimensions.
FloatPoint SheetSize(std::int16_t texture, float nominal) {
    const float w = texture >= 0 ? pictureCache.Width(texture) : 0;
    const float h = texture >= 0 ? pictureCache.Height(texture) : 0;
    return {w > 0 ? w : nominal, h > 0 ? h : nominal};
}

// The fill colour is four bytes, red, green, blue and alpha, and is read only for fill pieces.
// Gives -1 if no node could be made.
std::int16_t NewSheetPiece(const SheetPiece& piece, std::int16_t sheet, const FloatPoint& sheetSize,
                           const std::uint8_t* fill) {
    // A source width of 0 marks a plain fill: it gets no sheet and a 1 x 1 source area in place of
    // the empty one.
    const bool isFill = piece.uw == 0;
    const std::int16_t node = modelLayer.NewSpriteFromRects(
        {piece.u, piece.v}, {isFill ? 1.0f : piece.uw, isFill ? 1.0f : piece.vh},
        {piece.x, piece.y}, isFill ? FloatPoint{1, 1} : sheetSize, isFill ? -1 : sheet);
    if (node < 0) return -1;
    modelLayer.SetAutoQuad(node, 1);
    // The drawn size is independent of the source size, which lets a 15 pixel strip stretch into
    // the 621 pixel top edge.
    modelLayer.SetSize(node, piece.w, piece.h);
    modelLayer.SetOrigin(node, 0, 0);
    modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
    if (isFill) {
        modelLayer.SetColorOp(node, host::gpu::ColorOpDiffuse);
        modelLayer.SetColor(node, fill[0], fill[1], fill[2]);
        modelLayer.SetAlpha(node, fill[3]);
    }
    return node;
}

void AdvScene::CreateAdvPanels() {
    // Loaded before the two builders below, which need the sheet numbers. A sheet already held is
    // kept.
    if (frameSheet < 0) frameSheet = pictureCache.LoadPictureToVram(FrameSheetPicture);
    if (interfaceSheet < 0) interfaceSheet = pictureCache.LoadPictureToVram(InterfaceSheetPicture);
    CreateMessageFrame();
    backlog_.Create(frameSheet, interfaceSheet, panelColor);
}

void AdvScene::CreateMessageFrame() {
    const FloatPoint frameSize = SheetSize(frameSheet, FrameSheetSide);
    const FloatPoint interfaceSize = SheetSize(interfaceSheet, InterfaceSheetSide);
    for (int i = 0; i < MessageFrameNodeCount; ++i) {
        const bool fromFrame = i < FrameSheetPieces;
        messageFrameNodes[i] =
            NewSheetPiece(MessageFramePieces[i], fromFrame ? frameSheet : interfaceSheet,
                          fromFrame ? frameSize : interfaceSize, panelColor);
        // Nodes 0 to 14 start visible; the hover images wait for UpdateButtonBar.
        modelLayer.SetShown(messageFrameNodes[i], i < FirstBarHover);
    }
}

void AdvScene::PlaceMessageFrame(std::int16_t x, std::int16_t y) {
    const float dx = static_cast<float>(x + messageFrameShakeX);
    // The table holds screen positions for a frame at y 392, so that height is taken off: y 392
    // gives an offset of 0 and y 400 moves each piece down by 8.
    const float dy = static_cast<float>(y + messageFrameShakeY - FrameRestY);
    for (int i = 0; i < MessageFrameNodeCount; ++i)
        modelLayer.SetPosition(messageFrameNodes[i], MessageFramePieces[i].x + dx,
                               MessageFramePieces[i].y + dy, 0);
    // The text gets the same shake as the frame and stays inset by 32 and 8: a frame at 0, 392
    // puts it at 32, 400.
    messageWindow.MoveTo(static_cast<std::int16_t>(x + messageFrameShakeX + 32),
                         static_cast<std::int16_t>(y + messageFrameShakeY + 8));
    // Stored without the shake. Otherwise each SetMessageFrameShake call would add its offset to
    // the one before.
    messageFrameX = x;
    messageFrameY = y;
}

// Returns 1 when a click landed on a button, even if skipping was refused, and 0 otherwise.
int AdvScene::UpdateButtonBar() {
    std::int32_t px = 0, py = 0;
    uiServices.GetMousePosition(px, py);
    std::int16_t button = -1;
    for (std::int16_t b = 0; b < BarButtonCount; ++b)
        if (modelLayer.HitTest(messageFrameNodes[FirstBarButton + b], static_cast<std::int16_t>(px),
                               static_cast<std::int16_t>(py))) {
            button = b;
            break;
        }
    for (std::int16_t b = 0; b < BarButtonCount; ++b)
        modelLayer.SetShown(messageFrameNodes[FirstBarHover + b], b == button);
    // Sounds only when the pointer reaches another button. Leaving the bar stores -1, so coming
    // back to the same button sounds again.
    if (button >= 0 && button != hoveredButton) PlaySe(SeCursor);
    hoveredButton = button;
    if (button < 0 || !gameState.IsButtonClicked(LeftButton)) return 0;
    switch (button) {
        case BarAuto:
            PlaySe(SePick);
            interpreter.SetAutoMode(1);
            break;
        case BarSkip:
            // Only text read before may be skipped.
            if (interpreter.scriptWasRead) {
                PlaySe(SePick);
                StopSounds();
                interpreter.BeginReadSkip();
            } else {
                PlaySe(SeUnavailable);
            }
            break;
        default:
            backlog_.Open();
            break;
    }
    return 1;
}

// The offset replaces the last one and is not added to it, so 0, 0 puts the frame back in its
// place.
void AdvScene::SetMessageFrameShake(std::int16_t dx, std::int16_t dy) {
    messageFrameShakeX = dx;
    messageFrameShakeY = dy;
    PlaceMessageFrame(messageFrameX, messageFrameY);
}
