#pragma once
#include <cstdint>

#include "frontend/MusicPlayerAnimation.h"
#include "ui/UiElement.h"

// Scene 8, the music room from the title's extra menu: 22 tracks in a scrolled list of 18 rows,
// the chosen one played as background music, and the little player that moves while it
// plays. The data block of the scene's one task.
class MusicRoom {
  public:
    static constexpr int TrackCount = 22;
    static constexpr int RowCount = 18;
    static constexpr std::int32_t MaxScroll = TrackCount - RowCount;
    static constexpr std::int16_t SheetPicture = 9761;
    // The music number of each list entry.
    static const std::int16_t MusicTrackTable[TrackCount];

    enum PlayerState : std::int32_t { PlayerNone = -1, PlayerPlaying = 1, PlayerStopping = 3 };

    struct TrackRow {
        std::int32_t track = 0;
        UiElement label;
        std::int32_t listIndex = 0;
    };

    // The sheet's pieces: the backdrop, the player's buttons, the list with its arrows and
    // bars, and the back button's highlight.
    struct SheetPieces {
        UiElement background;
        UiElement playHighlight, playButton;
        UiElement stopHighlight, stopButton;
        UiElement panel;
        UiElement upArrow, downArrow, upHighlight, downHighlight;
        UiElement hoverBar, selectionBar;
        UiElement backHighlight;
        UiElement body[2];
    };

    void Init();
    void Update();

    // The player's opening gives -1 once it has ended, 0 before.
    std::int32_t OpeningResult() const { return openingResult_; }
    std::uint32_t LeaveRequested() const { return leaveRequested_; }
    std::uint32_t LeavingDone() const { return leavingDone_; }
    bool HasSelection() const { return selectedIndex_ >= 0; }
    // The selected entry, -1 none.
    std::int32_t SelectedIndex() const { return selectedIndex_; }
    std::int32_t Scroll() const { return scroll_; }
    PlayerState PlayerAnimation() const { return playerAnimation_; }
    std::uint32_t Playing() const { return playing_; }
    const TrackRow& Row(int j) const { return rows_[j]; }
    const SheetPieces& Pieces() const { return pieces_; }
    const MusicPlayerAnimation& Player() const { return player_; }

  private:
    void PlayTrack(std::int32_t track);
    void StopTrack();
    // The selection is a list entry, not a row: the play button plays it and a row click
    // compares the entry its row shows now with it, so both agree however far the list has
    // scrolled since.
    void Select(const TrackRow* row);
    void Deselect();
    void LayoutRows(std::int32_t scroll);
    void LiveFrame();
    void ScrollUp();
    void ScrollDown();

    std::uint32_t leavingDone_ = 0;
    std::int32_t openingResult_ = 0;
    std::uint32_t leaveRequested_ = 0;
    std::int32_t mouseX_ = 0, mouseY_ = 0;
    std::int16_t sheetTexture_ = -1;
    SheetPieces pieces_;
    TrackRow rows_[RowCount];
    std::int32_t selectedIndex_ = -1;
    std::int32_t scroll_ = 0;
    PlayerState playerAnimation_ = PlayerNone;
    std::uint32_t playing_ = 0;
    MusicPlayerAnimation player_;
};

void StartMusicRoomScene();
void MusicRoomTaskProc();
