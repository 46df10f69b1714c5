/*
 * The quit dialog is driven through a harness one step at a time, and its state, display nodes,
 * fade and recorded sound calls are compared after the steps. A confirmed quit passes through
 * Confirmed and Farewell to Ended: the farewell voice opens on the sixteenth update, and Step
 * returns 0 once that voice no longer plays or is clicked away. A cancelled one goes straight back
 * to None. A scheduled task counts its own runs, which shows whether the game is frozen behind the
 * box.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RecordingSoundManager.h"
#include "engine/TaskScheduler.h"
#include "engine/KeyCode.h"
#include "engine/platform/Platform.h"
#include "engine/render/DisplayNode.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "game/QuitDialog.h"
#include "support/GameHarness.h"

namespace {

using soundtest::Calls;
using soundtest::RecordingSoundManager;
// Points inside the yes and no buttons, outside the box.
constexpr int YesX = 192 + 40, YesY = 112 + 70;
constexpr int NoX = 192 + 150, NoY = 112 + 70;
constexpr int OutsideX = 10, OutsideY = 10;

// These sit at file scope because the scheduler is given a plain function, which has no fixture to
// store its results in.
int taskRuns = 0;
std::int32_t seenMouseX = 0, seenMouseY = 0;
void WatchingTask() {
    ++taskRuns;
    gameState.GetMousePosition(seenMouseX, seenMouseY);
}

const DisplayNode& Node(std::int16_t id) {
    return *modelLayer.NodeFromId(id);
}

class QuitDialogs : public ::testing::Test {
  protected:
    // The recorder is installed before the harness is built, so that sound calls made during
    // start-up reach it; Take then throws them away. The one RunFrame lets the watching task run
    // once, which is why the tests count from taskRuns == 1.
    void SetUp() override {
        sound_ = std::make_unique<RecordingSoundManager>();
        soundManager = sound_.get();
        game_ = std::make_unique<GameHarness>();
        game_->SetPointer(OutsideX, OutsideY);
        taskRuns = 0;
        taskScheduler.Create(&WatchingTask, 0);
        game_->RunFrame();
        sound_->Take();
    }
    // The reverse order of SetUp: the harness goes first, while the sound manager it may still
    // call is alive, and the global pointer is cleared before the recorder is freed.
    void TearDown() override {
        game_.reset();
        soundManager = nullptr;
        sound_.reset();
    }

    // A key or button pressed in one step and released (clicked) in the next.
    void TapKey(std::uint8_t key) {
        game_->HoldKey(key, true);
        game_->Step();
        game_->HoldKey(key, false);
        game_->Step();
    }
    void Click(int button) {
        game_->HoldMouseButton(button, true);
        game_->Step();
        game_->HoldMouseButton(button, false);
        game_->Step();
    }
    std::int16_t State() const { return gameState.GetQuitDialog().State(); }
    std::int16_t Highlighted() const { return gameState.GetQuitDialog().Highlighted(); }

    std::unique_ptr<RecordingSoundManager> sound_;
    std::unique_ptr<GameHarness> game_;
};

}  // namespace

TEST_F(QuitDialogs, TheBoxFreezesTheGameAndHidesThePointer) {
    game_->SetPointer(300, 200);
    gameState.OpenQuitDialog();
    game_->Step();
    EXPECT_EQ(State(), QuitDialog::Shown);
    EXPECT_EQ(gameState.GetQuitDialog().Display(), 2);
    EXPECT_EQ(Node(ModelLayer::QuitPanelNode).visible, 1);
    EXPECT_EQ(Node(ModelLayer::QuitHighlightNode).visible, 1);
    std::int32_t x = 0, y = 0;
    gameState.GetMousePosition(x, y);
    // The game is told -1, -1 while the box is up, although the harness pointer is at 300, 200.
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    game_->Steps(5);
    EXPECT_EQ(taskRuns, 1);  // only the step before the box
    // Drawing goes on while the tasks stand still.
    EXPECT_TRUE(game_->Rendered());

    // Opening again while it is up changes nothing.
    game_->SetPointer(NoX, NoY);
    game_->Step();
    gameState.OpenQuitDialog();
    // A fresh opening starts with 0, the yes button, so a 1 here shows that the second call did
    // not reset the choice.
    EXPECT_EQ(Highlighted(), 1);
}

TEST_F(QuitDialogs, EnterWithoutMovingThePointerConfirmsYesAndTheGameEndsAfterTheVoice) {
    gameState.OpenQuitDialog();
    game_->Step();
    EXPECT_EQ(Highlighted(), 0);
    game_->HoldKey(KeyEnter, true);
    // Holding Enter does not decide yet; the step that sees it released does.
    game_->Step();
    game_->HoldKey(KeyEnter, false);
    EXPECT_EQ(game_->Step(), 1);  // the confirming update: update 1
    EXPECT_EQ(State(), QuitDialog::Confirmed);
    EXPECT_EQ(sound_->Take(), (Calls{"OpenSe 238", "SetSeVolume 0 174", "PlaySe 0 -1"}));
    // 2 is the state while the screen fades out for a confirmed quit; without a fade it reads 0.
    EXPECT_EQ(gameState.FadeState(), 2);
    EXPECT_EQ(gameState.MovieStatus(), -1);  // the movie was told to stop

    // Music is started here so that the sixteenth update has something to stop. Its own calls are
    // taken off the list, or the silence checked in the loop would fail.
    gameState.PlayBgm(6, 0, 0);
    sound_->Take();
    for (int update = 2; update < 16; ++update) {
        ASSERT_EQ(game_->Step(), 1) << update;
        ASSERT_TRUE(sound_->Take().empty()) << update;
    }
    // The 16th update: the screen is black, the music stops and the farewell voice starts.
    EXPECT_EQ(game_->Step(), 1);
    EXPECT_EQ(Node(ModelLayer::FadeNode).alpha, 255);
    EXPECT_EQ(sound_->Take(),
              (Calls{"StopBgm 0", "OpenSystemVoice 2028 -1", "SetSystemVoiceVolume 0 255"}));
    EXPECT_EQ(State(), QuitDialog::Farewell);
    // The recorder reports the voice as playing until voicePlaying is cleared, so the game has to
    // wait in Farewell for as long as that lasts.
    game_->Steps(3);
    EXPECT_EQ(game_->Step(), 1);
    sound_->voicePlaying = 0;
    EXPECT_EQ(game_->Step(), 0);
    EXPECT_EQ(State(), QuitDialog::Ended);
    EXPECT_EQ(game_->Step(), 0);
}

TEST_F(QuitDialogs, HoveringNoKeepsItHighlightedAndEnterCancels) {
    gameState.OpenQuitDialog();
    game_->SetPointer(NoX, NoY);
    game_->Step();
    EXPECT_EQ(Highlighted(), 1);
    const DisplayNode& highlight = Node(ModelLayer::QuitHighlightNode);
    // The highlight's corner is at 329, 175; the pointer at 342, 182 lies 13 to the right of it
    // and 7 below.
    EXPECT_EQ(highlight.posX, 192 + 137);
    EXPECT_EQ(highlight.posY, 112 + 63);
    EXPECT_EQ(highlight.vertexBuffer, -15);

    game_->SetPointer(OutsideX, OutsideY);
    game_->Step();
    // Leaving the buttons keeps the last choice, so Enter now means no, where an untouched box
    // would have confirmed.
    EXPECT_EQ(Highlighted(), 1);
    TapKey(KeyEnter);
    // Cancelled and back to none in the same step; the tasks run again from the next.
    EXPECT_EQ(State(), QuitDialog::None);
    EXPECT_EQ(gameState.GetQuitDialog().Display(), 0);
    EXPECT_EQ(sound_->Take(), (Calls{"OpenSe 254", "SetSeVolume 0 174", "PlaySe 0 -1"}));
    EXPECT_EQ(Node(ModelLayer::QuitPanelNode).visible, 0);
    EXPECT_EQ(Node(ModelLayer::QuitHighlightNode).visible, 0);
    EXPECT_EQ(Node(ModelLayer::QuitBarNode).visible, 0);
    EXPECT_EQ(taskRuns, 1);
    game_->Step();
    EXPECT_EQ(taskRuns, 2);
    // The task gets the real position again instead of the -1 it would read under the box.
    EXPECT_EQ(seenMouseX, OutsideX);
    EXPECT_EQ(gameState.FadeState(), 0);
}

// A left click counts just on a button, whereas a right click or Escape cancels wherever the
// pointer is, even over yes.
TEST_F(QuitDialogs, MouseAndEscapeDecide) {
    struct Case {
        const char* name;
        int pointerX, pointerY;
        int button;          // clicked, or -1 for Escape
        std::int16_t state;  // after the click
    };
    const Case cases[] = {
        {"left click outside the buttons", OutsideX, OutsideY, MouseLeft, QuitDialog::Shown},
        {"left click between the buttons", 192 + 120, YesY, MouseLeft, QuitDialog::Shown},
        {"left click on yes", YesX, YesY, MouseLeft, QuitDialog::Confirmed},
        {"left click on no", NoX, NoY, MouseLeft, QuitDialog::None},
        {"right click on yes", YesX, YesY, MouseRight, QuitDialog::None},
        {"right click outside", OutsideX, OutsideY, MouseRight, QuitDialog::None},
        {"Escape", YesX, YesY, -1, QuitDialog::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is rebuilt for each case, because a confirmed quit cannot be taken back by
        // opening the dialog again.
        TearDown();
        SetUp();
        gameState.OpenQuitDialog();
        game_->SetPointer(c.pointerX, c.pointerY);
        game_->Step();
        if (c.button < 0) {
            game_->HoldKey(KeyEscape, true);
            // Escape acts on the press: one step with the key held is enough, unlike Enter, which
            // waits for the release.
            game_->Step();
            game_->HoldKey(KeyEscape, false);
        } else {
            Click(c.button);
        }
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(gameState.FadeState(), c.state == QuitDialog::Confirmed ? 2 : 0);
    }
}

TEST_F(QuitDialogs, ConfirmQuitEndsTheGameWithoutBoxFadeOrEffect) {
    gameState.ConfirmQuit();
    // With no key press to confirm, update 1 is the first step after the call. Updates 1 to 15 are
    // silent and the sixteenth starts the voice.
    for (int update = 1; update < 16; ++update) ASSERT_EQ(game_->Step(), 1) << update;
    EXPECT_TRUE(sound_->Take().empty());
    EXPECT_EQ(gameState.FadeState(), 0);
    EXPECT_EQ(Node(ModelLayer::QuitPanelNode).visible, 0);
    EXPECT_EQ(taskRuns, 1);
    game_->Step();
    // No StopBgm is listed here, since this test has not started any music.
    EXPECT_EQ(sound_->Take(), (Calls{"OpenSystemVoice 2028 -1", "SetSystemVoiceVolume 0 255"}));
    // A left click during the voice ends the game at once.
    game_->HoldMouseButton(MouseLeft, true);
    EXPECT_EQ(game_->Step(), 1);
    game_->HoldMouseButton(MouseLeft, false);
    // The release ends the game although voicePlaying is still 1.
    EXPECT_EQ(game_->Step(), 0);

    // Opening the dialog afterwards changes nothing.
    gameState.OpenQuitDialog();
    EXPECT_EQ(State(), QuitDialog::Ended);
}

TEST_F(QuitDialogs, AConfirmWhileTheBoxIsUpKeepsTheBoxAndAVoiceThatCannotPlayEndsAtOnce) {
    gameState.OpenQuitDialog();
    game_->Step();
    gameState.ConfirmQuit();
    gameState.OpenQuitDialog();
    EXPECT_EQ(State(), QuitDialog::Confirmed);
    // The voice counts as over from the moment it is opened, so the sixteenth update opens it and
    // ends the game in the same step.
    sound_->voicePlaying = 0;
    for (int update = 1; update < 16; ++update) ASSERT_EQ(game_->Step(), 1) << update;
    EXPECT_EQ(game_->Step(), 0);
    // Confirming does not take down a box that is already showing; it stays visible to the end.
    EXPECT_EQ(Node(ModelLayer::QuitPanelNode).visible, 1);
}
