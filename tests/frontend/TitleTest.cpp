// The opening scenes on the game object: the logo's timing, the title menu's pointing, clicks
// and entries, and the return from loading at the title.
#include <gtest/gtest.h>

#include <vector>

#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/render/DisplayNode.h"
#include "engine/render/ModelLayer.h"
#include "frontend/LogoScreen.h"
#include "frontend/OpeningMovieScene.h"
#include "frontend/TitleLoadScreen.h"
#include "frontend/TitleMenu.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/os/MessageBox.h"
#include "support/GameHarness.h"
#include "ui/SaveLoadScreen.h"

namespace {

// The id must name a node that exists, since the layer's pointer is dereferenced unchecked. The
// reference is to the layer's own node, not to a copy.
const DisplayNode& Node(std::int16_t id) {
    return *modelLayer.NodeFromId(id);
}

class TitleTest : public ::testing::Test {
  protected:
    // The order matters: soundManager points at the recorder before FreeAllSe runs, and Take then
    // empties the recorder, so that a test starts with no sounds noted.
    void SetUp() override {
        host::RecordMessageBoxes(true);
        soundManager = &sound;
        gameState.FreeAllSe();
        sound.Take();
    }
    // The global pointer is cleared because the recorder is a member and dies with the fixture.
    // Recorded message boxes are dropped so that they do not reach the next test.
    void TearDown() override {
        gameState.FreeAllSe();
        soundManager = nullptr;
        host::TakeRecordedBoxes();
    }
    // The title scene's menu, started as its scene start does, past its inert frames.
    TitleMenu& StartTitle() {
        StartTitleScene();
        auto* menu = taskScheduler.Data<TitleMenu>(0);
        game.Steps(static_cast<int>(TitleMenu::LiveFrame));
        sound.Take();
        return *menu;
    }

