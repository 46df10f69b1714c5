// The music room on the game object: the player's opening and closing, picking, replaying and
// stopping tracks from the list and the buttons, scrolling, and the two ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/InputManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/DisplayNode.h"
#include "engine/render/ModelLayer.h"
#include "frontend/MusicRoom.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/os/MessageBox.h"
#include "support/GameHarness.h"

namespace {

constexpr int OpeningFrames = 82, ClosingFrames = 74;
constexpr int Away[2] = {20, 460};
constexpr int PlayButton[2] = {100, 275}, StopButton[2] = {150, 275};
constexpr int UpArrow[2] = {415, 58}, DownArrow[2] = {415, 438};
constexpr int BackButton[2] = {120, 400};

const DisplayNode& Node(std::int16_t id) {
    return *modelLayer.NodeFromId(id);
}

int Visible(const UiElement& e) {
    return Node(e.id).visible;
}

// A point on row j of the list.
int RowY(int j) {
    return 71 + 20 * j + 10;
}

// How many times a music track was opened, among the calls.
int Opened(const soundtest::Calls& calls) {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
        return c.rfind("OpenBgm", 0) == 0;
    }));
}

class MusicRoomTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        soundManager = &sound;
        gameState.StopBgm();
        sound.Take();
    }
    void TearDown() override {
        gameState.StopBgm();
        soundManager = nullptr;
        host::TakeRecordedBoxes();
    }
    // The room started as its scene start does, past the player's opening.
    MusicRoom& Start() {
        StartMusicRoomScene();
        auto* room = taskScheduler.Data<MusicRoom>(0);
        game.SetPointer(Away[0], Away[1]);
        game.Steps(OpeningFrames);
        EXPECT_EQ(room->OpeningResult(), -1);
        sound.Take();
        return *room;
    }
    void Click(const int (&p)[2], int button = 0) {
        game.Click(p[0], p[1], button);
        game.SetPointer(Away[0], Away[1]);
    }
    void ClickRow(int j) { Click({400, RowY(j)}); }
    // One frame with the wheel turned: positive notches scroll the list down.
    void Wheel(int notches) {
        inputManager->OnMouseWheel(static_cast<std::uint32_t>(static_cast<std::uint16_t>(
                                       static_cast<std::int16_t>(-120 * notches)))
                                       << 16,
                                   0);
        game.Step();
    }

    soundtest::RecordingSoundManager sound;
    GameHarness game;
};

TEST_F(MusicRoomTest, ThePlayerOpensOverEightyTwoFramesWithoutMusic) {
    StartMusicRoomScene();
    auto* room = taskScheduler.Data<MusicRoom>(0);
    const MusicPlayerAnimation& player = room->Player();
    game.SetPointer(Away[0], Away[1]);
    EXPECT_EQ(Visible(player.Base()), 0);
    EXPECT_EQ(Visible(room->Pieces().hoverBar), 0);
    EXPECT_EQ(Visible(room->Pieces().selectionBar), 0);
    game.Steps(18);
    EXPECT_EQ(player.SideCounter(), 18) << "the sides unfold first";
    EXPECT_EQ(player.OpeningCounter(), 0);
    game.Steps(63);
    EXPECT_EQ(player.OpeningCounter(), 63);
    EXPECT_EQ(room->OpeningResult(), 0);
    EXPECT_LE(player.SideCounter(), 24);
    EXPECT_GE(player.SideCounter(), 19) << "the sides hold their last frame";
    game.Step();
    EXPECT_EQ(room->OpeningResult(), -1);
    EXPECT_EQ(Visible(player.Base()), 1);
    EXPECT_EQ(player.SideCounter(), 18);
    EXPECT_EQ(gameState.CurrentBgmTrack(), -1);
    EXPECT_EQ(Opened(sound.Take()), 0);
    // Rows show the first 18 entries with their music numbers.
    for (int j = 0; j < MusicRoom::RowCount; ++j) {
        EXPECT_EQ(room->Row(j).listIndex, j);
        EXPECT_EQ(room->Row(j).track, MusicRoom::MusicTrackTable[j]);
        EXPECT_EQ(room->Row(j).label.textureY, 20.0f * j);
    }
}

TEST_F(MusicRoomTest, ButtonsNeitherLightNorActWithoutASelection) {
    MusicRoom& room = Start();
    for (const auto* p : {&PlayButton, &StopButton}) {
        game.SetPointer((*p)[0], (*p)[1]);
        game.Step();
        EXPECT_EQ(Visible(room.Pieces().playHighlight), 0);
        EXPECT_EQ(Visible(room.Pieces().stopHighlight), 0);
        Click(*p);
    }
    EXPECT_EQ(Opened(sound.Take()), 0);
    EXPECT_EQ(room.Playing(), 0u);
    EXPECT_EQ(room.SelectedIndex(), -1);
}

