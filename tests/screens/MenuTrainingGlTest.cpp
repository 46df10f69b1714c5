// The training, transfer and replay screens drawn on a real GL device from the demo data set:
// each screen's list rows and its detail come out as pictures, written to PNG files to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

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

class MenuTrainingGlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        std::string build = BuildFolder();
        if (build.empty() || build[0] != '/') build = host::WorkingFolder() + "/" + build;
        ASSERT_EQ(archives_.Open(build.c_str()), 0) << "the demo data set next to the program";
        savedArchive_ = archiveManager;
        savedSound_ = soundManager;
        archiveManager = &archives_;
        soundManager = &sound_;
        ASSERT_TRUE(window_.Create("command menu", 640, 480, false, true));
        driver_ = host::gpu::CreateGlDriver();
        host::gpu::PresentParameters p;
        device_ = driver_->CreateDevice(&window_, p, false);
        ASSERT_NE(device_, nullptr);
        StartDrawingLayer(device_.get());
        gameState.ChooseTextureFormat(32);
        pictureCache.SetGameFormat(host::gpu::FormatA8R8G8B8);
        game_ = std::make_unique<GameHarness>();
        const std::string data = build + "/DATA";
        const std::string link = host::WorkingFolder() + "/DATA";
        ASSERT_EQ(symlink(data.c_str(), link.c_str()), 0);
        gameState.StartUp();
        gameState.ChooseTextureFormat(32);
        gameState.NewGame();
        host::TakeRecordedBoxes();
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
        menu_ = static_cast<MapCommandMenu*>(map_->commandMenu);
        ASSERT_NE(menu_, nullptr);
        game_->Steps(12);
        gameState.ClearPhaseStart();
        map_->RequestMode(MAP_MODE_TURN);
        game_->Step();
        host::TakeRecordedBoxes();
    }
    void TearDown() override {
        game_.reset();
        taskScheduler.RemoveAll();
        if (device_) StopDrawingLayer();
        device_.reset();
        window_.Destroy();
        archiveManager = savedArchive_;
        soundManager = savedSound_;
        for (const auto& box : host::TakeRecordedBoxes())
            ADD_FAILURE() << box.caption << ": " << box.text;
    }
    // Opens the popup menus by a click on empty ground, as the player does.
    void OpenMenus() {
        for (int y = 60; y < 440; y += 40)
            for (int x = 60; x < 600; x += 40) {
                game_->SetPointer(x, y);
                game_->Step();
                if (map_->hoveredSquad != -1 || map_->hoveredLocation != 0) continue;
                game_->Click(x, y);
                game_->Step();
                ASSERT_EQ(menu_->CurrentState(), 1);
                return;
            }
        FAIL() << "no empty ground in view";
    }
    std::vector<std::uint32_t> Render(const std::string& name) {
        modelLayer.Hide(ModelLayer::FadeNode);
        modelLayer.RenderFrame();
        std::vector<std::uint32_t> frame(640 * 480);
        renderDevice->ReadBackBuffer(frame.data());
        WriteFramePng("/tmp/zerithl-" + name + ".png", 640, 480, frame.data());
        return frame;
    }
    // Light text pixels in a rectangle of the frame.
    static int Bright(const std::vector<std::uint32_t>& frame, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = frame[static_cast<size_t>(y) * 640 + x];
                if ((p & 0xFF) > 0xD0 && ((p >> 8) & 0xFF) > 0xD0) ++n;
            }
        return n;
    }

    ArchiveManager archives_;
    ArchiveManager* savedArchive_ = nullptr;
    SoundManager* savedSound_ = nullptr;
    soundtest::RecordingSoundManager sound_;
    host::Window window_;
    std::unique_ptr<host::gpu::Driver> driver_;
    std::unique_ptr<host::gpu::Device> device_;
    std::unique_ptr<GameHarness> game_;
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
        const std::vector<std::uint32_t> frame = Render(s.name);
        EXPECT_GT(Bright(frame, 51, 101, 245, 360), 40) << "the list's names";
        if (s.detail) {
            EXPECT_GT(Bright(frame, 330, 90, 610, 440), 200) << "the detail's values";
        }
        menu_->Close();
        game_->Step();
    }
    // The course list after a unit is picked, and the transfer's base list.
    OpenMenus();
    menu_->RunMenuItem(MapCommandMenu::MenuMain, 1);
    menu_->RunMenuItem(MapCommandMenu::MenuUnits, 0);
    game_->Step();
    menu_->selectedUnit = 14;
    menu_->ChangeState(4, 0, 0);
    game_->Steps(3);
    std::vector<std::uint32_t> frame = Render("course-list");
    EXPECT_GT(Bright(frame, 51, 101, 245, 160), 40);
    EXPECT_GT(Bright(frame, 330, 90, 610, 260), 100);
    menu_->Close();
    game_->Step();
    OpenMenus();
    menu_->RunMenuItem(MapCommandMenu::MenuMain, 2);
    game_->Steps(3);
    ASSERT_EQ(menu_->CurrentState(), 11);
    frame = Render("transfer-bases");
    EXPECT_GT(Bright(frame, 51, 101, 245, 160), 40);
}

}  // namespace
