/*
 * Runs a track list in three phases chosen by Update: the player's opening animation, live input,
 * then the closing animation and the request for the title. Init cuts the screen's pieces from one
 * sheet and must run before the first Update. In the live phase a click on a row selects its list
 * entry and starts its track, which also sets the animation state that the following frames step.
 * Scrolling leaves the row elements in place and changes which entry each one shows, so the
 * selection is kept as an entry number and its bar is moved separately.
 */
#include "frontend/MusicRoom.h"

#include <new>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "frontend/ScreenSheet.h"
#include "game/GameState.h"

// Indexed by list entry, not by row: with the list scrolled by 2, row 5 shows entry 7 and plays
// number 9. Each number from 0 to 21 stands here once.
const std::int16_t MusicRoom::MusicTrackTable[TrackCount] = {
    17, 20, 8, 3, 2, 19, 14, 9, 18, 12, 10, 6, 11, 5, 13, 15, 4, 7, 0, 16, 1, 21,
};

namespace {

// Where the sheet's pieces lie (x, y, width, height) and where they stand on screen.
struct Piece {
    float u, v, width, height, x, y;
};
constexpr Piece BackgroundPiece{0, 0, 640, 480, 0, 0};
constexpr Piece PlayHighlightPiece{142, 480, 36, 22, 88, 265};
constexpr Piece PlayPiece{142, 502, 36, 22, 88, 265};
constexpr Piece StopHighlightPiece{178, 480, 36, 22, 136, 265};
constexpr Piece StopPiece{178, 502, 36, 22, 136, 265};
constexpr Piece PanelPiece{214, 480, 376, 472, 228, 0};
constexpr Piece UpArrowPiece{142, 524, 32, 16, 403, 51};
constexpr Piece DownArrowPiece{174, 524, 32, 16, 403, 431};
constexpr Piece UpHighlightPiece{142, 540, 32, 16, 403, 51};
constexpr Piece DownHighlightPiece{174, 540, 32, 16, 403, 431};
constexpr Piece HoverBarPiece{590, 503, 350, 20, 242, 71};
constexpr Piece SelectionBarPiece{590, 483, 350, 20, 242, 71};
constexpr Piece BackHighlightPiece{0, 582, 142, 34, 54, 388};
constexpr Piece BodyPieces[2] = {{590, 523, 262, 187, 0, 108}, {590, 710, 262, 187, 0, 108}};
// Entry i's label lies at (LabelU, RowHeight i); row j stands at (RowX, RowY + RowHeight j).
constexpr float LabelU = 640, LabelWidth = 256, RowHeight = 20, RowX = 285, RowY = 71;
constexpr float BarStep = 20;
constexpr std::int16_t BarAlpha = 200;

void BuildPiece(UiElement* e, std::int16_t sheet, const Piece& p, bool shown) {
    CreateElement(e, sheet, p.u, p.v, p.width, p.height, 1);
    MoveElement(e, p.x, p.y);
    ShowElement(e, shown ? 1 : 0);
}

// A lit look: added over what lies below it.
void BuildGlow(UiElement* e, std::int16_t sheet, const Piece& p, std::int16_t alpha) {
    // Built hidden; LiveFrame and Select show it when it is needed.
    BuildPiece(e, sheet, p, false);
    SetElementAlpha(e, alpha, 0);
    SetElementBlendOpaque(e, 0);
}

bool Over(const UiElement& e, std::int32_t mx, std::int32_t my) {
    return HitTestRect(e.x, e.y, e.width, e.height, mx, my) != 0;
}

float RowTop(int j) {
    return RowY + RowHeight * static_cast<float>(j);
}

}  // namespace

