// The map command menu on the map as the scene start makes it, driven by clicks and keys on
// the game object: which popup a click opens, the state changes and cancels, the guard after a
// state change, the saved scroll, an empty list.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/os/MessageBox.h"
#include "screens/MapCommandMenu.h"
#include "screens/StrategyMapScene.h"
#include "strategy/StrategyMap.h"
#include "support/GameHarness.h"
#include "ui/PanelManager.h"
#include "ui/SaveLoadScreen.h"
#include "ui/UiServices.h"
#include "support/ProcessState.h"

namespace {

constexpr std::uint8_t KeyEscape = 1;

class MapCommandMenuTest : public CleanProcessTest {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        soundManager = &sound;
        gameState.FreeAllSe();
        gameState.ClearEventQueue();
        gameState.ClearFlags();
        StartStrategyMapScene();
        map = StrategyMap::FromTask(0);
        ASSERT_NE(map, nullptr);
        menu = static_cast<MapCommandMenu*>(map->commandMenu);
        ASSERT_NE(menu, nullptr);
        game.Steps(12);  // past the lead-in
        // The player's phase waits for input: the phase start has been taken already.
        gameState.ClearPhaseStart();
        map->RequestMode(MAP_MODE_TURN);
        game.Step();
        sound.Take();
    }
    void TearDown() override {
        gameState.FreeAllSe();
        gameState.ClearEventQueue();
        soundManager = nullptr;
        host::TakeRecordedBoxes();
    }
    void RightClick() { game.Click(600, 20, 1); }
    // Clicks on the map until the menu opens there.
    void OpenAt(int x, int y) {
        game.Click(x, y);
        game.Step();
    }
    bool MenuShown(std::int16_t m) const {
        const Panel* panel = panelManager.PanelAt(menu->menus[m].panel);
        return panel != nullptr && panel->visible != 0;
    }

    soundtest::RecordingSoundManager sound;
    GameHarness game;
    StrategyMap* map = nullptr;
    MapCommandMenu* menu = nullptr;
};

TEST_F(MapCommandMenuTest, AClickOpensTheMenuThatFitsWhatLiesUnderThePointer) {
    struct Case {
        const char* what;
        std::int16_t locationPanel, squadPanel, location, squad;
        std::int16_t menuMode;
    };
    std::int16_t baseNode = 0;
    for (std::int16_t n = 1; n < 250 && baseNode == 0; ++n)
        if (gameState.BaseAtNode(n) > 0) baseNode = n;
    const Case cases[] = {
        {"empty ground", 0, 0, 0, -1, MapCommandMenu::MenuMain},
        {"a squad", 0, 1, 0, 0, MapCommandMenu::MenuSquad},
        {"a base", 1, 0, baseNode, -1, MapCommandMenu::MenuBase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.menuMode == MapCommandMenu::MenuBase && baseNode == 0) continue;
        map->locationPanelShown = c.locationPanel;
        map->squadPanelShown = c.squadPanel;
        map->hoveredLocation = c.location;
        map->hoveredSquad = c.squad;
        OpenAt(200, 150);
        EXPECT_EQ(menu->CurrentState(), 1);
        EXPECT_EQ(map->menuOpen, 1);
        EXPECT_EQ(menu->GetMenuMode(), c.menuMode);
        EXPECT_TRUE(MenuShown(c.menuMode));
        std::int32_t x = 0, y = 0;
        panelManager.GetPanelPosition(menu->menus[c.menuMode].panel, x, y);
        EXPECT_EQ(x, 200) << "placed at the click";
        const std::vector<int> played = sound.TakeEffects();
        EXPECT_NE(std::find(played.begin(), played.end(), SeOpen), played.end());
        game.Steps(6);
        RightClick();
        game.Step();
        EXPECT_EQ(menu->CurrentState(), 0);
        EXPECT_FALSE(MenuShown(c.menuMode));
        EXPECT_EQ(map->menuOpen, 0) << "the map takes its input back";
    }
}

TEST_F(MapCommandMenuTest, ARightClickInTheFirstSixFramesDoesNothing) {
    OpenAt(200, 150);
    ASSERT_EQ(menu->CurrentState(), 1);
    game.HoldKey(KeyEscape, true);
    game.Step();
    game.HoldKey(KeyEscape, false);
    game.Step();  // Escape counts as a right click when it comes up
    EXPECT_EQ(menu->CurrentState(), 1) << "inside the guard";
    // A sub-screen state keeps the same guard.
    menu->ChangeState(5, 0, 0);
    game.Steps(3);
    RightClick();
    EXPECT_EQ(menu->CurrentState(), 5);
    game.Steps(4);
    RightClick();
    EXPECT_EQ(menu->CurrentState(), 1);
}

