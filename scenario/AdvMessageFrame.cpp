// The story scene's message frame with its button bar and slides, the choice panel, and the
// sheet pieces the scene's own interface is built from.
#include "scenario/AdvMessageFrame.h"

#include <algorithm>
#include <iterator>

#include "engine/KeyCode.h"
#include "engine/TaskScheduler.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "scenario/AdvScene.h"
#include "scenario/AdvSheetPieces.h"
#include "scenario/MessageWindow.h"
#include "ui/PanelManager.h"
#include "ui/SaveLoadScreen.h"
#include "ui/UiServices.h"

namespace {

// The message frame's pieces are given for the frame at rest.
constexpr std::int16_t FrameRestY = 392;
// A slide covers the 120 pixels between these two heights, which is the sum of its steps 1 to 15.
// Changing either height means changing the step formula in WindowSlideTaskProc too.
constexpr std::int16_t FrameShownY = 392;
constexpr std::int16_t FrameParkedY = 512;
// The plates travel 270 pixels in a slide, from here to x 0 on the way in. The plate steps in
// WindowSlideTaskProc add up to exactly this distance.
constexpr std::int16_t PlateParkedX = -270;

// The choice panel's four corner ornaments (anchor, offset, size, texture point).
struct CornerOrnament {
    std::int16_t anchor, offsetX, offsetY;
    float width, height, textureX, textureY;
};
// The offsets push each ornament 8 or 10 pixels outwards from its corner. The four images lie side
// by side in the top row of the sheet, starting at x 0, 50, 100 and 152.
constexpr CornerOrnament ChoiceCorners[] = {
    {0, -8, -10, 50, 100, 0, 0},
    {2, 8, -10, 50, 100, 50, 0},
    {1, -8, 8, 52, 88, 100, 0},
    {3, 8, 8, 52, 88, 152, 0},
};

// The message frame: two fills, the ten frame pieces, then the bar's three buttons and their
// hover images (interface sheet).
constexpr SheetPiece MessageFramePieces[AdvMessageFrame::NodeCount] = {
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
// Pieces 0 to 11 belong to the frame sheet and the rest to the interface sheet, so a piece added
// to the table must go into the right group and move these bounds.
constexpr int FrameSheetPieces = 12;
// A BarButton value is added to these to find a button's node and its hover node, so both groups
// must keep the enum's order: skip is 1, hence nodes 13 and 16.
constexpr int FirstBarButton = 12, FirstBarHover = 15;

}  // namespace

// The nominal side stands in for a missing texture or for a width or height reported as zero, each
// dimension on its own, so the pieces still have a usable size to scale their texture points by.
FloatPoint SheetSize(std::int16_t texture, float nominal) {
    const float w = texture >= 0 ? pictureCache.Width(texture) : 0;
    const float h = texture >= 0 ? pictureCache.Height(texture) : 0;
    return {w > 0 ? w : nominal, h > 0 ? h : nominal};
}

// Builds one sprite from a table row and returns its node, or -1 when no node could be made.
// `fill` is read only for fills and must then hold four bytes, RGBA.
std::int16_t NewSheetPiece(const SheetPiece& piece, std::int16_t sheet, const FloatPoint& sheetSize,
                           const std::uint8_t* fill) {
    // A row with no texture width is a plain fill: it gets a dummy 1 by 1 texture area and no
    // texture, and its look comes from the colour and alpha set below.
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

// A sheet is loaded only while its id is negative. Both ids must be settled before the nodes and
// the backlog are built, since both are cut from these sheets.
void AdvMessageFrame::Create() {
    if (frameSheet_ < 0) frameSheet_ = pictureCache.LoadPictureToVram(FrameSheetPicture);
    if (interfaceSheet_ < 0)
        interfaceSheet_ = pictureCache.LoadPictureToVram(InterfaceSheetPicture);
    CreateNodes();
    scene_.Backlog().Create(frameSheet_, interfaceSheet_, panelColor_);
}

void AdvMessageFrame::CreateNodes() {
    const FloatPoint frameSize = SheetSize(frameSheet_, FrameSheetSide);
    const FloatPoint interfaceSize = SheetSize(interfaceSheet_, InterfaceSheetSide);
    for (int i = 0; i < NodeCount; ++i) {
        const bool fromFrame = i < FrameSheetPieces;
        nodes_[i] = NewSheetPiece(MessageFramePieces[i], fromFrame ? frameSheet_ : interfaceSheet_,
                                  fromFrame ? frameSize : interfaceSize, panelColor_);
        // The hover images start hidden and UpdateButtonBar shows at most one of them.
        modelLayer.SetShown(nodes_[i], i < FirstBarHover);
    }
}

// Moves all pieces and the message window together. The table holds positions for y 392, so that
// is taken off first: at y 512 the offset is 120 and the fill at 396 lands on 516.
void AdvMessageFrame::Place(std::int16_t x, std::int16_t y) {
    const float dx = static_cast<float>(x + shakeX_);
    const float dy = static_cast<float>(y + shakeY_ - FrameRestY);
    for (int i = 0; i < NodeCount; ++i)
        modelLayer.SetPosition(nodes_[i], MessageFramePieces[i].x + dx,
                               MessageFramePieces[i].y + dy, 0);
    messageWindow.MoveTo(static_cast<std::int16_t>(x + shakeX_ + 32),
                         static_cast<std::int16_t>(y + shakeY_ + 8));
    // The position is stored without the shake, so repeated shakes start from the same place and
    // do not add up.
    x_ = x;
    y_ = y;
}

// Finds the button under the mouse, updates the hover image and then acts on a click. A click on a
// button counts as taken even when the skip is refused.
bool AdvMessageFrame::UpdateButtonBar() {
    std::int32_t px = 0, py = 0;
    uiServices.GetMousePosition(px, py);
    std::int16_t button = -1;
    for (std::int16_t b = 0; b < BarButtonCount; ++b)
        if (modelLayer.HitTest(nodes_[FirstBarButton + b], static_cast<std::int16_t>(px),
                               static_cast<std::int16_t>(py))) {
            button = b;
            break;
        }
    for (std::int16_t b = 0; b < BarButtonCount; ++b)
        modelLayer.SetShown(nodes_[FirstBarHover + b], b == button);
    // The cursor sound plays only when the hovered button changes. Leaving the bar resets the
    // stored button to -1, so coming back to the same button sounds again.
    if (button >= 0 && button != hoveredButton_) scene_.PlaySe(SeCursor);
    hoveredButton_ = button;
    if (button < 0 || !gameState.IsButtonClicked(MouseLeft)) return false;
    switch (button) {
        case BarAuto:
            scene_.PlaySe(SePick);
            scene_.Interpreter().SetAutoMode(1);
            break;
        case BarSkip:
            // Only text read before may be skipped.
            if (scene_.Interpreter().ScriptWasRead()) {
                scene_.PlaySe(SePick);
                scene_.Sound().StopAll();
                scene_.Interpreter().BeginReadSkip();
            } else {
                scene_.PlaySe(SeUnavailable);
            }
            break;
        // Only BarLog is left here, since `button` is between 0 and 2 at this point.
        default:
            scene_.Backlog().Open();
            break;
    }
    return true;
}

// The new shake replaces the old one, and placing the frame again at its stored position makes it
// visible at once.
void AdvMessageFrame::SetShake(std::int16_t dx, std::int16_t dy) {
    shakeX_ = dx;
    shakeY_ = dy;
    Place(x_, y_);
}

namespace {

// The message frame's slide: 15 frames in or out, the plates moving with it.
struct WindowSlideTask {
    // Not owned; the frame has to outlive the task.
    AdvMessageFrame* frame;
    std::int16_t direction;  // 1 in, 2 out
    std::int16_t count;
    std::int16_t byScript;
    // The slide keeps its own running position, seeded from the frame and the plates when it
    // starts, and each step adds to it.
    std::int16_t frameY;
    std::int16_t plateX;
};

// Runs one step per call. The steps shrink on the way in and grow on the way out, so the frame
// slows into place and speeds up as it leaves.
void WindowSlideTaskProc() {
    auto* slide = taskScheduler.CurrentData<WindowSlideTask>();
    if (slide == nullptr) return;
    const std::int16_t n = ++slide->count;
    if (slide->direction == 1) {
        // The steps run from -15 to -1, in total -120: from 512 to 392.
        slide->frameY = static_cast<std::int16_t>(slide->frameY + n - 16);
        // The steps run from 32 down to 4, in total 270: from -270 to 0.
        slide->plateX = static_cast<std::int16_t>(slide->plateX + 34 - 2 * n);
    } else {
        slide->frameY = static_cast<std::int16_t>(slide->frameY + n);
        // The steps run from -4 to -32, in total -270, back to the parked position.
        slide->plateX = static_cast<std::int16_t>(slide->plateX - (2 * n + 2));
    }
    AdvMessageFrame& frame = *slide->frame;
    frame.Place(frame.X(), slide->frameY);
    frame.PlacePlates(slide->plateX);
    if (n < FrameSlideFrames) return;
    // The data belongs to the task, so it is copied before the task is killed and only the copy is
    // used afterwards.
    const WindowSlideTask done = *slide;
    taskScheduler.KillCurrent();
    frame.FinishSlide(done.direction, done.byScript != 0, done.plateX);
}

}  // namespace

// Returns true even when no task could be made, because StartSlide then completes the slide at
// once.
bool AdvMessageFrame::SlideIn(bool byScript) {
    if (scene_.Interpreter().WindowShown()) return false;
    StartSlide(1, byScript);
    return true;
}

bool AdvMessageFrame::SlideOut(bool byScript) {
    if (!scene_.Interpreter().WindowShown()) return false;
    StartSlide(2, byScript);
    return true;
}

// Marks the window as sliding until FinishSlide, then hands the motion to a task that starts from
// the current frame height and plate position.
void AdvMessageFrame::StartSlide(std::int16_t direction, bool byScript) {
    AdvPortraits& plates = scene_.Portraits();
    scene_.Interpreter().SetWindowSliding(true);
    // A slide in adds 270 to the plates' x, so they must start parked to end at 0.
    if (direction == 1) plates.PlaceNamePlates(PlateParkedX, plates.NamePlateY());
    const std::int16_t id = taskScheduler.CreateTask<WindowSlideTask>(
        WindowSlideTaskProc,
        WindowSlideTask{this, direction, 0, static_cast<std::int16_t>(byScript ? 1 : 0), y_,
                        plates.NamePlateX()});
    if (id >= 0) return;
    // No task: the frame is put where the slide would end.
    Place(x_, direction == 1 ? FrameShownY : FrameParkedY);
    // The whole travel in one go: in gives -270 + 270 = 0, out gives 0 - 270 = -270.
    const auto plateEnd =
        static_cast<std::int16_t>(plates.NamePlateX() + (direction == 1 ? 1 : -1) * -PlateParkedX);
    PlacePlates(plateEnd);
    FinishSlide(direction, byScript, plateEnd);
}

void AdvMessageFrame::PlacePlates(std::int16_t x) {
    AdvPortraits& plates = scene_.Portraits();
    if (plates.NamePlateShown()) plates.PlaceNamePlates(x, plates.NamePlateY());
}

// Both the task and the fallback without a task end here. The plates' x is recorded even when they
// are hidden, a case PlacePlates passes over.
void AdvMessageFrame::FinishSlide(std::int16_t direction, bool byScript, std::int16_t plateX) {
    AdvInterpreter& in = scene_.Interpreter();
    in.EndWindowSlide(direction == 1);
    scene_.Portraits().SetNamePlateX(plateX);
    // Only a slide started by the script has a wait and an effect to close; one started otherwise
    // must leave the script's effect count alone.
    if (byScript) {
        in.ClearTimedWait();
        in.EndEffect();
    }
}

void AdvMessageFrame::CreateChoicePanel() {
    // The panel is cut from the save screen's sheet, which the save screen then shares.
    choicePanel_ = panelManager.CreatePanel();
    choicePanelSlot_ = panelManager.LoadPictureSlot(SaveLoadScreen::SheetPicture);
    for (const CornerOrnament& c : ChoiceCorners)
        panelManager.AddOrnament(choicePanel_, c.anchor, c.offsetX, c.offsetY, c.width, c.height,
                                 c.textureX, c.textureY, choicePanelSlot_);
    panelManager.SetMargins(choicePanel_, 24, 24, 24, 24);
    panelManager.SetContentSize(choicePanel_, 408, 288);
    panelManager.MovePanel(choicePanel_, 96, 46);
    // The panel stays hidden until there is a choice to show.
    panelManager.ShowPanel(choicePanel_, 0);
}
