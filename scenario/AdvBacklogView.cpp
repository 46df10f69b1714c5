// The backlog view of the story scene: its panel, its slide, its input and the scroll thumb.
#include "scenario/AdvBacklogView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/KeyCode.h"
#include "engine/TaskScheduler.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "scenario/AdvScene.h"
#include "scenario/AdvSheetPieces.h"
#include "scenario/MessageWindow.h"
#include "ui/UiServices.h"

namespace {

// Builds the backlog panel from sheet pieces, slides it down over the scene and back up, and turns
// pointer, wheel and button input into scrolling, row selection and voice replay. Positions are
// kept relative to the panel, and Place adds the panel's corner, so the slide task moves
// everything with one call per frame. The scroll itself lives in the message window: wheel and
// buttons change it there and the thumb follows, while a drag moves the thumb first and derives
// the scroll from it. The selection is remembered as a backlog entry, so after each scroll it is
// looked up again among the visible rows.
constexpr std::int16_t PanelSlideFrames = 16;
// Scaled so that the slide in covers the parked distance exactly: its steps weigh 15 + 14 + ... +
// 0 = 120 units, and 120 * 480 / 112.5 = 512.
constexpr float SlideUnit = 480.0f / 112.5f;
constexpr std::int16_t PanelParkedY = -512;
// The thumb's track: y 47..433, 386 pixels.
constexpr std::int16_t TrackTop = 47;
constexpr std::int16_t TrackLength = 386;
// The scroll range used once the backlog reports itself wrapped, in place of count - ViewRows.
constexpr std::int16_t WrappedRange = 394;
constexpr std::int16_t ViewRows = 6;
// The two caps are never shrunk, so the thumb is at least 12 pixels high.
constexpr std::int16_t CapHeight = 6;

// The panel relative to its top-left: background, frame and divider (frame sheet).
constexpr SheetPiece FramePieces[AdvBacklogView::FrameNodeCount] = {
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

// The panel's twelve button images (interface sheet); see AdvBacklogView::Image.
constexpr SheetPiece ButtonPieces[AdvBacklogView::ButtonCount] = {
    {90, 0, 52, 22, 550, 452, 52, 22},   {90, 22, 52, 22, 22, 452, 52, 22},
    {90, 44, 52, 22, 60, 452, 52, 22},   {142, 0, 52, 22, 550, 452, 52, 22},
    {142, 22, 52, 22, 22, 452, 52, 22},  {142, 44, 52, 22, 60, 452, 52, 22},
    {90, 66, 15, 38, 621, 13, 15, 38},   {105, 66, 13, 13, 622, 18, 13, 13},
    {105, 79, 13, 9, 622, 35, 13, 9},    {118, 66, 15, 38, 621, 429, 15, 38},
    {133, 66, 13, 13, 622, 449, 13, 13}, {133, 79, 13, 9, 622, 436, 13, 9},
};
// The images shown with the panel: close, stop, play and the two scroll button groups.
constexpr int NormalImages[] = {0, 1, 2, 6, 9};

// The scroll thumb's top cap, middle and bottom cap (interface sheet), each 16 x 6.
constexpr float ThumbPartV[AdvBacklogView::ThumbPartCount] = {66, 72, 78};
constexpr float ThumbU = 146, ThumbX = 621, ThumbWidth = 16;

// The row highlight, 592 x 74, relative to its top-left: a white fill inside a frame.
constexpr SheetPiece RowHighlightPieces[AdvBacklogView::RowHighlightNodeCount] = {
    {0, 0, 0, 0, 4, 4, 584, 66},   // fill
    {0, 0, 19, 19, 0, 0, 19, 19},  // corners
    {0, 19, 19, 19, 0, 54, 19, 19},    {19, 0, 19, 19, 572, 0, 19, 19},
    {19, 19, 19, 19, 572, 54, 19, 19}, {38, 0, 15, 4, 19, 0, 554, 4},  // top and bottom edges
    {38, 4, 15, 4, 19, 69, 554, 4},    {38, 8, 4, 15, 0, 19, 4, 36},   // left and right edges
    {42, 8, 4, 15, 587, 19, 4, 36},
};
constexpr float RowHighlightX = 16;

// The panel's slide: 16 frames down from y -512 (1) or back up (2).
struct BacklogSlideTask {
    AdvBacklogView* view;
    std::int16_t direction;
    std::int16_t frame;
    std::int16_t x;
    // Kept as a float because the steps are fractions of a pixel; only the placed position is
    // truncated.
    float y;
};

// Moves the panel one step per frame. The way in starts at 64 pixels a frame and slows to 0; the
// way out starts at about 4 and speeds up to about 68.
void BacklogSlideTaskProc() {
    auto* slide = taskScheduler.CurrentData<BacklogSlideTask>();
    if (slide == nullptr) return;
    // Counted before use, so n runs from 1 to 16 and the sixteenth step is the last.
    const std::int16_t n = ++slide->frame;
    slide->y += slide->direction == 1 ? (PanelSlideFrames - n) * SlideUnit : -n * SlideUnit;
    AdvBacklogView& view = *slide->view;
    view.Place(slide->x, static_cast<std::int16_t>(std::trunc(slide->y)));
    if (n < PanelSlideFrames) return;
    // Taken before the task is killed, so that nothing reads the task's data afterwards.
    const std::int16_t direction = slide->direction;
    taskScheduler.KillCurrent();
    view.FinishSlide(direction);
}

}  // namespace

// Creates every node hidden and then lays them all out at the panel's current corner, which is the
// parked one at first.
void AdvBacklogView::Create(std::int16_t frameSheet, std::int16_t interfaceSheet,
                            const std::uint8_t* fill) {
    const FloatPoint frameSize = SheetSize(frameSheet, FrameSheetSide);
    const FloatPoint interfaceSize = SheetSize(interfaceSheet, InterfaceSheetSide);
    for (int i = 0; i < FrameNodeCount; ++i) {
        frameNodes_[i] = NewSheetPiece(FramePieces[i], frameSheet, frameSize, fill);
        modelLayer.Hide(frameNodes_[i]);
    }
    for (int i = 0; i < ButtonCount; ++i) {
        buttons_[i] = NewSheetPiece(ButtonPieces[i], interfaceSheet, interfaceSize, nullptr);
        modelLayer.Hide(buttons_[i]);
    }
    for (int i = 0; i < ThumbPartCount; ++i) {
        // The y of 0 is only a placeholder: PlaceThumbParts sets the real position and the middle
        // part's length.
        const SheetPiece part{ThumbU, ThumbPartV[i], ThumbWidth, CapHeight, ThumbX,
                              0,      ThumbWidth,    CapHeight};
        thumbNodes_[i] = NewSheetPiece(part, interfaceSheet, interfaceSize, nullptr);
        modelLayer.Hide(thumbNodes_[i]);
    }
    // Must come before Place, which also positions the highlight's nodes.
    CreateRowHighlight(frameSheet);
    Place(panelX_, panelY_);
}

void AdvBacklogView::CreateRowHighlight(std::int16_t frameSheet) {
    static constexpr std::uint8_t White[4] = {255, 255, 255, 128};
    const FloatPoint frameSize = SheetSize(frameSheet, FrameSheetSide);
    for (int i = 0; i < RowHighlightNodeCount; ++i) {
        rowHighlightNodes_[i] = NewSheetPiece(RowHighlightPieces[i], frameSheet, frameSize, White);
        modelLayer.Hide(rowHighlightNodes_[i]);
    }
}

void AdvBacklogView::Place(std::int16_t x, std::int16_t y) {
    for (int i = 0; i < FrameNodeCount; ++i)
        modelLayer.SetPosition(frameNodes_[i], FramePieces[i].x + x, FramePieces[i].y + y, 0);
    for (int i = 0; i < ButtonCount; ++i)
        modelLayer.SetPosition(buttons_[i], ButtonPieces[i].x + x, ButtonPieces[i].y + y, 0);
    // The message window's rows ride along with the panel, inset by 32 and 10 pixels.
    messageWindow.MoveBacklogView(static_cast<std::int16_t>(x + 32),
                                  static_cast<std::int16_t>(y + 10));
    // Stored before the two calls below, because both add the panel's corner to their own offsets.
    panelX_ = x;
    panelY_ = y;
    // The thumb and the highlight keep their places on the panel.
    SetThumbTop(thumbTop_);
    PlaceRowHighlight(rowHighlightY_);
}

void AdvBacklogView::Show(std::int16_t on) {
    for (std::int16_t node : frameNodes_) modelLayer.SetShown(node, on != 0);
    for (int image : NormalImages) modelLayer.SetShown(buttons_[image], on != 0);
    for (std::int16_t node : thumbNodes_) modelLayer.SetShown(node, on != 0);
    if (on) return;
    // NormalImages leaves out the hover images, one of which may still be lit, so hiding goes
    // through all twelve.
    for (int image = 0; image < ButtonCount; ++image) modelLayer.Hide(buttons_[image]);
    ShowRowHighlight(false);
}

void AdvBacklogView::ShowRowHighlight(bool on) {
    for (std::int16_t node : rowHighlightNodes_) modelLayer.SetShown(node, on);
}

// Takes y relative to the panel and remembers it, so that Place can put the highlight back after
// the panel has moved.
void AdvBacklogView::PlaceRowHighlight(float y) {
    rowHighlightY_ = y;
    for (int i = 0; i < RowHighlightNodeCount; ++i)
        modelLayer.SetPosition(rowHighlightNodes_[i],
                               RowHighlightPieces[i].x + RowHighlightX + panelX_,
                               RowHighlightPieces[i].y + y + panelY_, 0);
}

// Stacks the parts from the top down. With the panel at y 0, top 47 and middle 374, they start at
// 47, 53 and 427, and the thumb ends before 433.
void AdvBacklogView::PlaceThumbParts(std::int16_t top, std::int16_t middle) {
    const float x = ThumbX + panelX_;
    const float y = static_cast<float>(top + panelY_);
    modelLayer.SetPosition(thumbNodes_[0], x, y, 0);
    modelLayer.SetSize(thumbNodes_[1], ThumbWidth, middle);
    modelLayer.SetPosition(thumbNodes_[1], x, y + CapHeight, 0);
    modelLayer.SetPosition(thumbNodes_[2], x, y + CapHeight + middle, 0);
}

bool AdvBacklogView::PointerOnThumb(std::int16_t x, std::int16_t y) const {
    for (std::int16_t node : thumbNodes_)
        if (modelLayer.HitTest(node, x, y)) return true;
    return false;
}

// Tests the hover images, not the normal ones, so the result can be used directly as the case in
// Update and as the node to light.
std::int16_t AdvBacklogView::ImageUnderPointer(std::int16_t x, std::int16_t y) const {
    for (std::int16_t image : HoverOrder)
        if (modelLayer.HitTest(buttons_[image], x, y)) return image;
    return -1;
}

// Starts from wherever the panel is. The way in adds 512 in total, so it reaches y 0 from the
// parked position.
void AdvBacklogView::StartSlide(std::int16_t direction) {
    scene_.Interpreter().SetWindowSliding(true);
    const std::int16_t id = taskScheduler.CreateTask<BacklogSlideTask>(
        BacklogSlideTaskProc,
        BacklogSlideTask{this, direction, 0, panelX_, static_cast<float>(panelY_)});
    if (id < 0) {
        // No task: the panel is put where the slide would end.
        if (direction == 1) Place(panelX_, 0);
        // Placing the panel for the way out is left to this call, which parks it itself.
        FinishSlide(direction);
    }
}

void AdvBacklogView::FinishSlide(std::int16_t direction) {
    scene_.Interpreter().SetWindowSliding(false);
    if (direction == 2) {
        // The steps out add up to 136 units, about 580 pixels, so the panel has run past its
        // parking place; the next slide in needs exactly -512.
        Place(panelX_, PanelParkedY);
        Show(0);
        // Closed only now, so that the rows stay with the panel while it slides away.
        messageWindow.CloseBacklog();
    }
}

void AdvBacklogView::Open() {
    // Show(1) leaves the hover images as they are, so they are cleared here.
    for (std::int16_t image : HoverOrder) modelLayer.Hide(buttons_[image]);
    scene_.PlaySe(SeOpen);
    scene_.MessageFrame().SlideOut();
    messageWindow.OpenBacklog();
    Show(1);
    StartSlide(1);
    SelectRow(-1);
    // SelectRow(-1) keeps the remembered entry; without this the first scroll would select the row
    // of an earlier visit again.
    selectedEntry_ = -1;
    // At rest, so that UpdateRows does not carry on a glide cut short by an earlier close.
    rowState_ = 2;
    // Reads the scroll and count, so it has to follow OpenBacklog.
    UpdateThumbFromScroll();
    open_ = 1;
}

void AdvBacklogView::Close() {
    scene_.MessageFrame().SlideIn();
    StartSlide(2);
    // Cleared at once, while the panel is still on its way up; hiding it is left to FinishSlide.
    open_ = 0;
}

// Handles at most one of wheel, button image and right click per frame, in that order, and then
// the rows.
void AdvBacklogView::Update() {
    std::int32_t px = 0, py = 0;
    uiServices.GetMousePosition(px, py);
    const std::int16_t image =
        ImageUnderPointer(static_cast<std::int16_t>(px), static_cast<std::int16_t>(py));
    const bool voicePlaying = scene_.IsVoicePlaying() != 0;
    // All go dark first, so that an image the pointer has left does not stay lit.
    for (std::int16_t hover : HoverOrder) modelLayer.Hide(buttons_[hover]);
    // The stop button lights only while there is a voice to stop; the play button stays lit
    // while its voice plays.
    if (image >= 0 && (image != StopHover || voicePlaying)) modelLayer.Show(buttons_[image]);
    if (voicePlaying) modelLayer.Show(buttons_[PlayHover]);

    const std::int16_t notches = gameState.TakeWheelNotches();
    if (notches != 0) {
        if (notches < 0)
            messageWindow.ScrollBacklogOlder(static_cast<std::int16_t>(-notches));
        else
            messageWindow.ScrollBacklogNewer(notches);
        // The rows now show other entries, so the highlight has to follow its entry or disappear.
        RefreshSelection();
        UpdateThumbFromScroll();
    } else if (image >= 0 && gameState.IsMouseButtonRepeated(MouseLeft)) {
        switch (image) {
            case CloseHover:
                scene_.PlaySe(SeCancel);
                StopReplayedVoice();
                Close();
                break;
            case StopHover:
                if (voicePlaying) {
                    scene_.PlaySe(SeCancel);
                    scene_.StopVoice();
                }
                break;
            case PlayHover:
                if (!voicePlaying) messageWindow.ReplayBacklogVoice(selectedRow_);
                break;
            default:
                scene_.PlaySe(SeCursor);
                if (image == Older5Hover || image == Older1Hover)
                    messageWindow.ScrollBacklogOlder(image == Older5Hover ? 5 : 1);
                else
                    messageWindow.ScrollBacklogNewer(image == Newer5Hover ? 5 : 1);
                RefreshSelection();
                UpdateThumbFromScroll();
                break;
        }
    } else if (gameState.IsButtonClicked(MouseRight)) {
        // The first right click only silences a replayed voice.
        scene_.PlaySe(SeCancel);
        if (!StopReplayedVoice()) {
            Close();
        }
    }
    // Close clears the mark, so the click that closed the view does not also select a row.
    if (open_) UpdateRows();
}

bool AdvBacklogView::StopReplayedVoice() {
    if (!scene_.IsVoicePlaying()) return false;
    scene_.StopVoice();
    // Update lit this image earlier in the frame from the voice state it read then.
    modelLayer.Hide(buttons_[PlayHover]);
    return true;
}

void AdvBacklogView::UpdateRows() {
    // During a glide the pointer is ignored until the highlight has arrived.
    if (rowState_ == 1) {
        PlaceRowHighlight(rowHighlightY_ + rowStep_);
        if (++rowCounter_ >= PanelSlideFrames) {
            rowState_ = 2;
            // Puts the highlight on the row's exact place, removing rounding left by the steps,
            // and records the row and its entry.
            SelectRow(rowTarget_);
        }
        return;
    }
    std::int32_t x = 0, y = 0;
    uiServices.GetMousePosition(x, y);
    std::int16_t row = -1;
    for (std::int16_t r = 0; r < ViewRows; ++r) {
        // Rows repeat every 74 pixels but take clicks on 66 of them: row 0 covers y 16..81 and row
        // 1 covers 90..155, so 82..89 belongs to neither. The bounds are those of a panel at 0, 0.
        if (x >= 32 && x <= 591 && y >= 74 * r + 16 && y <= 74 * r + 81) {
            row = r;
            break;
        }
    }
    if (row < 0 || !messageWindow.BacklogRowHasVoice(row) || !gameState.IsButtonClicked(MouseLeft))
        return;
    if (row == selectedRow_) {
        if (!scene_.IsVoicePlaying()) messageWindow.ReplayBacklogVoice(row);
        return;
    }
    scene_.PlaySe(SeCursor);
    // With no row selected there is nowhere to glide from, so the highlight appears on the row
    // directly.
    if (selectedRow_ < 0) {
        SelectRow(row);
    } else {
        rowState_ = 1;
        rowCounter_ = 0;
        // From row 1 to row 3 this is 2 * 74 / 16 = 9.25 pixels a frame. The old row stays
        // selected until the glide ends.
        rowStep_ = static_cast<float>(row - selectedRow_) * 74.0f / PanelSlideFrames;
        rowTarget_ = row;
    }
}

// Limits the height to the two caps at least: 5 gives a middle of 0 and a thumb of 12.
void AdvBacklogView::SetThumbHeight(std::int16_t h) {
    const std::int16_t middle =
        std::max<std::int16_t>(static_cast<std::int16_t>(h - 2 * CapHeight), 0);
    thumbHeight_ = static_cast<std::int16_t>(middle + 2 * CapHeight);
    // A longer thumb may now reach past the track's end, so its top is limited again.
    SetThumbTop(thumbTop_);
}

// Keeps the thumb on the track. At a height of 32 the lowest top is 47 + 386 - 32 = 401.
void AdvBacklogView::SetThumbTop(std::int16_t y) {
    if (y + thumbHeight_ > TrackTop + TrackLength - 1)
        y = static_cast<std::int16_t>(TrackTop + TrackLength - thumbHeight_);
    thumbTop_ = std::max(y, TrackTop);
    PlaceThumbParts(thumbTop_, static_cast<std::int16_t>(thumbHeight_ - 2 * CapHeight));
}

// Scroll 0 puts the thumb at the bottom and the full range puts it at the top. With 106 entries
// and scroll 25, the range is 100, the height 286, the fraction 0.75 and the top 100 * 0.75 + 47 =
// 122.
void AdvBacklogView::UpdateThumbFromScroll() {
    std::int16_t scroll = 0, count = 0, wrapped = 0;
    messageWindow.GetBacklogState(scroll, count, wrapped);
    std::int16_t height = TrackLength;
    float fraction = 1.0f;
    if (wrapped) {
        height = 32;
        fraction = 1.0f - static_cast<float>(scroll) / WrappedRange;
    } else if (count > ViewRows) {
        const std::int16_t range = static_cast<std::int16_t>(count - ViewRows);
        height = static_cast<std::int16_t>(TrackLength - range);
        fraction = 1.0f - static_cast<float>(scroll) / range;
    }
    // Set first, because the top below is computed from the height after its lower limit was
    // applied.
    SetThumbHeight(height);
    SetThumbTop(static_cast<std::int16_t>(
        std::trunc(static_cast<float>(TrackLength - thumbHeight_) * fraction + TrackTop)));
}

void AdvBacklogView::UpdateScrollFromThumb() {
    std::int16_t scroll = 0, count = 0, wrapped = 0;
    messageWindow.GetBacklogState(scroll, count, wrapped);
    // A thumb as long as the track (everything fits) cannot move: the scroll stays.
    const int free = TrackLength - thumbHeight_;
    if (free <= 0) return;
    // The inverse of UpdateThumbFromScroll: height 286 and top 122 leave 100 free pixels and a
    // fraction of 0.25, which is scroll 25 in a range of 100.
    const float fraction = 1.0f - static_cast<float>(thumbTop_ - TrackTop) / free;
    const int range = wrapped ? WrappedRange : count - ViewRows;
    const int target = static_cast<int>(std::trunc(range * fraction));
    messageWindow.SetBacklogScroll(
        static_cast<std::int16_t>(std::clamp(target, 0, std::max(range, 0))));
}

void AdvBacklogView::SelectRow(std::int16_t row) {
    if (row < 0 || row >= ViewRows) {
        ShowRowHighlight(false);
        // The entry is kept, so RefreshSelection can find it again when it scrolls back into view.
        selectedRow_ = -1;
        return;
    }
    selectedRow_ = row;
    PlaceRowHighlight(static_cast<float>(74 * row + 6));
    ShowRowHighlight(true);
    selectedEntry_ = messageWindow.BacklogRowEntry(row);
}

// Finds the row that now shows the remembered entry. If none does, only the row is cleared and the
// entry waits for a later scroll.
void AdvBacklogView::RefreshSelection() {
    ShowRowHighlight(false);
    if (selectedEntry_ < 0) return;
    for (std::int16_t r = 0; r < ViewRows; ++r) {
        if (messageWindow.BacklogRowEntry(r) == selectedEntry_) {
            SelectRow(r);
            return;
        }
    }
    selectedRow_ = -1;
}

bool AdvBacklogView::DragScrollThumb() {
    std::int32_t x = 0, y = 0;
    uiServices.GetMousePosition(x, y);
    const bool held = gameState.IsMouseButtonHeld(MouseLeft) != 0;
    if (dragging_) {
        // Letting go ends the drag and returns false, which leaves this frame's input to others.
        if (!held) {
            dragging_ = 0;
            RefreshSelection();
            return false;
        }
        if (y != lastPointerY_) {
            lastPointerY_ = static_cast<std::int16_t>(y);
            // Off the track the thumb goes back to where it was grabbed.
            if (y < TrackTop || y > TrackTop + TrackLength - 1)
                SetThumbTop(grabThumbTop_);
            else
                SetThumbTop(static_cast<std::int16_t>(y - grabOffset_));
            // The scroll follows the thumb here and not the other way round, so the thumb stays
            // under the pointer instead of jumping to the place of a whole scroll step.
            UpdateScrollFromThumb();
            RefreshSelection();
        }
        return true;
    }
    // Tests for a held button, so a pointer that is already pressed when it reaches the thumb also
    // grabs it.
    if (held && PointerOnThumb(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y))) {
        dragging_ = 1;
        lastPointerY_ = static_cast<std::int16_t>(y);
        // Keeps the grabbed pixel under the pointer: grabbed at y 130 with the top at 122, the
        // offset is 8, and moving to 150 puts the top at 142.
        grabOffset_ = static_cast<std::int16_t>(y - thumbTop_);
        grabThumbTop_ = thumbTop_;
        return true;
    }
    return false;
}
