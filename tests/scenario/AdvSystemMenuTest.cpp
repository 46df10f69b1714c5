// The story scene's system menu: opened by a right click in the click wait, each entry's effect.
#include <cmath>

#include "AdvSceneFixture.h"

// Plays a one-message script up to its click wait, then works the system menu through simulated
// pointer and key input and reads the result from the scene, the panels and the game state.
// StartAtClickWait has to come first, because the tests open the menu by a right click during that
// wait. OpenMenuAt then places the pointer and lets the opening animation finish, and PointAt aims
// at a row by asking the panel where its hover image is. The pointer is shared state: the mouse
// helpers write it, and the menu writes it too when an arrow key is pressed.
class AdvSystemMenuTest : public AdvSceneTest {
  protected:
    // A scene waiting for a click on its first message.
    AdvScene& StartAtClickWait() {
        // The end record comes straight after the message, so a click that leaked through the menu
        // would end the wait and the script. That is why the tests can check for AdvClickWait to
        // show that a click was swallowed.
        archive.scripts[1] = ScriptBytes().Rec(0).Line(Sjis("一行目"), 1).Rec(33).bytes;
        AdvScene& s = Start(1);
        WaitForClick();
        return s;
    }
    // A right click at (x, y), then the menu's opening animation.
    void OpenMenuAt(int x, int y) {
        // The position must be set before the tap, because the menu opens where the pointer is.
        pointerX = x;
        pointerY = y;
        Tap(VkRightButton);
        Frames(17);
    }
    void MenuPosition(std::int32_t& x, std::int32_t& y) {
        panelManager.GetPanelPosition(scene->SystemMenu().Panel(), x, y);
    }
    // The pointer onto entry k's row.
    void PointAt(int k) {
        float x = 0, y = 0;
        panelManager.GetImageScreenPosition(scene->SystemMenu().Panel(),
                                            scene->SystemMenu().HoverImage(k), x, y);
        // Five pixels in from the corner puts the pointer inside the row instead of on its border.
        pointerX = static_cast<std::int32_t>(x) + 5;
        pointerY = static_cast<std::int32_t>(y) + 5;
    }
};

TEST_F(AdvSystemMenuTest, RightClickOpensTheMenuInsideTheScreenAndRightClickClosesIt) {
    AdvScene& s = StartAtClickWait();
    // The first case is pushed back to fit a 128 by 296 panel on the 640 by 480 screen: 511 + 128
    // = 639 and 183 + 296 = 479. The second fits as it is and opens exactly at the pointer. Both
    // run in one scene, so the second also shows that a closed menu can be opened again.
    const struct { int x, y, menuX, menuY; } cases[] = {{600, 400, 511, 183}, {100, 50, 100, 50}};
    for (const auto& c : cases) {
        OpenMenuAt(c.x, c.y);
        ASSERT_TRUE(s.SystemMenu().IsOpen());
        EXPECT_EQ(s.Interpreter().WindowSliding(), 0) << "the opening animation ended";
        std::int32_t x = 0, y = 0;
        MenuPosition(x, y);
        EXPECT_EQ(x, c.menuX);
        EXPECT_EQ(y, c.menuY);
        float w = 0, h = 0;
        panelManager.GetPanelSize(s.SystemMenu().Panel(), w, h);
        EXPECT_EQ(w, 128);
        EXPECT_EQ(h, 296);
        for (int k = 0; k < AdvSystemMenu::EntryCount; ++k) {
            EXPECT_EQ(
                panelManager.IsImageShown(s.SystemMenu().Panel(), s.SystemMenu().RowBackground(k)),
                1)
                << k;
            EXPECT_EQ(panelManager.IsImageShown(s.SystemMenu().Panel(), s.SystemMenu().Label(k)), 1)
                << k;
        }
        Tap(VkRightButton);
        Frame();
        EXPECT_FALSE(s.SystemMenu().IsOpen());
        EXPECT_EQ(State(), AdvClickWait) << "closing the menu does not advance";
    }
}

