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

    void Init();
    void Update();
    void PlayTrack(std::int32_t track);
    void StopTrack();
    // The selection is a list entry, not a row: the play button plays it and a row click
    // compares the entry its row shows now with it, so both agree however far the list has
    // scrolled since.
    void Select(const TrackRow* row);
    void Deselect();
    void LayoutRows(std::int32_t scroll);

    std::uint32_t leavingDone = 0;
    std::int32_t openingResult = 0;
    std::uint32_t leaveRequested = 0;
    std::int32_t mouseX = 0, mouseY = 0;
    std::int16_t sheetTexture = -1;
    UiElement background;
    UiElement playHighlight, playButton;
    UiElement stopHighlight, stopButton;
    UiElement panel;
    UiElement upArrow, downArrow, upHighlight, downHighlight;
    UiElement hoverBar, selectionBar;
    UiElement backHighlight;
    UiElement body[2];
    TrackRow rows[RowCount];
    std::int32_t selectedIndex = -1;  // the selected entry, -1 none
    bool HasSelection() const { return selectedIndex >= 0; }
    std::int32_t scroll = 0;
    std::int32_t playerAnimation = PlayerNone;
    std::uint32_t playing = 0;
    MusicPlayerAnimation player;

  private:
    void LiveFrame();
    void ScrollUp();
    void ScrollDown();
};

void StartMusicRoomScene();
void MusicRoomTaskProc();