TEST_F(MapCommandMenuTest, CancelsWalkBackAlongTheParentTable) {
    struct Case {
        std::int16_t state, menuMode, transferStep, locationPanel;
        std::int16_t back;
    };
    const Case cases[] = {
        {2, 2, 0, 0, 3},   {3, 2, 0, 0, 5},  {3, 6, 0, 1, 1},   {4, 3, 0, 0, 7},   {5, 2, 0, 0, 1},
        {6, 2, 0, 0, 2},   {7, 3, 0, 0, 1},  {8, 8, 0, 0, 5},   {8, 6, 0, 1, 1},   {9, 3, 0, 0, 1},
        {10, 0, 0, 0, 11}, {10, 6, 0, 1, 1}, {11, 0, 1, 0, 1},  {11, 0, 2, 0, 10}, {13, 2, 0, 0, 2},
        {15, 4, 0, 0, 1},  {16, 4, 0, 0, 1}, {3, 4, 0, 0, 1},   {7, 4, 0, 0, 1},   {6, 4, 0, 0, 2},
        {13, 4, 0, 0, 2},  {11, 4, 1, 0, 1}, {14, 0, 0, 0, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " mode " << c.menuMode);
        OpenAt(200, 150);  // the map hands its input to the menu
        map->locationPanelShown = c.locationPanel;
        menu->menuMode = c.menuMode;
        menu->transferStep = c.transferStep;
        menu->sourceBase = 4;
        menu->ChangeState(c.state, 0, 0);
        game.Steps(6);
        sound.Take();
        RightClick();
        game.Step();
        EXPECT_EQ(menu->CurrentState(), c.back);
        if (c.state == 11 && c.transferStep == 2) EXPECT_EQ(menu->selectedBase, 4);
        if (c.state == 10 && c.locationPanel == 0) EXPECT_EQ(menu->transferStep, 1);
        menu->Close();
        game.Step();
    }
}

// A list screen's side: item images on the list panel for entries 0..n-1.
struct TestList {
    std::int16_t images[ScrollList::MaxEntries] = {};
    std::int16_t ids[ScrollList::MaxEntries] = {};
    explicit TestList(const ScrollList& list) {
        for (std::int16_t i = 0; i < ScrollList::MaxEntries; ++i) {
            images[i] = panelManager.AddImage(list.panel, list.frameSlot, 0, 0, 190, 24, 0);
            ids[i] = i;
        }
    }
};

TEST_F(MapCommandMenuTest, ASavedScrollComesBackOnCancelAndOpenTopMenuForgetsIt) {
    TestList entries(menu->list);
    OpenAt(400, 150);
    menu->ChangeState(5, 0, 0);
    // The pointer on row 4 of the list highlights it.
    game.SetPointer(ScrollList::WarpX, ScrollList::WarpY + 4 * ScrollList::RowStep);
    game.Step();
    menu->UpdateList(entries.images, entries.ids, 20);
    menu->UpdateList(entries.images, entries.ids, 20);
    const std::int16_t top = menu->list.top, cursor = menu->list.cursor;
    EXPECT_EQ(cursor, 4);
    EXPECT_EQ(menu->hoveredIndex, 4);
    // Into a child state and back by a cancel: the parent's scroll returns.
    menu->ChangeState(3, 0, 0);
    game.Steps(6);
    RightClick();
    game.Step();
    ASSERT_EQ(menu->CurrentState(), 5);
    EXPECT_EQ(menu->list.top, top);
    EXPECT_EQ(menu->list.cursor, cursor);
    EXPECT_EQ(menu->list.restorePending, 1);
    // The popup menus opened anew forget every saved scroll.
    menu->OpenTopMenu();
    menu->ChangeState(5, 0, 0);
    EXPECT_EQ(menu->list.top, 0);
    EXPECT_EQ(menu->list.restorePending, 0);
}

TEST_F(MapCommandMenuTest, AnEmptyListHighlightsAndPicksNothing) {
    TestList entries(menu->list);
    OpenAt(400, 150);
    menu->ChangeState(5, 0, 0);
    game.HoldKey(28, true);
    game.Step();
    game.HoldKey(28, false);
    // Enter comes up in this frame: with entries it would pick the first.
    game.Step();
    EXPECT_EQ(menu->UpdateList(entries.images, entries.ids, 0), -1);
    EXPECT_EQ(menu->list.cursor, -1);
    EXPECT_EQ(menu->hoveredIndex, -1);
}

TEST_F(MapCommandMenuTest, SelectedBaseStaysZeroBasedAndTrainingNumbersConvert) {
    const struct { std::int16_t index, number; } cases[] = {{-1, 0}, {0, 1}, {35, 36}};
    for (const auto& c : cases) {
        EXPECT_EQ(MapCommandMenu::TrainingBaseNumber(c.index), c.number);
        EXPECT_EQ(MapCommandMenu::BaseIndexOfTrainingNumber(c.number), c.index);
    }
}

TEST_F(MapCommandMenuTest, TheSystemMenusSaveOpensTheSaveScreenAndComesBack) {
    OpenAt(200, 150);
    ASSERT_EQ(menu->GetMenuMode(), MapCommandMenu::MenuMain);
    game.Steps(6);
    menu->RunMenuItem(MapCommandMenu::MenuMain, 6);
    ASSERT_EQ(menu->GetMenuMode(), MapCommandMenu::MenuSystem);
    menu->RunMenuItem(MapCommandMenu::MenuSystem, 0);
    EXPECT_EQ(menu->CurrentState(), 14);
    EXPECT_EQ(menu->saveLoadWaiting, 1);
    ASSERT_NE(map->saveScreen, nullptr);
    EXPECT_NE(map->saveScreen->State(), SaveLoadScreen::StateClosed);
    for (int i = 0; i < 400 && menu->CurrentState() != 0; ++i) {
        if (i % 20 == 10) RightClick();
        game.Step();
    }
    EXPECT_EQ(menu->CurrentState(), 0) << "the save screen closed and the menu with it";
}

TEST_F(MapCommandMenuTest, AnItemWithoutItsScreenStaysInThePopup) {
    OpenAt(200, 150);
    game.Steps(6);
    menu->RunMenuItem(MapCommandMenu::MenuMain, 1);   // the units menu
    menu->RunMenuItem(MapCommandMenu::MenuUnits, 0);  // the training list
    EXPECT_EQ(menu->CurrentState(), 1);
    EXPECT_TRUE(MenuShown(MapCommandMenu::MenuUnits));
}

}  // namespace
