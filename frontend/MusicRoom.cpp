#include "frontend/MusicRoom.h"

#include <new>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "frontend/ScreenSheet.h"
#include "game/GameState.h"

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
    leavingDone = 0;
    openingResult = 0;
    leaveRequested = 0;
    mouseX = mouseY = 0;
    selectedIndex = -1;
    scroll = 0;
    playerAnimation = PlayerNone;
    playing = 0;

    sheetTexture = LoadScreenSheet(SheetPicture);
    BuildPiece(&background, sheetTexture, BackgroundPiece, true);
    for (int i = 0; i < 2; ++i) BuildPiece(&body[i], sheetTexture, BodyPieces[i], true);
    BuildGlow(&playHighlight, sheetTexture, PlayHighlightPiece, 255);
    BuildPiece(&playButton, sheetTexture, PlayPiece, true);
    BuildGlow(&stopHighlight, sheetTexture, StopHighlightPiece, 255);
    BuildPiece(&stopButton, sheetTexture, StopPiece, true);
    BuildPiece(&panel, sheetTexture, PanelPiece, true);
    for (int j = 0; j < RowCount; ++j) {
        TrackRow& row = rows[j];
        CreateElement(&row.label, sheetTexture, LabelU, RowHeight * static_cast<float>(j),
                      LabelWidth, RowHeight, 1);
        MoveElement(&row.label, RowX, RowTop(j));
        ShowElement(&row.label, 1);
    }
    LayoutRows(0);
    BuildPiece(&upArrow, sheetTexture, UpArrowPiece, true);
    BuildPiece(&downArrow, sheetTexture, DownArrowPiece, true);
    BuildPiece(&upHighlight, sheetTexture, UpHighlightPiece, false);
    BuildPiece(&downHighlight, sheetTexture, DownHighlightPiece, false);
    BuildGlow(&hoverBar, sheetTexture, HoverBarPiece, BarAlpha);
    BuildGlow(&selectionBar, sheetTexture, SelectionBarPiece, BarAlpha);
    BuildGlow(&backHighlight, sheetTexture, BackHighlightPiece, BarAlpha);
    player.Init(sheetTexture);
}

void MusicRoom::LayoutRows(std::int32_t s) {
    if (s < 0) s = 0;
    if (s > MaxScroll) s = MaxScroll;
    for (int j = 0; j < RowCount; ++j) {
        TrackRow& row = rows[j];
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
    playerAnimation = PlayerPlaying;
    playing = 1;
}

void MusicRoom::StopTrack() {
    gameState.StopBgm();
    playerAnimation = PlayerStopping;
    playing = 0;
}

void MusicRoom::Select(const TrackRow* row) {
    if (!row) return;
    selectedIndex = row->listIndex;
    MoveElement(&selectionBar, selectionBar.x, row->label.y);
    ShowElement(&selectionBar, 1);
}

void MusicRoom::Deselect() {
    selectedIndex = -1;
    StopTrack();
    ShowElement(&selectionBar, 0);
}

void MusicRoom::Update() {
    if (leavingDone) return;
    if (!leaveRequested) {
        if (openingResult == 0) {
            openingResult = player.StepOpening();
        } else {
            LiveFrame();
        }
        return;
    }
    if (player.StepClosing() == -1) {
        leavingDone = 1;
        gameState.RequestScene(SceneTitle, 1);
    }
}

void MusicRoom::ScrollUp() {
    if (scroll > 0) MoveElement(&selectionBar, selectionBar.x, selectionBar.y + BarStep);
    if (--scroll < 0) scroll = 0;
    LayoutRows(scroll);
    if (selectionBar.y >= RowTop(RowCount - 1)) ShowElement(&selectionBar, 0);
}

void MusicRoom::ScrollDown() {
    if (scroll < MaxScroll) MoveElement(&selectionBar, selectionBar.x, selectionBar.y - BarStep);
    if (++scroll > MaxScroll) scroll = MaxScroll;
    LayoutRows(scroll);
    if (selectionBar.y < RowTop(0)) ShowElement(&selectionBar, 0);
}

void MusicRoom::LiveFrame() {
    const bool leftClick = gameState.IsButtonClicked(MouseLeft) != 0;
    const bool rightClick = gameState.IsButtonClicked(MouseRight) != 0;
    gameState.GetMousePosition(mouseX, mouseY);
    if (rightClick) {
        // The first right click only stops the music; leaving takes another.
        if (playing) {
            StopTrack();
            return;
        }
        ShowElement(&hoverBar, 0);
        ShowElement(&selectionBar, 0);
        leaveRequested = 1;
        return;
    }

    // The player and its buttons.
    ShowElement(&playHighlight, 0);
    ShowElement(&stopHighlight, 0);
    if (playerAnimation == PlayerPlaying) {
        if (player.StepPlaying() == -1) playerAnimation = PlayerNone;
    } else if (playerAnimation == PlayerStopping) {
        if (player.StepStopping() == -1) playerAnimation = PlayerNone;
    }
    if (HasSelection()) {
        if (Over(playButton, mouseX, mouseY)) {
            ShowElement(&playHighlight, 1);
            // The entry that was picked, wherever the list has scrolled it since.
            if (leftClick && selectedIndex < TrackCount) PlayTrack(MusicTrackTable[selectedIndex]);
        } else if (Over(stopButton, mouseX, mouseY)) {
            ShowElement(&stopHighlight, 1);
            if (leftClick) StopTrack();
        }
    }

    // Scrolling.
    const std::int16_t notches = gameState.TakeWheelNotches();
    ShowElement(&upHighlight, 0);
    ShowElement(&downHighlight, 0);
    ShowElement(&upArrow, 1);
    ShowElement(&downArrow, 1);
    if (HasSelection() && selectionBar.y >= RowTop(0) && selectionBar.y <= RowTop(RowCount - 1))
        ShowElement(&selectionBar, 1);
    if (notches < 0) {
        ShowElement(&upHighlight, 1);
        ScrollUp();
    } else if (notches > 0) {
        ShowElement(&downHighlight, 1);
        ScrollDown();
    } else if (Over(upArrow, mouseX, mouseY)) {
        ShowElement(&upHighlight, 1);
        if (leftClick) ScrollUp();
    } else if (Over(downArrow, mouseX, mouseY)) {
        ShowElement(&downHighlight, 1);
        if (leftClick) ScrollDown();
    }

    // The rows.
    ShowElement(&hoverBar, 0);
    for (TrackRow& row : rows) {
        if (!Over(row.label, mouseX, mouseY)) continue;
        if (!leftClick) {
            MoveElement(&hoverBar, hoverBar.x, row.label.y);
            ShowElement(&hoverBar, 1);
        } else if (!HasSelection()) {
            StopTrack();
            Select(&row);
            PlayTrack(row.track);
        } else if (row.listIndex != selectedIndex) {
            Deselect();
            Select(&row);
            PlayTrack(row.track);
        } else if (playing) {
            Deselect();
        } else {
            PlayTrack(row.track);
        }
        break;
    }

    // The back button leaves the music playing: the title starts its own.
    if (Over(backHighlight, mouseX, mouseY)) {
        ShowElement(&backHighlight, 1);
        if (leftClick) leaveRequested = 1;
    } else {
        ShowElement(&backHighlight, 0);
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