    // Declared before the harness, so it is built first and destroyed last: the harness never
    // outlives the recorder.
    soundtest::RecordingSoundManager sound;
    GameHarness game;
};

TEST_F(TitleTest, TheLogoFadesInAndAsksForTheTitleOnceAtItsFrame) {
    StartLogoScene();
    auto* logo = taskScheduler.Data<LogoScreen>(0);
    game.Steps(31);
    EXPECT_EQ(Node(logo->LogoNode()).alpha, 0);
    game.Steps(8);  // frame 39
    EXPECT_EQ(Node(logo->LogoNode()).alpha, 255);
    // 31 + 8 + (TitleFrame - 40) steps leave the logo at frame TitleFrame - 1, the last without a
    // request; the single step below is the one that asks for the title.
    game.Steps(LogoScreen::TitleFrame - 39 - 1);
    EXPECT_EQ(gameState.PendingScene(), -1);
    EXPECT_EQ(Node(logo->LogoNode()).alpha, 0) << "faded out after frame 300";
    game.Step();
    EXPECT_EQ(gameState.PendingScene(), SceneTitle);
}

TEST_F(TitleTest, PointingLightsAnEntryOnceAndEarlyClicksDoNothing) {
    StartTitleScene();
    auto* menu = taskScheduler.Data<TitleMenu>(0);
    game.Click(70, 280);  // new game, in the inert frames
    EXPECT_EQ(menu->Acting(), 0);
    EXPECT_EQ(menu->Pointed(), -1);
    // Takes the pointer off the entries before the menu goes live, so that coming onto the first
    // entry later is a real change and plays its effect.
    game.SetPointer(400, 100);
    game.Steps(static_cast<int>(TitleMenu::LiveFrame));
    sound.Take();

    game.SetPointer(70, 280);
    // Two frames on the same entry must give one effect: the sound belongs to the change of entry,
    // not to the frame.
    game.Steps(2);
    EXPECT_EQ(menu->Highlighted(), TitleMenu::EntryNewGame);
    EXPECT_EQ(Node(menu->MainHighlightSprite(0)).visible, 1);
    EXPECT_EQ(Node(menu->MainNormalSprite(0)).visible, 0);
    EXPECT_EQ(sound.TakeEffects(), std::vector<int>{255}) << "once, on coming onto it";
    game.SetPointer(70, 310);  // load
    game.Step();
    EXPECT_EQ(menu->Highlighted(), TitleMenu::EntryLoad);
    EXPECT_EQ(Node(menu->MainNormalSprite(0)).visible, 1) << "the old entry's normal look is back";
    EXPECT_EQ(sound.TakeEffects(), std::vector<int>{255});
    game.SetPointer(400, 100);
    game.Step();
    EXPECT_EQ(menu->Highlighted(), -1);
    EXPECT_TRUE(sound.TakeEffects().empty());
}

TEST_F(TitleTest, EntriesRequestTheirScenesAfterThirtyTwoFramesOfFlashing) {
    // clearCount steers a row as well as describing it: 0 expects no clear, 1 records one, and 2
    // skips both steps, so the real count is still 1 in the third row. The rows depend on their
    // order, as a recorded clear is not taken back.
    struct Case {
        int x, y;
        std::int16_t clearCount, scene;
    } cases[] = {
        {70, 280, 0, SceneAdv}, {70, 280, 1, SceneNewGameNotice}, {70, 310, 2, SceneTitleLoad}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        taskScheduler.RemoveAll();
        TitleMenu& menu = StartTitle();
        // Clearing the game once leads new games to the notice first.
        if (c.clearCount == 1) gameState.RecordGameCleared();
        if (c.clearCount < 2) {
            ASSERT_EQ(gameState.ClearCount(), c.clearCount);
        }
        game.Click(c.x, c.y);
        ASSERT_EQ(menu.Acting(), 1);
        EXPECT_EQ(sound.TakeEffects(), (std::vector<int>{255, 238}));
        // The chosen entry flashes for phases 0..31 from the next frame; phase 32 acts.
        game.Steps(32);
        EXPECT_EQ(gameState.PendingScene(), -1);
        game.Step();
        EXPECT_EQ(gameState.PendingScene(), c.scene);
        if (c.scene == SceneAdv) {
            EXPECT_EQ(gameState.AdvScript(), 2);
        }
        const std::int16_t chosen = menu.Pointed();
        game.SetPointer(70, 430);
        game.Step();
        EXPECT_EQ(menu.Pointed(), chosen) << "no more input while acting";
        // The next row expects PendingScene to be -1 until its own entry acts, so this row's
        // request has to be used up first.
        gameState.EnterScene(19);
    }
}

TEST_F(TitleTest, TheExtraMenuOpensOverThirtyTwoFramesAndItsEntriesAct) {
    TitleMenu& menu = StartTitle();
    game.Click(70, 375);  // extra
    EXPECT_EQ(menu.ExtraState(), 1);
    // The opening takes 32 frames and one more step to finish, the same count as a flashing entry.
    // Acting is back at 0 afterwards, which lets the opened menu take clicks.
    game.Steps(33);
    EXPECT_EQ(menu.ExtraState(), 2);
    EXPECT_EQ(menu.Acting(), 0);
    EXPECT_EQ(Node(menu.ExtraFrameSprite()).width, 59);
    EXPECT_EQ(Node(menu.ExtraSprite(0)).visible, 1);
    // Entry 3 is out of play now; the music room takes the click.
    game.SetPointer(70, 375);
    game.Step();
    EXPECT_EQ(menu.Pointed(), -1);
    game.Click(170, 340);
    EXPECT_EQ(menu.Acting(), 1);
    game.Steps(33);
    EXPECT_EQ(gameState.PendingScene(), SceneMusicRoom);
}

TEST_F(TitleTest, QuitGoesBlackWithoutAQuestionAndEndsTheGame) {
    TitleMenu& menu = StartTitle();
    game.Click(70, 430);
    ASSERT_EQ(menu.Acting(), 1);
    game.Steps(33);
    EXPECT_EQ(gameState.FadeState(), 2) << "fading to black";
    EXPECT_EQ(gameState.PendingScene(), -1) << "no scene is asked for";
    // The confirmed quit fades, says farewell (a voice that ends at once here) and ends.
    sound.voicePlaying = 0;
    int running = 1;
    // Step returns 0 once the game has ended. The cap of 120 steps makes a quit that never ends
    // fail the check below instead of hanging the test.
    for (int i = 0; i < 120 && running; ++i) running = game.Step();
    EXPECT_EQ(running, 0) << "the quit is confirmed without a dialog";
}

TEST_F(TitleTest, LeavingTheLoadScreenReturnsToTheTitle) {
    StartTitleLoadScene();
    auto* screen = taskScheduler.Data<TitleLoadScreen>(0);
    ASSERT_NE(screen->SaveScreen(), nullptr);
    game.Step();
    EXPECT_EQ(screen->SaveScreen()->Mode(), SaveLoadScreen::ModeLoad);
    // Once the list has slid in, a right click backs out of it.
    game.Steps(SaveLoadScreen::SlideFrames + 8);
    game.HoldMouseButton(1, true);
    game.Step();
    game.HoldMouseButton(1, false);
    for (int i = 0; i < 60 && !screen->Left(); ++i) game.Step();
    ASSERT_EQ(screen->Left(), 1);
    // The count starts when the screen reports that it was left: after ReturnFrames - 1 steps
    // nothing is asked for yet, and one more step requests the title.
    game.Steps(TitleLoadScreen::ReturnFrames - 1);
    EXPECT_EQ(gameState.PendingScene(), -1);
    game.Step();
    EXPECT_EQ(gameState.PendingScene(), SceneTitle);
}

}  // namespace

namespace {

TEST_F(TitleTest, TheOpeningMovieHandsOverByWhereItCameFrom) {
    // A replay goes to scene 14. Otherwise a script number leads to scene 3 with that number as
    // AdvScript, and -1, no script, leads to scene 6.
    struct Case {
        std::int16_t replayMode, scriptAfterMovie, scene;
    } cases[] = {{1, -1, 14}, {0, 5, 3}, {0, -1, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        taskScheduler.RemoveAll();
        gameState.SetReplayMode(c.replayMode);
        gameState.SetScriptAfterMovie(c.scriptAfterMovie);
        StartOpeningMovieScene();
        auto* movie = taskScheduler.Data<OpeningMovieScene>(0);
        EXPECT_EQ(gameState.MovieStatus(), 0) << "playing";
        // Without a movie player the movie counts as ended at once.
        gameState.PollMovie();
        // The poll has to come first: it ends the movie, and this step is where the scene notices
        // and asks for the next one.
        game.Step();
        EXPECT_EQ(movie->Finished(), 1);
        EXPECT_EQ(gameState.PendingScene(), c.scene);
        if (c.scene == 3) {
            EXPECT_EQ(gameState.AdvScript(), 5);
        }
        gameState.EnterScene(19);
    }
    // gameState outlives the test, so the values set by the rows are put back; a left-over script
    // number could send a later movie elsewhere.
    gameState.SetReplayMode(0);
    gameState.SetScriptAfterMovie(-1);
}

}  // namespace
