// The story scene's own interface pieces: the message frame with its button bar and the backlog
// panel with its buttons, scroll thumb and row highlight, built from two sheet pictures.
#include <algorithm>
#include <iterator>

#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "scenario/AdvScene.h"
#include "scenario/MessageWindow.h"
#include "ui/UiServices.h"

namespace {

constexpr std::uint8_t LeftButton = 0;
// The message frame's pieces are given for the frame at rest.
constexpr std::int16_t FrameRestY = 392;
constexpr float FrameSheetSide = 64, InterfaceSheetSide = 256;

// A sheet rectangle (point and size) drawn at a top-left point and size. A piece without a
// sheet rectangle (width 0) is a fill in the frame colour.
struct SheetPiece {
    float u, v, uw, vh;
    float x, y, w, h;
};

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
constexpr int FrameSheetPieces = 12;
constexpr int FirstBarButton = 12, FirstBarHover = 15;

// The backlog panel relative to its top-left: background, frame and divider (frame sheet).
constexpr SheetPiece BacklogFramePieces[AdvScene::BacklogFrameNodeCount] = {
    {0, 0, 0, 0, 4, 4, 633, 473},  // background
    {0, 0, 18, 18, 0, 0, 18, 18},  // corners
    {0, 19, 18, 18, 0, 462, 18, 18},
    {19, 0, 18, 18, 622, 0, 18, 18},
    {19, 19, 18, 18, 622, 462, 18, 18},
    {38, 0, 15, 4, 18, 0, 604, 4},  // top and bottom edges
    {38, 4, 15, 4, 18, 477, 604, 4},
    {38, 8, 4, 15, 0, 18, 4, 444},  // left and right edges
    {42, 8, 4, 15, 637, 18, 4, 445},
    {38, 8, 4, 15, 617, 3, 4, 474},  // divider before the scroll bar
};

// The backlog panel's twelve button images (interface sheet); see AdvScene::BacklogImage.
constexpr SheetPiece BacklogButtonPieces[AdvScene::BacklogButtonCount] = {
    {90, 0, 52, 22, 550, 452, 52, 22},   {90, 22, 52, 22, 22, 452, 52, 22},
    {90, 44, 52, 22, 60, 452, 52, 22},   {142, 0, 52, 22, 550, 452, 52, 22},
    {142, 22, 52, 22, 22, 452, 52, 22},  {142, 44, 52, 22, 60, 452, 52, 22},
    {90, 66, 15, 38, 621, 13, 15, 38},   {105, 66, 13, 13, 622, 18, 13, 13},
    {105, 79, 13, 9, 622, 35, 13, 9},    {118, 66, 15, 38, 621, 429, 15, 38},
    {133, 66, 13, 13, 622, 449, 13, 13}, {133, 79, 13, 9, 622, 436, 13, 9},
};
// The images shown with the panel: close, stop, play and the two scroll button groups.
constexpr int BacklogNormalImages[] = {0, 1, 2, 6, 9};

// The scroll thumb's top cap, middle and bottom cap (interface sheet), each 16 x 6.
constexpr float ThumbPartV[AdvScene::ThumbPartCount] = {66, 72, 78};
constexpr float ThumbU = 146, ThumbX = 621, ThumbWidth = 16, CapHeight = 6;

// The row highlight, 592 x 74, relative to its top-left: a white fill inside a frame.
constexpr SheetPiece RowHighlightPieces[AdvScene::RowHighlightNodeCount] = {
    {0, 0, 0, 0, 4, 4, 584, 66},   // fill
    {0, 0, 19, 19, 0, 0, 19, 19},  // corners
    {0, 19, 19, 19, 0, 54, 19, 19},    {19, 0, 19, 19, 572, 0, 19, 19},
    {19, 19, 19, 19, 572, 54, 19, 19}, {38, 0, 15, 4, 19, 0, 554, 4},  // top and bottom edges
    {38, 4, 15, 4, 19, 69, 554, 4},    {38, 8, 4, 15, 0, 19, 4, 36},   // left and right edges
    {42, 8, 4, 15, 587, 19, 4, 36},
};
constexpr float RowHighlightX = 16;

FloatPoint SheetSize(std::int16_t texture, float nominal) {
    const float w = texture >= 0 ? pictureCache.Width(texture) : 0;
    const float h = texture >= 0 ? pictureCache.Height(texture) : 0;
    return {w > 0 ? w : nominal, h > 0 ? h : nominal};
}

// A 2D quad at its top-left (origin 0), blend mode 2: a sheet piece in its own colours, or a
// fill in the given colour.
std::int16_t NewPiece(const SheetPiece& piece, std::int16_t sheet, const FloatPoint& sheetSize,
                      const std::uint8_t* fill) {
    const bool isFill = piece.uw == 0;
    const std::int16_t node = modelLayer.NewSpriteFromRects(
        {piece.u, piece.v}, {isFill ? 1.0f : piece.uw, isFill ? 1.0f : piece.vh},
        {piece.x, piece.y}, isFill ? FloatPoint{1, 1} : sheetSize, isFill ? -1 : sheet);
    if (node < 0) return -1;
    modelLayer.SetAutoQuad(node, 1);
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

}  // namespace

void AdvScene::CreateAdvPanels() {
    if (frameSheet < 0) frameSheet = pictureCache.LoadPictureToVram(FrameSheetPicture);
    if (interfaceSheet < 0) interfaceSheet = pictureCache.LoadPictureToVram(InterfaceSheetPicture);
    CreateMessageFrame();
    CreateBacklogPanel();
}

void AdvScene::CreateMessageFrame() {
    const FloatPoint frameSize = SheetSize(frameSheet, FrameSheetSide);
    const FloatPoint interfaceSize = SheetSize(interfaceSheet, InterfaceSheetSide);
    for (int i = 0; i < MessageFrameNodeCount; ++i) {
        const bool fromFrame = i < FrameSheetPieces;
        messageFrameNodes[i] =
            NewPiece(MessageFramePieces[i], fromFrame ? frameSheet : interfaceSheet,
                     fromFrame ? frameSize : interfaceSize, panelColor);
        modelLayer.SetShown(messageFrameNodes[i], i < FirstBarHover);
    }
}

void AdvScene::CreateBacklogPanel() {
    const FloatPoint frameSize = SheetSize(frameSheet, FrameSheetSide);
    const FloatPoint interfaceSize = SheetSize(interfaceSheet, InterfaceSheetSide);
    for (int i = 0; i < BacklogFrameNodeCount; ++i) {
        backlogFrameNodes[i] = NewPiece(BacklogFramePieces[i], frameSheet, frameSize, panelColor);
        modelLayer.Hide(backlogFrameNodes[i]);
    }
    for (int i = 0; i < BacklogButtonCount; ++i) {
        backlogButtons[i] =
            NewPiece(BacklogButtonPieces[i], interfaceSheet, interfaceSize, nullptr);
        modelLayer.Hide(backlogButtons[i]);
    }
    for (int i = 0; i < ThumbPartCount; ++i) {
        const SheetPiece part{ThumbU, ThumbPartV[i], ThumbWidth, CapHeight, ThumbX,
                              0,      ThumbWidth,    CapHeight};
        thumbNodes[i] = NewPiece(part, interfaceSheet, interfaceSize, nullptr);
        modelLayer.Hide(thumbNodes[i]);
    }
    CreateRowHighlight();
    PlaceBacklogPanel(backlogPanelX, backlogPanelY);
}

void AdvScene::CreateRowHighlight() {
    static constexpr std::uint8_t White[4] = {255, 255, 255, 128};
    const FloatPoint frameSize = SheetSize(frameSheet, FrameSheetSide);
    for (int i = 0; i < RowHighlightNodeCount; ++i) {
        rowHighlightNodes[i] = NewPiece(RowHighlightPieces[i], frameSheet, frameSize, White);
        modelLayer.Hide(rowHighlightNodes[i]);
    }
}

void AdvScene::PlaceMessageFrame(std::int16_t x, std::int16_t y) {
    const float dx = static_cast<float>(x + messageFrameShakeX);
    const float dy = static_cast<float>(y + messageFrameShakeY - FrameRestY);
    for (int i = 0; i < MessageFrameNodeCount; ++i)
        modelLayer.SetPosition(messageFrameNodes[i], MessageFramePieces[i].x + dx,
                               MessageFramePieces[i].y + dy, 0);
    messageWindow.MoveTo(static_cast<std::int16_t>(x + messageFrameShakeX + 32),
                         static_cast<std::int16_t>(y + messageFrameShakeY + 8));
    messageFrameX = x;
    messageFrameY = y;
}

void AdvScene::PlaceBacklogPanel(std::int16_t x, std::int16_t y) {
    for (int i = 0; i < BacklogFrameNodeCount; ++i)
        modelLayer.SetPosition(backlogFrameNodes[i], BacklogFramePieces[i].x + x,
                               BacklogFramePieces[i].y + y, 0);
    for (int i = 0; i < BacklogButtonCount; ++i)
        modelLayer.SetPosition(backlogButtons[i], BacklogButtonPieces[i].x + x,
                               BacklogButtonPieces[i].y + y, 0);
    messageWindow.MoveBacklogView(static_cast<std::int16_t>(x + 32),
                                  static_cast<std::int16_t>(y + 10));
    backlogPanelX = x;
    backlogPanelY = y;
    // The thumb and the highlight keep their places on the panel.
    SetThumbTop(thumbTop);
    PlaceRowHighlight(rowHighlightY);
}

void AdvScene::ShowBacklogPanel(std::int16_t on) {
    for (std::int16_t node : backlogFrameNodes) modelLayer.SetShown(node, on != 0);
    for (int image : BacklogNormalImages) modelLayer.SetShown(backlogButtons[image], on != 0);
    for (std::int16_t node : thumbNodes) modelLayer.SetShown(node, on != 0);
    if (on) return;
    for (int image = 0; image < BacklogButtonCount; ++image) modelLayer.Hide(backlogButtons[image]);
    ShowRowHighlight(false);
}

void AdvScene::ShowRowHighlight(bool on) {
    for (std::int16_t node : rowHighlightNodes) modelLayer.SetShown(node, on);
}

void AdvScene::PlaceRowHighlight(float y) {
    rowHighlightY = y;
    for (int i = 0; i < RowHighlightNodeCount; ++i)
        modelLayer.SetPosition(rowHighlightNodes[i],
                               RowHighlightPieces[i].x + RowHighlightX + backlogPanelX,
                               RowHighlightPieces[i].y + y + backlogPanelY, 0);
}

void AdvScene::PlaceThumbParts(std::int16_t top, std::int16_t middle) {
    const float x = ThumbX + backlogPanelX;
    const float y = static_cast<float>(top + backlogPanelY);
    modelLayer.SetPosition(thumbNodes[0], x, y, 0);
    modelLayer.SetSize(thumbNodes[1], ThumbWidth, middle);
    modelLayer.SetPosition(thumbNodes[1], x, y + CapHeight, 0);
    modelLayer.SetPosition(thumbNodes[2], x, y + CapHeight + middle, 0);
}

bool AdvScene::PointerOnThumb(std::int16_t x, std::int16_t y) {
    for (std::int16_t node : thumbNodes)
        if (modelLayer.HitTest(node, x, y)) return true;
    return false;
}

std::int16_t AdvScene::BacklogImageUnderPointer(std::int16_t x, std::int16_t y) {
    for (std::int16_t image : BacklogHoverOrder)
        if (modelLayer.HitTest(backlogButtons[image], x, y)) return image;
    return -1;
}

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
            OpenBacklogView();
            backlogOpen = 1;
            break;
    }
    return 1;
}