void MusicRoom::Init() {
    leavingDone_ = 0;
    openingResult_ = 0;
    leaveRequested_ = 0;
    mouseX_ = mouseY_ = 0;
    selectedIndex_ = -1;
    scroll_ = 0;
    playerAnimation_ = PlayerNone;
    playing_ = 0;

    sheetTexture_ = LoadScreenSheet(SheetPicture);
    BuildPiece(&pieces_.background, sheetTexture_, BackgroundPiece, true);
    for (int i = 0; i < 2; ++i) BuildPiece(&pieces_.body[i], sheetTexture_, BodyPieces[i], true);
    BuildGlow(&pieces_.playHighlight, sheetTexture_, PlayHighlightPiece, 255);
    BuildPiece(&pieces_.playButton, sheetTexture_, PlayPiece, true);
    BuildGlow(&pieces_.stopHighlight, sheetTexture_, StopHighlightPiece, 255);
    BuildPiece(&pieces_.stopButton, sheetTexture_, StopPiece, true);
    BuildPiece(&pieces_.panel, sheetTexture_, PanelPiece, true);
    for (int j = 0; j < RowCount; ++j) {
        TrackRow& row = rows_[j];
        CreateElement(&row.label, sheetTexture_, LabelU, RowHeight * static_cast<float>(j),
                      LabelWidth, RowHeight, 1);
        MoveElement(&row.label, RowX, RowTop(j));
        ShowElement(&row.label, 1);
    }
    // Gives each row its track and entry number. Without it every row would keep the default entry
    // 0 and track 0 until the first scroll.
    LayoutRows(0);
    BuildPiece(&pieces_.upArrow, sheetTexture_, UpArrowPiece, true);
    BuildPiece(&pieces_.downArrow, sheetTexture_, DownArrowPiece, true);
    BuildPiece(&pieces_.upHighlight, sheetTexture_, UpHighlightPiece, false);
    BuildPiece(&pieces_.downHighlight, sheetTexture_, DownHighlightPiece, false);
    BuildGlow(&pieces_.hoverBar, sheetTexture_, HoverBarPiece, BarAlpha);
    BuildGlow(&pieces_.selectionBar, sheetTexture_, SelectionBarPiece, BarAlpha);
    BuildGlow(&pieces_.backHighlight, sheetTexture_, BackHighlightPiece, BarAlpha);
    // Needs the sheet loaded above, because the player's base is cut from it.
    player_.Init(sheetTexture_);
}

void MusicRoom::LayoutRows(std::int32_t s) {
    if (s < 0) s = 0;
    // The limit of 4 keeps the last row's entry at 4 + 17 = 21, the end of the track table.
    if (s > MaxScroll) s = MaxScroll;
    for (int j = 0; j < RowCount; ++j) {
        TrackRow& row = rows_[j];
        const int entry = s + j;
        SetElementSourceOffset(&row.label,
                               FloatPoint{LabelU, RowHeight * static_cast<float>(entry)});
        row.track = MusicTrackTable[entry];
        row.listIndex = entry;
    }
}

void MusicRoom::PlayTrack(std::int32_t track) {
    // Stopped first, so that the same track starts again from its beginning.
    gameState.StopBgm();
    gameState.PlayBgm(static_cast<std::int16_t>(track), 0, 0);
    playerAnimation_ = PlayerPlaying;
    playing_ = 1;
}

void MusicRoom::StopTrack() {
    gameState.StopBgm();
    // The music stops at once, but the player winds back over the following frames; playing_
    // follows the music, not the animation.
    playerAnimation_ = PlayerStopping;
    playing_ = 0;
}

void MusicRoom::Select(const TrackRow* row) {
    if (!row) return;
    // The entry number is copied because the row is refilled with another entry when the list
    // scrolls.
    selectedIndex_ = row->listIndex;
    MoveElement(&pieces_.selectionBar, pieces_.selectionBar.x, row->label.y);
    ShowElement(&pieces_.selectionBar, 1);
}

void MusicRoom::Deselect() {
    // Clears the selection as well as stopping the music, so a switch to another entry must call
    // this before Select, not after it.
    selectedIndex_ = -1;
    StopTrack();
    ShowElement(&pieces_.selectionBar, 0);
}

void MusicRoom::Update() {
    // Once the title has been requested nothing more runs, so the request is made only once.
    if (leavingDone_) return;
    if (!leaveRequested_) {
        // The result stays 0 until the opening returns -1. Clicks are not read before that, and
        // LiveFrame first runs on the next update.
        if (openingResult_ == 0) {
            openingResult_ = player_.StepOpening();
        } else {
            LiveFrame();
        }
        return;
    }
    if (player_.StepClosing() == -1) {
        leavingDone_ = 1;
        gameState.RequestScene(SceneTitle, 1);
    }
}

void MusicRoom::ScrollUp() {
    UiElement& bar = pieces_.selectionBar;
    // The bar follows its entry only when the list really moves. With entry 3 selected and a
    // scroll of 1 it stands at 111; scrolling up to 0 puts the entry in row 3 and the bar at 131.
    // At scroll 0 the rows stay, so the bar must too.
    if (scroll_ > 0) MoveElement(&bar, bar.x, bar.y + BarStep);
    if (--scroll_ < 0) scroll_ = 0;
    LayoutRows(scroll_);
    if (bar.y >= RowTop(RowCount - 1)) ShowElement(&bar, 0);
}

void MusicRoom::ScrollDown() {
    UiElement& bar = pieces_.selectionBar;
    // Mirror of ScrollUp: the entries move up one row, so the bar loses 20, and at the largest
    // scroll both stay where they are.
    if (scroll_ < MaxScroll) MoveElement(&bar, bar.x, bar.y - BarStep);
    if (++scroll_ > MaxScroll) scroll_ = MaxScroll;
    LayoutRows(scroll_);
    if (bar.y < RowTop(0)) ShowElement(&bar, 0);
}