TEST_F(MusicRoomTest, RowsAndButtonsPlayStopAndReplay) {
    MusicRoom& room = Start();
    struct Step {
        const char* name;
        int row;                 // a row clicked, or -1
        const int (*button)[2];  // else a button clicked
        std::int16_t track;      // the music playing afterwards, -1 none
        int selected;            // the selected row afterwards, -1 none
        int opened;              // tracks opened by the click
    } steps[] = {
        {"a first row plays", 0, nullptr, 17, 0, 1},
        {"the playing row stops", 0, nullptr, -1, -1, 0},
        {"and plays again from the start", 0, nullptr, 17, 0, 1},
        {"another row", 3, nullptr, 3, 3, 1},
        {"stop button", -1, &StopButton, -1, 3, 0},
        {"the stopped selected row plays", 3, nullptr, 3, 3, 1},
        {"play button restarts the track", -1, &PlayButton, 3, 3, 1},
        {"last row", 17, nullptr, 7, 17, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.row >= 0)
            ClickRow(s.row);
        else
            Click(*s.button);
        EXPECT_EQ(Opened(sound.Take()), s.opened);
        EXPECT_EQ(gameState.CurrentBgmTrack(), s.track);
        EXPECT_EQ(room.Playing(), s.track >= 0 ? 1u : 0u);
        EXPECT_EQ(room.SelectedIndex(), s.selected);
        EXPECT_EQ(Visible(room.Pieces().selectionBar), s.selected >= 0 ? 1 : 0);
        if (s.selected >= 0) {
            EXPECT_EQ(room.Pieces().selectionBar.y, 71.0f + 20 * s.selected);
        }
    }
    // Pointing lights a row without picking it.
    game.SetPointer(400, RowY(5));
    game.Step();
    EXPECT_EQ(Visible(room.Pieces().hoverBar), 1);
    EXPECT_EQ(room.Pieces().hoverBar.y, 71.0f + 100);
    EXPECT_EQ(room.SelectedIndex(), 17);
    game.SetPointer(PlayButton[0], PlayButton[1]);
    game.Step();
    EXPECT_EQ(Visible(room.Pieces().hoverBar), 0);
    EXPECT_EQ(Visible(room.Pieces().playHighlight), 1);
}

TEST_F(MusicRoomTest, ThePlayerRunsWhilePlayingAndWindsBackWhenStopped) {
    MusicRoom& room = Start();
    const MusicPlayerAnimation& player = room.Player();
    ClickRow(1);
    EXPECT_EQ(room.PlayerAnimation(), MusicRoom::PlayerPlaying);
    game.Steps(26);
    EXPECT_EQ(Node(player.Note(0).Id()).visible, 0) << "no notes before the loop";
    game.Steps(40);
    EXPECT_GE(player.PlayingCounter(), MusicPlayerAnimation::PlayingLoop);
    EXPECT_LT(player.PlayingCounter(), MusicPlayerAnimation::OpeningEnd);
    EXPECT_EQ(Node(player.Note(0).Id()).visible, 1);
    EXPECT_LT(player.Note(0).GetY(), 0.0f) << "the note rises";
    // A note fades in 85 frames and hands over to the next.
    game.Steps(100);
    EXPECT_EQ(player.CurrentNote(), 1);
    EXPECT_EQ(Node(player.Note(0).Id()).visible, 0);
    EXPECT_EQ(player.Note(0).Alpha(), 255);
    Click(StopButton);
    EXPECT_EQ(room.PlayerAnimation(), MusicRoom::PlayerStopping);
    // The playing frames run back to the first, one a frame.
    game.Steps(player.PlayingCounter());
    EXPECT_EQ(player.PlayingCounter(), 0);
    EXPECT_EQ(room.PlayerAnimation(), MusicRoom::PlayerStopping);
    game.Step();
    EXPECT_EQ(room.PlayerAnimation(), MusicRoom::PlayerNone);
    EXPECT_EQ(Node(player.Note(1).Id()).visible, 0) << "the current note is put away";
}