TEST_F(AdvSystemMenuTest, DownAndUpMoveThePointerOntoTheEntries) {
    AdvScene& s = StartAtClickWait();
    OpenMenuAt(200, 100);
    // The menu was opened at (200, 100), so the screen's corner lies outside it and the first Down
    // starts with no entry hovered.
    pointerX = pointerY = 0;  // nothing hovered
    Tap(VkDown);
    float x = 0, y = 0;
    panelManager.GetImageScreenPosition(s.SystemMenu().Panel(), s.SystemMenu().HoverImage(0), x, y);
    // The key moves the pointer itself, to the image's corner with the fraction cut off. The
    // highlight then follows from the pointer, so the hovered entry is read one frame later.
    EXPECT_EQ(pointerX, static_cast<std::int32_t>(std::trunc(x)));
    EXPECT_EQ(pointerY, static_cast<std::int32_t>(std::trunc(y)));
    Frame();
    EXPECT_EQ(s.SystemMenu().HoveredEntry(), 0);
    EXPECT_NE(panelManager.IsImageShown(s.SystemMenu().Panel(), s.SystemMenu().HoverImage(0)), 0);
    Tap(VkDown);
    Frame();
    EXPECT_EQ(s.SystemMenu().HoveredEntry(), 1);
    EXPECT_EQ(panelManager.IsImageShown(s.SystemMenu().Panel(), s.SystemMenu().HoverImage(0)), 0);
    Tap(VkUp);
    Frame();
    EXPECT_EQ(s.SystemMenu().HoveredEntry(), 0);
}

TEST_F(AdvSystemMenuTest, EntriesActAndCloseTheMenu) {
    {
        SCOPED_TRACE("save");
        AdvScene& s = StartAtClickWait();
        OpenMenuAt(100, 50);
        PointAt(1);
        // This frame lets the menu find the entry under the new pointer position before the button
        // goes down.
        Frame();
        Tap(VkLeftButton);
        EXPECT_FALSE(s.SystemMenu().IsOpen());
        EXPECT_EQ(s.SystemMenu().SaveScreenMode(), 1);
        EXPECT_EQ(gameState.RegisteredAdvSaveBlock(), &s.SaveBlock());
        EXPECT_EQ(s.SaveScreen()->State(), SaveLoadScreen::StateList);
        // The registered pointer leads into this scene's own save block, so it is withdrawn before
        // EndRun.
        gameState.SetAdvSaveBlock(nullptr);
    }
    EndRun();
    NewRun();
    {
        SCOPED_TRACE("hide the window");
        AdvScene& s = StartAtClickWait();
        OpenMenuAt(100, 50);
        PointAt(0);
        Frame();
        Tap(VkEnter);
        // Sixteen frames give the message window time to slide out, so WindowShown is read after
        // the slide and not during it.
        Frames(16);
        EXPECT_FALSE(s.SystemMenu().IsOpen());
        EXPECT_EQ(s.Interpreter().WindowShown(), 0);
        EXPECT_EQ(State(), AdvClickWait) << "the entry's Enter does not advance";
    }
    EndRun();
    NewRun();
    {
        SCOPED_TRACE("back to the title");
        AdvScene& s = StartAtClickWait();
        OpenMenuAt(100, 50);
        PointAt(5);
        Frame();
        Tap(VkLeftButton);
        EXPECT_FALSE(s.SystemMenu().IsOpen());
        // The menu closes at once, but the scene is not left yet: the confirm dialog has to be
        // answered first.
        EXPECT_TRUE(s.SystemMenu().TitleConfirmOpen());
        EXPECT_NE(confirmDialog.State(), ConfirmDialog::StateIdle);
    }
    EndRun();
    NewRun();
    {
        SCOPED_TRACE("close");
        AdvScene& s = StartAtClickWait();
        OpenMenuAt(100, 50);
        PointAt(7);
        Frame();
        Tap(VkLeftButton);
        EXPECT_FALSE(s.SystemMenu().IsOpen());
        EXPECT_EQ(State(), AdvClickWait);
    }
}

TEST_F(AdvSystemMenuTest, InReplayModeSaveAndLoadNeitherHighlightNorReact) {
    gameState.SetReplayMode(1);
    AdvScene& s = StartAtClickWait();
    OpenMenuAt(100, 50);
    // Entries 1 and 2 are save and load. A refused click leaves the menu open, so the second pass
    // can point at its row without opening the menu again.
    for (int k : {1, 2}) {
        PointAt(k);
        Frame();
        EXPECT_EQ(panelManager.IsImageShown(s.SystemMenu().Panel(), s.SystemMenu().HoverImage(k)),
                  0);
        Tap(VkLeftButton);
        EXPECT_TRUE(s.SystemMenu().IsOpen());
        EXPECT_EQ(s.SystemMenu().SaveScreenMode(), 0);
    }
    // The mode lives in the game state and not in the scene, so it is switched off again here.
    gameState.SetReplayMode(0);
}
