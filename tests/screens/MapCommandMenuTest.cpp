// The map command menu on the map as the scene start makes it, driven by clicks and keys on
// the game object: which popup a click opens, the state changes and cancels, the guard after a
// state change, the saved scroll, an empty list.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "devkit/lib/DemoRecordTables.h"
#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/gpu/RecordingDriver.h"
#include "host/os/MessageBox.h"
#include "screens/MapCommandMenu.h"
#include "screens/MenuScreens.h"
#include "screens/StrategyMapScene.h"
#include "strategy/StrategyMap.h"
#include "support/GameHarness.h"
#include "ui/PanelManager.h"
#include "ui/SaveLoadScreen.h"
#include "ui/UiServices.h"

namespace {

constexpr std::int16_t SquadNode = 40;  // a castle in the middle of the demo map

class MapCommandMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        // A recording device keeps the frame's transforms, from which the map reads the point
        // under the pointer.
        host::gpu::PresentParameters parameters;
        device_ = driver_.CreateDevice(nullptr, parameters, false);
        ASSERT_NE(device_, nullptr);
        renderDevice = device_.get();
        soundManager = &sound;
        gameState.FreeAllSe();
        gameState.ClearEventQueue();
        gameState.ClearFlags();
        // The demo map's places, and one squad of the player's at the town the map opens on.
        for (int n = 1; n < MapNodeCount; ++n) {
            const devkit::DemoNodeLayout layout = devkit::DemoMapNodeLayout(n);
            MapNode record;
            record.words[1] = static_cast<std::int16_t>(layout.type);
            record.words[4] = static_cast<std::int16_t>(layout.x);
            record.words[5] = static_cast<std::int16_t>(layout.y);
            for (int l = 0; l < devkit::DemoNodeLayout::LinkSlots; ++l)
                record.words[6 + l] = static_cast<std::int16_t>(layout.links[l]);
            gameState.Tables().SetNode(n, record);
        }
        gameState.ResetSquads();
        for (std::int16_t c : {3, 5}) gameState.JoinArmy(c);
        Squad& player = gameState.Squads().squads[0];
        player.exists = player.deployed = 1;
        gameState.AssignToSquad(0, 0, 3);
        gameState.AssignToSquad(0, 1, 5);
        gameState.SetSquadNode(0, SquadNode);
        std::int32_t at[2];
        gameState.MapNodePosition(SquadNode, at);
        gameState.SetMapViewPosition(static_cast<std::int16_t>(at[0]),
                                     static_cast<std::int16_t>(at[1]));
        StartStrategyMapScene();
        map = StrategyMap::FromTask(0);
        ASSERT_NE(map, nullptr);
        menu = static_cast<MapCommandMenu*>(map->CommandMenu());
        ASSERT_NE(menu, nullptr);
        game.Steps(12);  // past the lead-in
        // The player's phase waits for input: the phase start has been taken already.
        gameState.ClearPhaseStart();
        map->RequestMode(MAP_MODE_TURN);
        game.Step();
        sound.Take();
    }
    void TearDown() override {
        gameState.ResetSquads();
        for (std::int16_t c : {3, 5}) gameState.LeaveArmy(c);
        gameState.FreeAllSe();
        gameState.ClearEventQueue();
        soundManager = nullptr;
        host::TakeRecordedBoxes();
        renderDevice = nullptr;
    }
    void RightClick() { game.Click(600, 20, 1); }
    void Go(MenuState s) { menu->ChangeState(s, MapCommandMenu::Leaving::RunLeave, false); }
    // Clicks on the map until the menu opens there.
    void OpenAt(int x, int y) {
        game.Click(x, y);
        game.Step();
    }
    // The pointer rests on the first base of the map away from the squad, whose place panel
    // shows, and a click opens the menu there.
    void OpenOverABase() {
        std::int16_t baseNode = 0;
        for (std::int16_t n = 1; n < 250 && baseNode == 0; ++n)
            if (n != SquadNode && gameState.BaseAtNode(n) > 0) baseNode = n;
        ASSERT_NE(baseNode, 0) << "the demo map has a base";
        std::int32_t at[2];
        gameState.MapNodePosition(baseNode, at);
        int x = 0, y = 0;
        ScreenOf(at[0], at[1], x, y);
        ASSERT_GT(x, 0);
        game.SetPointer(x, y);
        game.Steps(3);  // the map's hover reads the pointer
        OpenAt(x, y);
    }
    // The screen point whose map point under the pointer, as the map's hover reads it from the
    // last frame drawn, comes nearest to a point of the map.
    void ScreenOf(std::int32_t mapX, std::int32_t mapY, int& x, int& y) const {
        std::int16_t page[2];
        map->BackdropPage(page);
        const float px = static_cast<float>(mapX - 256 * page[0]);
        const float py = static_cast<float>(mapY - 240 * page[1]);
        float best = 1e9f;
        x = y = -1;
        for (int sy = 40; sy < 440; sy += 2)
            for (int sx = 40; sx < 600; sx += 2) {
                float p[3];
                if (!map->ScreenToMap(map->View().tileNodes[0], static_cast<std::int16_t>(sx),
                                      static_cast<std::int16_t>(sy), p))
                    continue;
                // The tile's own coordinates put the page's corner at (-256, 240).
                const float dx = p[0] + 256 - px, dy = 240 - p[1] - py;
                if (dx * dx + dy * dy < best) {
                    best = dx * dx + dy * dy;
                    x = sx;
                    y = sy;
                }
            }
    }
    bool MenuShown(std::int16_t m) const {
        const Panel* panel = panelManager.PanelAt(menu->Popup(m).panel);
        return panel != nullptr && panel->visible != 0;
    }

    host::gpu::RecordingDriver driver_;
    std::unique_ptr<host::gpu::Device> device_;
    soundtest::RecordingSoundManager sound;
    GameHarness game;
    StrategyMap* map = nullptr;
    MapCommandMenu* menu = nullptr;
};