TEST_F(MusicRoomTest, ScrollingMovesTheRowsAndTheSelectionWithItsEntry) {
    MusicRoom& room = Start();
    ClickRow(2);  // entry 2
    ASSERT_EQ(room.SelectedIndex(), 2);
    struct Case {
        const char* name;
        int wheel;  // notches, or 0 for a click on an arrow
        const int (*arrow)[2];
        std::int32_t scroll;
        float barY;
        int barShown;
    } cases[] = {
        {"wheel up at the top", -1, nullptr, 0, 111, 1},
        {"wheel down", 1, nullptr, 1, 91, 1},
        {"down arrow", 0, &DownArrow, 2, 71, 1},
        {"entry 2 leaves the top", 1, nullptr, 3, 51, 0},
        {"last position", 1, nullptr, 4, 31, 0},
        {"no further", 1, nullptr, 4, 31, 0},
        {"up arrow", 0, &UpArrow, 3, 51, 0},
        {"entry 2 comes back", -1, nullptr, 2, 71, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.wheel != 0) {
            Wheel(c.wheel);
            EXPECT_EQ(
                Visible(c.wheel < 0 ? room.Pieces().upHighlight : room.Pieces().downHighlight), 1);
        } else {
            Click(*c.arrow);
        }
        game.Step();  // a settled frame with the pointer away
        EXPECT_EQ(room.Scroll(), c.scroll);
        EXPECT_EQ(room.Pieces().selectionBar.y, c.barY);
        EXPECT_EQ(Visible(room.Pieces().selectionBar), c.barShown);
        for (int j : {0, 17}) {
            EXPECT_EQ(room.Row(j).listIndex, c.scroll + j);
            EXPECT_EQ(room.Row(j).track, MusicRoom::MusicTrackTable[c.scroll + j]);
            EXPECT_EQ(room.Row(j).label.textureY, 20.0f * (c.scroll + j));
        }
    }
    // The play button plays the entry that was picked, not the one its row shows now (4).
    EXPECT_EQ(room.SelectedIndex(), 2);
    Click(PlayButton);
    EXPECT_EQ(gameState.CurrentBgmTrack(), MusicRoom::MusicTrackTable[2]);
    // Scrolled so far that the entry has left the list, it still plays.
    Wheel(1);
    Wheel(1);
    Click(PlayButton);
    EXPECT_EQ(room.Scroll(), 4);
    EXPECT_EQ(gameState.CurrentBgmTrack(), MusicRoom::MusicTrackTable[2]);
    // Wheel notches while nothing is selected leave the bar hidden.
    Click(StopButton);
    for (int n = 0; n < 4; ++n) Wheel(-1);
    ClickRow(2);  // entry 2 again, stopped: it plays
    Wheel(1);
    ClickRow(1);  // entry 2, now on row 1, playing: it stops and the selection goes
    ASSERT_EQ(room.SelectedIndex(), -1);
    Wheel(1);
    game.Step();
    EXPECT_EQ(Visible(room.Pieces().selectionBar), 0);
}

// One rule after scrolling: the selection is the entry. A click on the row that now shows the
// picked entry counts as the selected row; the row that held it before is another entry.
TEST_F(MusicRoomTest, AfterScrollingARowClickAndThePlayButtonAgreeOnTheEntry) {
    MusicRoom& room = Start();
    ClickRow(5);  // entry 5 plays
    Wheel(1);
    Wheel(1);  // entry 5 is on row 3 now; row 5 shows entry 7
    ASSERT_EQ(room.Scroll(), 2);
    EXPECT_EQ(room.Pieces().selectionBar.y, 71.0f + 20 * 3);
    sound.Take();
    ClickRow(3);  // the playing entry: it stops
    EXPECT_EQ(room.SelectedIndex(), -1);
    EXPECT_EQ(room.Playing(), 0u);
    ClickRow(3);  // picked again, on its new row
    Wheel(-1);    // now on row 4
    ClickRow(5);  // row 5 shows entry 6: another entry, it plays
    EXPECT_EQ(room.SelectedIndex(), 6);
    EXPECT_EQ(gameState.CurrentBgmTrack(), MusicRoom::MusicTrackTable[6]);
    Wheel(1);
    Click(PlayButton);  // the play button plays the same entry
    EXPECT_EQ(gameState.CurrentBgmTrack(), MusicRoom::MusicTrackTable[6]);
    ClickRow(4);  // entry 6 is on row 4 now, playing: it stops
    EXPECT_EQ(room.SelectedIndex(), -1);
    EXPECT_EQ(gameState.CurrentBgmTrack(), -1);
}

TEST_F(MusicRoomTest, RightClickStopsFirstAndThenLeavesAfterTheClosing) {
    MusicRoom& room = Start();
    ClickRow(4);
    Click(Away, 1);
    EXPECT_EQ(gameState.CurrentBgmTrack(), -1);
    EXPECT_EQ(room.LeaveRequested(), 0u) << "a right click while playing only stops";
    EXPECT_EQ(room.SelectedIndex(), 4);
    Click(Away, 1);
    EXPECT_EQ(room.LeaveRequested(), 1u);
    EXPECT_EQ(Visible(room.Pieces().selectionBar), 0);
    game.Steps(ClosingFrames - 1);
    EXPECT_EQ(gameState.PendingScene(), -1);
    EXPECT_EQ(room.Player().SideCounter(), -1) << "the sides have folded back";
    game.Step();
    EXPECT_EQ(room.LeavingDone(), 1u);
    EXPECT_EQ(gameState.PendingScene(), SceneTitle);
    EXPECT_EQ(room.Player().SideCounter(), 0);
}

TEST_F(MusicRoomTest, TheBackButtonLeavesWithTheMusicPlaying) {
    MusicRoom& room = Start();
    ClickRow(6);
    sound.Take();
    game.SetPointer(BackButton[0], BackButton[1]);
    game.Step();
    EXPECT_EQ(Visible(room.Pieces().backHighlight), 1);
    Click(BackButton);
    EXPECT_EQ(room.LeaveRequested(), 1u);
    game.Steps(ClosingFrames);
    EXPECT_EQ(gameState.PendingScene(), SceneTitle);
    EXPECT_EQ(gameState.CurrentBgmTrack(), MusicRoom::MusicTrackTable[6]);
    for (const std::string& call : sound.Take())
        EXPECT_EQ(call.rfind("StopBgm", 0), std::string::npos);
}

}  // namespace
