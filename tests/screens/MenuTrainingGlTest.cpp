// The training, transfer and replay screens drawn on a real GL device from the demo data set:
// each screen's list rows and its detail come out as pictures, written to PNG files to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DemoGameGl.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/gpu/PixelFormat.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"
#include "screens/MapCommandMenu.h"
#include "screens/StrategyMapScene.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"
#include "support/GameHarness.h"
#include "support/PngWriter.h"
#include "support/Process.h"

namespace {

class MenuTrainingGlTest : public DemoGameGl {
  protected:
    MenuTrainingGlTest() : DemoGameGl("command menu") {}
    void SetUp() override {
        DemoGameGl::SetUp();
        if (HasFatalFailure()) return;
        // As the demo story leaves the army at the map: a reserve, two courses, two gates.
        gameState.JoinArmy(15);
        for (std::int16_t n : {1, 2}) gameState.UnlockTrainingCourse(n);
        gameState.AddFacility(16, 11, 1);
        gameState.AddFacility(1, 10, 1);
        gameState.SetMapScriptRead(5, 1);
        gameState.AddMana(50000);
        StartStrategyMapScene();
        map_ = StrategyMap::FromTask(0);
        ASSERT_NE(map_, nullptr);
        menu_ = static_cast<MapCommandMenu*>(map_->CommandMenu());
        ASSERT_NE(menu_, nullptr);
        game_->Steps(12);
        gameState.ClearPhaseStart();
        map_->RequestMode(MAP_MODE_TURN);
        game_->Step();
        host::TakeRecordedBoxes();
    }
    // Opens the popup menus by a click on empty ground, as the player does.
    void OpenMenus() {
        for (int y = 60; y < 440; y += 40)
            for (int x = 60; x < 600; x += 40) {
                game_->SetPointer(x, y);
                game_->Step();
                if (map_->HoveredSquad() != -1 || map_->HoveredLocation() != 0) continue;
                game_->Click(x, y);
                game_->Step();
                ASSERT_EQ(menu_->State(), MenuState::PopupMenus);
                return;
            }
        FAIL() << "no empty ground in view";
    }
    StrategyMap* map_ = nullptr;
    MapCommandMenu* menu_ = nullptr;
};

TEST_F(MenuTrainingGlTest, EachScreenShowsItsRowsAndItsDetail) {
    struct Screen {
        const char* name;
        MapCommandMenu::Menu menu;
        std::int16_t item;
        bool detail;  // a detail panel right of the list
    };
    const Screen screens[] = {
        {"unit-list", MapCommandMenu::MenuUnits, 0, true},
        {"release-list", MapCommandMenu::MenuUnits, 1, true},
        {"replay-list", MapCommandMenu::MenuInformation, 6, false},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        OpenMenus();
        menu_->RunMenuItem(MapCommandMenu::MenuMain, s.menu == MapCommandMenu::MenuUnits ? 1 : 4);
        menu_->RunMenuItem(s.menu, s.item);
        game_->Steps(3);
        const std::vector<std::uint32_t> frame = Render(std::string(s.name) + ".png");
        EXPECT_GT(Bright(frame, 51, 101, 245, 360, true), 40) << "the list's names";
        if (s.detail) {
            EXPECT_GT(Bright(frame, 330, 90, 610, 440, true), 200) << "the detail's values";
        }
        menu_->Close();
        game_->Step();
    }
    // The course list after a unit is picked, and the transfer's base list.
    OpenMenus();
    menu_->RunMenuItem(MapCommandMenu::MenuMain, 1);
    menu_->RunMenuItem(MapCommandMenu::MenuUnits, 0);
    game_->Steps(2);
    // The reserve (character 15) picked from the unit list leads to the courses.
    const auto ids = menu_->ListIds(MenuState::UnitList);
    const auto at = std::find(ids.begin(), ids.end(), 14);
    ASSERT_NE(at, ids.end());
    const int row = static_cast<int>(at - ids.begin()) - menu_->Context().list.Top();
    ASSERT_LT(row, ScrollList::Rows);
    game_->SetPointer(100, 101 + ScrollList::RowStep * row + 12);
    game_->Steps(2);
    game_->Click(100, 101 + ScrollList::RowStep * row + 12);
    game_->Steps(2);
    ASSERT_EQ(menu_->State(), MenuState::TrainingCourses);
    ASSERT_EQ(menu_->Context().selectedUnit, 14);
    game_->Steps(3);
    std::vector<std::uint32_t> frame = Render("course-list.png");
    EXPECT_GT(Bright(frame, 51, 101, 245, 160, true), 40);
    EXPECT_GT(Bright(frame, 330, 90, 610, 260, true), 100);
    menu_->Close();
    game_->Step();
    OpenMenus();
    menu_->RunMenuItem(MapCommandMenu::MenuMain, 2);
    game_->Steps(3);
    ASSERT_EQ(menu_->State(), MenuState::TransferBases);
    frame = Render("transfer-bases.png");
    EXPECT_GT(Bright(frame, 51, 101, 245, 160, true), 40);
}

}  // namespace