TEST_F(MapCommandMenuTest, AClickOpensTheMenuThatFitsWhatLiesUnderThePointer) {
    std::int16_t baseNode = 0;
    for (std::int16_t n = 1; n < 250 && baseNode == 0; ++n)
        if (n != SquadNode && gameState.BaseAtNode(n) > 0) baseNode = n;
    ASSERT_NE(baseNode, 0) << "the demo map has a base";
    std::int32_t squadAt[2], baseAt[2];
    gameState.MapNodePosition(SquadNode, squadAt);
    gameState.MapNodePosition(baseNode, baseAt);
    struct Case {
        const char* what;
        std::int32_t mapX, mapY;  // the pointer's map point, or none for empty ground
        bool ground;
        std::int16_t menuMode;
    };
    const Case cases[] = {
        {"a squad", squadAt[0], squadAt[1] - 10, false, MapCommandMenu::MenuSquad},
        {"a base", baseAt[0], baseAt[1], false, MapCommandMenu::MenuBase},
        {"empty ground", 0, 0, true, MapCommandMenu::MenuMain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int x = 0, y = 0;
        if (c.ground) {
            // A screen point with neither a squad nor a place under it.
            for (int sy = 60; sy < 420 && x == 0; sy += 10)
                for (int sx = 60; sx < 580 && x == 0; sx += 10) {
                    game.SetPointer(sx, sy);
                    game.Steps(2);
                    if (!map->IsSquadPanelShown() && map->IsLocationPanelShown() == 0) {
                        x = sx;
                        y = sy;
                    }
                }
        } else {
            ScreenOf(c.mapX, c.mapY, x, y);
        }
        ASSERT_GT(x, 0);
        game.SetPointer(x, y);
        game.Steps(3);  // the map's hover reads the pointer
        OpenAt(x, y);
        EXPECT_EQ(menu->State(), MenuState::PopupMenus);
        EXPECT_EQ(map->IsMenuOpen(), 1);
        EXPECT_EQ(menu->GetMenuMode(), c.menuMode);
        EXPECT_TRUE(MenuShown(c.menuMode));
        std::int32_t px = 0, py = 0;
        panelManager.GetPanelPosition(menu->Popup(c.menuMode).panel, px, py);
        EXPECT_EQ(px, x) << "placed at the click";
        const std::vector<int> played = sound.TakeEffects();
        EXPECT_NE(std::find(played.begin(), played.end(), SeOpen), played.end());
        game.Steps(6);
        RightClick();
        game.Step();
        EXPECT_EQ(menu->State(), MenuState::Closed);
        EXPECT_FALSE(MenuShown(c.menuMode));
        EXPECT_EQ(map->IsMenuOpen(), 0) << "the map takes its input back";
    }
}

TEST_F(MapCommandMenuTest, ARightClickInTheFirstSixFramesDoesNothing) {
    OpenAt(200, 150);
    ASSERT_EQ(menu->State(), MenuState::PopupMenus);
    game.HoldKey(KeyEscape, true);
    game.Step();
    game.HoldKey(KeyEscape, false);
    game.Step();  // Escape counts as a right click when it comes up
    EXPECT_EQ(menu->State(), MenuState::PopupMenus) << "inside the guard";
    // A sub-screen state keeps the same guard.
    Go(MenuState::Bases);
    game.Steps(3);
    RightClick();
    EXPECT_EQ(menu->State(), MenuState::Bases);
    game.Steps(4);
    RightClick();
    EXPECT_EQ(menu->State(), MenuState::PopupMenus);
}

TEST_F(MapCommandMenuTest, CancelsWalkBackAlongTheParentTable) {
    using M = MapCommandMenu;
    using S = MenuState;
    struct Case {
        S state;
        std::int16_t menuMode, transferStep, locationPanel;
        S back;
    };
    const Case cases[] = {
        {S::FacilityKinds, M::MenuFacilities, 0, 0, S::BuildCrews},
        {S::BuildCrews, M::MenuFacilities, 0, 0, S::Bases},
        {S::BuildCrews, M::MenuBase, 0, 1, S::PopupMenus},
        {S::TrainingCourses, M::MenuUnits, 0, 0, S::UnitList},
        {S::Bases, M::MenuFacilities, 0, 0, S::PopupMenus},
        {S::LevelPanel, M::MenuFacilities, 0, 0, S::FacilityKinds},
        {S::UnitList, M::MenuUnits, 0, 0, S::PopupMenus},
        {S::DemolishList, M::MenuDemolish, 0, 0, S::Bases},
        {S::DemolishList, M::MenuBase, 0, 1, S::PopupMenus},
        {S::ReleaseList, M::MenuUnits, 0, 0, S::PopupMenus},
        {S::SquadsAtBase, M::MenuMain, 0, 0, S::TransferBases},
        {S::SquadsAtBase, M::MenuBase, 0, 1, S::PopupMenus},
        {S::TransferBases, M::MenuMain, 1, 0, S::PopupMenus},
        {S::TransferBases, M::MenuMain, 2, 0, S::SquadsAtBase},
        {S::FacilityPage, M::MenuFacilities, 0, 0, S::FacilityKinds},
        {S::BaseOverview, M::MenuInformation, 0, 0, S::PopupMenus},
        {S::ReplayList, M::MenuInformation, 0, 0, S::PopupMenus},
        {S::BuildCrews, M::MenuInformation, 0, 0, S::PopupMenus},
        {S::UnitList, M::MenuInformation, 0, 0, S::PopupMenus},
        {S::LevelPanel, M::MenuInformation, 0, 0, S::FacilityKinds},
        {S::FacilityPage, M::MenuInformation, 0, 0, S::FacilityKinds},
        {S::TransferBases, M::MenuInformation, 1, 0, S::PopupMenus},
        {S::SaveLoadWait, M::MenuMain, 0, 0, S::SaveLoadWait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "state " << StateIndex(c.state) << " mode " << c.menuMode);
        // The map hands its input to the menu; over a base its place panel stays up.
        if (c.locationPanel != 0) {
            OpenOverABase();
        } else {
            OpenAt(200, 150);
        }
        ASSERT_EQ(map->IsLocationPanelShown(), c.locationPanel);
        // The menu mode and the transfer step come the way the player's items bring them.
        if (c.menuMode == M::MenuFacilities || c.menuMode == M::MenuDemolish)
            menu->RunMenuItem(M::MenuMain, 0);
        else if (c.menuMode == M::MenuUnits)
            menu->RunMenuItem(M::MenuMain, 1);
        else if (c.menuMode == M::MenuInformation)
            menu->RunMenuItem(M::MenuMain, 4);
        if (c.menuMode == M::MenuDemolish) menu->RunMenuItem(M::MenuFacilities, 1);
        if (c.menuMode == M::MenuBase) {
            // Build, demolish and transfer of the base's menu open the crews, the demolish
            // list and the squads at the base.
            menu->RunMenuItem(M::MenuBase, c.state == S::BuildCrews     ? 0
                                           : c.state == S::DemolishList ? 1
                                                                        : 2);
        } else if (c.transferStep != 0) {
            menu->RunMenuItem(M::MenuMain, 2);  // the transfer's sources: step 1
            if (c.transferStep == 2) {
                // A squad picked at the source leads to the targets: step 2.
                Go(S::SquadsAtBase);
                menu->Confirm();
            }
        } else {
            Go(c.state);
        }
        ASSERT_EQ(menu->State(), c.state);
        ASSERT_EQ(menu->GetMenuMode(), c.menuMode);
        if (c.transferStep != 0) {
            ASSERT_EQ(menu->Context().transferStep, c.transferStep);
        }
        const std::int16_t source = menu->Context().sourceBase;
        game.Steps(6);
        sound.Take();
        RightClick();
        game.Step();
        EXPECT_EQ(menu->State(), c.back);
        if (c.state == S::TransferBases && c.transferStep == 2) {
            EXPECT_EQ(menu->Context().selectedBase, source) << "back to the source's squads";
        }
        if (c.state == S::SquadsAtBase && c.locationPanel == 0) {
            EXPECT_EQ(menu->Context().transferStep, 1);
        }
        menu->Close();
        game.Step();
    }
}

TEST_F(MapCommandMenuTest, EveryScreenShowsItsPanelsAndTakesThemAlongWhenTheMenuCloses) {
    using S = MenuState;
    const MenuScreens& screens = menu->Screens();
    const MenuContext& ctx = menu->Context();
    const auto shown = [](std::int16_t panel) {
        const Panel* p = panelManager.PanelAt(panel);
        return p != nullptr && p->visible != 0;
    };
    // Each state's own panel: the list for the list screens, else the panel drawn alone.
    struct Case {
        S state;
        std::int16_t panel;
    };
    const Case cases[] = {
        {S::FacilityKinds, ctx.list.Panel()},    {S::BuildCrews, ctx.list.Panel()},
        {S::TrainingCourses, ctx.list.Panel()},  {S::Bases, ctx.list.Panel()},
        {S::LevelPanel, screens.level.Panel()},  {S::UnitList, ctx.list.Panel()},
        {S::DemolishList, ctx.list.Panel()},     {S::ReleaseList, ctx.list.Panel()},
        {S::SquadsAtBase, ctx.list.Panel()},     {S::TransferBases, ctx.list.Panel()},
        {S::FacilityPage, screens.page.Panel()}, {S::BaseOverview, screens.overview.Panel()},
        {S::ReplayList, ctx.list.Panel()},
    };
    const std::int16_t everyPanel[] = {
        ctx.list.Panel(), ctx.captionPanel,      ctx.upperPanel,       ctx.lowerPanel,
        ctx.detailPanel,  screens.level.Panel(), screens.page.Panel(), screens.overview.Panel()};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << StateIndex(c.state));
        OpenAt(200, 150);
        Go(c.state);
        game.Steps(3);
        ASSERT_EQ(menu->State(), c.state);
        EXPECT_TRUE(shown(c.panel));
        menu->Close();
        game.Step();
        for (std::int16_t panel : everyPanel) EXPECT_FALSE(shown(panel)) << "panel " << panel;
    }
}

