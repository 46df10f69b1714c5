// The new-game notice on the game object: which menus a finished game brings, what their rows
// do, the carry-over through the save / load screen, and that there is no way back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "frontend/NewGameNoticeScreen.h"
#include "game/GameState.h"
#include "game/SaveCommonBlock.h"
#include "host/os/MessageBox.h"
#include "support/GameHarness.h"
#include "ui/PanelManager.h"
#include "ui/SaveLoadScreen.h"

namespace {

// Tests set the clears, start the notice and then handle each menu with WaitForInput, PickRow and
// LetItLeave, in that order. A pick made before the menu takes input would not be a fair test of
// its row.
class NewGameNoticeTest : public ::testing::Test {
  protected:
    void SetUp() override { host::RecordMessageBoxes(true); }
    void TearDown() override { host::TakeRecordedBoxes(); }

    // The clear count and the cleared routes as the common block holds them.
    static void SetClears(std::int32_t count, std::int16_t routesCleared = 1) {
        // Works on a copy of the whole block and writes it back, so its other fields keep their
        // values. Tests call this before Start, since the clears decide which menus are shown.
        SaveCommonBlock block = gameState.CommonBlock();
        block.clearCount = count;
        block.routesCleared = routesCleared;
        gameState.SetCommonBlock(block);
    }
    NewGameNoticeScreen& Start() {
        StartNewGameNoticeScene();
        auto* screen = taskScheduler.Data<NewGameNoticeScreen>(0);
        game.SetPointer(600, 20);
        return *screen;
    }
    // Steps until the current menu takes input; false when it never does.
    bool WaitForInput(NewGameNoticeScreen& screen) {
        // False comes back in two cases: the notice is done, or 200 frames passed without input. A
        // test that means the first also checks Done.
        for (int i = 0; i < 200 && screen.State() != NewGameNoticeScreen::StateInput; ++i) {
            if (screen.Done()) return false;
            game.Step();
        }
        return screen.State() == NewGameNoticeScreen::StateInput;
    }
    void PickRow(NewGameNoticeScreen& screen, int row) {
        // The row's place is asked of the panel of the current menu, so the click follows the
        // layout. The offsets move it from the image's corner into the row.
        const ListMenu& menu = screen.MenuAt(screen.CurrentMenu());
        float x = 0, y = 0;
        panelManager.GetImageScreenPosition(menu.ListPanel(), menu.RowImage(row), x, y);
        game.Click(static_cast<int>(x) + 50, static_cast<int>(y) + 13);
    }
    // Steps through the blink, the slide and the pause after a pick.
    void LetItLeave(NewGameNoticeScreen& screen) {
        // Returns at once if the menu is not leaving, so a pick that was not taken shows only in
        // the state checks around this call.
        for (int i = 0; i < 200 && screen.State() == NewGameNoticeScreen::StateLeaving; ++i)
            game.Step();
    }