void MusicRoom::LiveFrame() {
    const bool leftClick = gameState.IsButtonClicked(MouseLeft) != 0;
    const bool rightClick = gameState.IsButtonClicked(MouseRight) != 0;
    gameState.GetMousePosition(mouseX_, mouseY_);
    if (rightClick) {
        // The first right click only stops the music; leaving takes another.
        if (playing_) {
            StopTrack();
            return;
        }
        // LiveFrame does not run again once leaving is requested, so the bars are hidden here.
        ShowElement(&pieces_.hoverBar, 0);
        ShowElement(&pieces_.selectionBar, 0);
        leaveRequested_ = 1;
        return;
    }

    // The player and its buttons.
    ShowElement(&pieces_.playHighlight, 0);
    ShowElement(&pieces_.stopHighlight, 0);
    // StepPlaying keeps returning 0, so this state lasts until StopTrack changes it. StepStopping
    // returns -1 once it is wound back, and the player then rests.
    if (playerAnimation_ == PlayerPlaying) {
        if (player_.StepPlaying() == -1) playerAnimation_ = PlayerNone;
    } else if (playerAnimation_ == PlayerStopping) {
        if (player_.StepStopping() == -1) playerAnimation_ = PlayerNone;
    }
    // The buttons need a selection. A right click stops the music but keeps the selection, so the
    // play button can start the same entry again.
    if (HasSelection()) {
        if (Over(pieces_.playButton, mouseX_, mouseY_)) {
            ShowElement(&pieces_.playHighlight, 1);
            // The entry that was picked, wherever the list has scrolled it since.
            if (leftClick && selectedIndex_ < TrackCount)
                PlayTrack(MusicTrackTable[selectedIndex_]);
        } else if (Over(pieces_.stopButton, mouseX_, mouseY_)) {
            ShowElement(&pieces_.stopHighlight, 1);
            if (leftClick) StopTrack();
        }
    }

    // Scrolling.
    const std::int16_t notches = gameState.TakeWheelNotches();
    ShowElement(&pieces_.upHighlight, 0);
    ShowElement(&pieces_.downHighlight, 0);
    ShowElement(&pieces_.upArrow, 1);
    ShowElement(&pieces_.downArrow, 1);
    const UiElement& bar = pieces_.selectionBar;
    // A hidden bar still has its position updated by scrolling, so it can be shown again as soon
    // as its entry is back between the first row at 71 and the last at 411.
    if (HasSelection() && bar.y >= RowTop(0) && bar.y <= RowTop(RowCount - 1))
        ShowElement(&pieces_.selectionBar, 1);
    if (notches < 0) {
        ShowElement(&pieces_.upHighlight, 1);
        ScrollUp();
    } else if (notches > 0) {
        ShowElement(&pieces_.downHighlight, 1);
        ScrollDown();
    } else if (Over(pieces_.upArrow, mouseX_, mouseY_)) {
        ShowElement(&pieces_.upHighlight, 1);
        if (leftClick) ScrollUp();
    } else if (Over(pieces_.downArrow, mouseX_, mouseY_)) {
        ShowElement(&pieces_.downHighlight, 1);
        if (leftClick) ScrollDown();
    }

    // The rows.
    ShowElement(&pieces_.hoverBar, 0);
    // Runs after the scrolling, so a click is matched with the entries the rows show now.
    for (TrackRow& row : rows_) {
        if (!Over(row.label, mouseX_, mouseY_)) continue;
        // Without a click the row is only marked. A click picks and plays when nothing is
        // selected, switches when another entry is selected, stops and deselects the entry that is
        // playing, and restarts a selected entry that was stopped.
        if (!leftClick) {
            MoveElement(&pieces_.hoverBar, pieces_.hoverBar.x, row.label.y);
            ShowElement(&pieces_.hoverBar, 1);
        } else if (!HasSelection()) {
            StopTrack();
            Select(&row);
            PlayTrack(row.track);
        } else if (row.listIndex != selectedIndex_) {
            // This asks for the stopping animation, but PlayTrack sets the playing state again in
            // the same frame, so the player keeps moving from its current count.
            Deselect();
            Select(&row);
            PlayTrack(row.track);
        } else if (playing_) {
            Deselect();
        } else {
            PlayTrack(row.track);
        }
        break;
    }

    // The back button leaves the music playing: the title starts its own.
    if (Over(pieces_.backHighlight, mouseX_, mouseY_)) {
        ShowElement(&pieces_.backHighlight, 1);
        if (leftClick) leaveRequested_ = 1;
    } else {
        ShowElement(&pieces_.backHighlight, 0);
    }
}

void MusicRoomTaskProc() {
    if (auto* room = taskScheduler.CurrentData<MusicRoom>()) room->Update();
}

void StartMusicRoomScene() {
    const std::int16_t id = taskScheduler.CreateTask<MusicRoom>(MusicRoomTaskProc);
    if (id < 0) return;
    auto* room = taskScheduler.Data<MusicRoom>(id);
    room->Init();
}