// A list screen's side: item images on the list panel for entries 0..n-1.
struct TestList {
    std::int16_t images[ScrollList::MaxEntries] = {};
    std::int16_t ids[ScrollList::MaxEntries] = {};
    explicit TestList(const ScrollList& list) {
        for (std::int16_t i = 0; i < ScrollList::MaxEntries; ++i) {
            images[i] = panelManager.AddImage(list.Panel(), list.FrameSlot(), 0, 0, 190, 24, 0);
            ids[i] = i;
        }
    }
};

TEST_F(MapCommandMenuTest, ASavedScrollComesBackOnCancelAndOpenTopMenuForgetsIt) {
    TestList entries(menu->Context().list);
    OpenAt(400, 150);
    Go(MenuState::Bases);
    // The pointer on row 4 of the list highlights it.
    game.SetPointer(ScrollList::WarpX, ScrollList::WarpY + 4 * ScrollList::RowStep);
    game.Step();
    menu->UpdateList(entries.images, entries.ids, 20);
    menu->UpdateList(entries.images, entries.ids, 20);
    const std::int16_t top = menu->Context().list.Top(), cursor = menu->Context().list.Cursor();
    EXPECT_EQ(cursor, 4);
    EXPECT_EQ(menu->Context().hoveredIndex, 4);
    // Into a child state and back by a cancel: the parent's scroll returns (checked in the
    // frame of the cancel, before the base list's own update takes the restore).
    Go(MenuState::BuildCrews);
    game.Steps(6);
    RightClick();
    ASSERT_EQ(menu->State(), MenuState::Bases);
    EXPECT_EQ(menu->Context().list.Top(), top);
    EXPECT_EQ(menu->Context().list.Cursor(), cursor);
    EXPECT_EQ(menu->Context().list.RestorePending(), 1);
    // The popup menus opened anew forget every saved scroll.
    menu->OpenTopMenu();
    Go(MenuState::Bases);
    EXPECT_EQ(menu->Context().list.Top(), 0);
    EXPECT_EQ(menu->Context().list.RestorePending(), 0);
}