    GameHarness game;
};

// By these cases, the second clear adds the flag menu, and a third route row comes with three
// clears or with a second cleared route.
TEST_F(NewGameNoticeTest, TheClearCountDecidesTheMenusAndTheRouteRows) {
    struct Case {
        std::int32_t clears;
        std::int16_t routesCleared;
        std::int16_t menus, routeRows;
    } cases[] = {
        {1, 1, 2, 2}, {2, 1, 3, 2}, {3, 1, 3, 3}, {1, 2, 2, 3},  // a second route cleared
    };
    for (const Case& c : cases) {
        // The trace number joins both values: 21 is two clears with one route cleared.
        SCOPED_TRACE(c.clears * 10 + c.routesCleared);
        gameState.EnterScene(19);
        SetClears(c.clears, c.routesCleared);
        NewGameNoticeScreen& screen = Start();
        EXPECT_EQ(screen.ShownMenus(), c.menus);
        EXPECT_EQ(screen.MenuAt(NewGameNoticeScreen::MenuRoute).RowCount(), c.routeRows);
        std::vector<std::int16_t> seen;
        // Ends when the notice is done and no menu takes input any more. The menus met on the way
        // are collected and must be 0, 1 and, with three menus, 2, in that order and without
        // repeats.
        while (WaitForInput(screen)) {
            seen.push_back(screen.CurrentMenu());
            // The last row goes on in every menu (the carry-over menu's row 1 skips the load).
            PickRow(screen, screen.MenuAt(screen.CurrentMenu()).RowCount() - 1);
            ASSERT_EQ(screen.State(), NewGameNoticeScreen::StateLeaving);
            LetItLeave(screen);
        }
        std::vector<std::int16_t> expected;
        for (std::int16_t m = 0; m < c.menus; ++m) expected.push_back(m);
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(screen.Done(), 1u);
        EXPECT_EQ(gameState.PendingScene(), SceneAdv);
        EXPECT_EQ(gameState.AdvScript(), 2);
        // The route is the row's index from 0, so the last of three rows gives route 2.
        EXPECT_EQ(gameState.Route(), c.routeRows - 1) << "the last route row";
        if (c.menus == 3) {
            EXPECT_EQ(gameState.TestFlag(50), 0) << "the flag menu's row 1 clears flag 50";
        }
    }
}

TEST_F(NewGameNoticeTest, RowsSetTheRouteAndFlagFifty) {
    struct Case {
        std::int16_t routeRow, flagRow;
        std::int32_t flag;
    } cases[] = {{0, 0, 1}, {1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routeRow);
        gameState.EnterScene(19);
        // With two clears the flag menu is shown; with one it would be left out and the last wait
        // would fail.
        SetClears(2);
        NewGameNoticeScreen& screen = Start();
        ASSERT_TRUE(WaitForInput(screen));
        PickRow(screen, c.routeRow);
        // The route, like the flag further down, is set by the pick itself, before the menu has
        // left.
        EXPECT_EQ(gameState.Route(), c.routeRow);
        LetItLeave(screen);
        ASSERT_TRUE(WaitForInput(screen));
        // Row 1 of the carry-over menu goes on without loading, which brings the flag menu next.
        PickRow(screen, 1);
        LetItLeave(screen);
        ASSERT_TRUE(WaitForInput(screen));
        ASSERT_EQ(screen.CurrentMenu(), NewGameNoticeScreen::MenuFlag);
        PickRow(screen, c.flagRow);
        EXPECT_EQ(gameState.TestFlag(50), c.flag);
    }
}

TEST_F(NewGameNoticeTest, ThereIsNoWayBack) {
    SetClears(1);
    NewGameNoticeScreen& screen = Start();
    ASSERT_TRUE(WaitForInput(screen));
    game.Click(320, 240, 1);
    game.HoldKey(1, true);  // Escape
    // The key is held for one frame so that the game sees it, and the 30 frames after its release
    // give a late reaction time to show.
    game.Step();
    game.HoldKey(1, false);
    game.Steps(30);
    EXPECT_EQ(screen.State(), NewGameNoticeScreen::StateInput);
    EXPECT_EQ(screen.CurrentMenu(), 0);
    EXPECT_EQ(gameState.PendingScene(), -1);
}

TEST_F(NewGameNoticeTest, ACarryOverLeftWithoutLoadingAsksAgain) {
    SetClears(1);
    NewGameNoticeScreen& screen = Start();
    // The save / load screen is there from the start, before the carry-over is picked.
    ASSERT_NE(screen.SaveScreen(), nullptr);
    ASSERT_TRUE(WaitForInput(screen));
    PickRow(screen, 0);
    LetItLeave(screen);
    ASSERT_TRUE(WaitForInput(screen));
    ASSERT_EQ(screen.CurrentMenu(), NewGameNoticeScreen::MenuCarryOver);
    PickRow(screen, 0);  // take a finished game over
    LetItLeave(screen);
    ASSERT_EQ(screen.State(), NewGameNoticeScreen::StateCarryOver);
    game.Step();
    EXPECT_EQ(screen.SaveScreen()->Mode(), SaveLoadScreen::ModeCarryOver);
    // Once the list has slid in, a right click beside it backs out of it.
    game.Steps(SaveLoadScreen::SlideFrames + 8);
    game.Click(620, 10, 1);
    // Backing out takes some frames; the bound stops the wait if the state never changes, and the
    // check below then fails.
    for (int i = 0; i < 120 && screen.State() == NewGameNoticeScreen::StateCarryOver; ++i)
        game.Step();
    EXPECT_EQ(screen.State(), NewGameNoticeScreen::StateOpening);
    EXPECT_EQ(screen.CurrentMenu(), NewGameNoticeScreen::MenuCarryOver) << "the same menu again";
    EXPECT_EQ(screen.Advance(), 0);
    ASSERT_TRUE(WaitForInput(screen));
    // With one clear there are only two menus, so going on from here without a load ends the
    // notice.
    PickRow(screen, 1);
    LetItLeave(screen);
    game.Step();
    EXPECT_EQ(screen.Done(), 1u);
    EXPECT_EQ(gameState.PendingScene(), SceneAdv);
}

}  // namespace