TEST_F(MapCommandMenuTest, AnEmptyListHighlightsAndPicksNothing) {
    TestList entries(menu->Context().list);
    OpenAt(400, 150);
    // State 12 has no screen of its own whose list would run beside this one.
    Go(MenuState::Unused);
    game.HoldKey(28, true);
    game.Step();
    game.HoldKey(28, false);
    // Enter comes up in this frame: with entries it would pick the first.
    game.Step();
    EXPECT_EQ(menu->UpdateList(entries.images, entries.ids, 0), -1);
    EXPECT_EQ(menu->Context().list.Cursor(), -1);
    EXPECT_EQ(menu->Context().hoveredIndex, -1);
}

TEST_F(MapCommandMenuTest, TheSystemMenusSaveOpensTheSaveScreenAndComesBack) {
    OpenAt(200, 150);
    ASSERT_EQ(menu->GetMenuMode(), MapCommandMenu::MenuMain);
    game.Steps(6);
    menu->RunMenuItem(MapCommandMenu::MenuMain, 6);
    ASSERT_EQ(menu->GetMenuMode(), MapCommandMenu::MenuSystem);
    menu->RunMenuItem(MapCommandMenu::MenuSystem, 0);
    EXPECT_EQ(menu->State(), MenuState::SaveLoadWait);
    EXPECT_EQ(menu->SaveLoadWaiting(), 1);
    ASSERT_NE(map->SaveScreen(), nullptr);
    EXPECT_NE(map->SaveScreen()->State(), SaveLoadScreen::StateClosed);
    for (int i = 0; i < 400 && menu->State() != MenuState::Closed; ++i) {
        if (i % 20 == 10) RightClick();
        game.Step();
    }
    EXPECT_EQ(menu->State(), MenuState::Closed) << "the save screen closed and the menu with it";
}

}  // namespace
