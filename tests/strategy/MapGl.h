#pragma once
// The strategy map in a headless GL window, from the demo set's map pictures and node table,
// centred on a town; frames written to PNGs to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoRecordTables.h"
#include "engine/TaskScheduler.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"
#include "strategy/MapNodeView.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"
#include "support/PngWriter.h"
#include "support/Process.h"
#include "support/TestData.h"

inline constexpr std::int16_t Town = 40, Neighbour = 41;  // a castle and the crossing beside it

class MapGlTest : public ::testing::Test {
  protected:
    // The demo set's map pictures and the given ones, in a test data folder.
    static void SetUpData(std::map<int, std::vector<std::uint8_t>> pictures = {}) {
        host::RecordMessageBoxes(true);
        for (auto& [number, png] : devkit::DemoMapPictures()) pictures[number] = std::move(png);
        data_ = std::make_unique<TestData>(std::map<int, TestData::Solid>{}, pictures);
    }
    static void SetUpTestSuite() { SetUpData(); }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
        data_->Publish();
        ASSERT_TRUE(window_.Create("strategy map", 640, 480, false, true));
        driver_ = host::gpu::CreateGlDriver();
        host::gpu::PresentParameters p;
        gl_ = driver_->CreateDevice(&window_, p, false);
        ASSERT_NE(gl_, nullptr);
        StartDrawingLayer(gl_.get());
        host::TakeRecordedBoxes();  // the engine's fixed pictures are not in this set
        for (int n = 1; n < MapNodeCount; ++n) {
            const devkit::DemoNodeLayout layout = devkit::DemoMapNodeLayout(n);
            MapNode record;
            record.words[MapNodeView::TypeWord] = static_cast<std::int16_t>(layout.type);
            record.words[MapNodeView::XWord] = static_cast<std::int16_t>(layout.x);
            record.words[MapNodeView::YWord] = static_cast<std::int16_t>(layout.y);
            for (int l = 0; l < devkit::DemoNodeLayout::LinkSlots; ++l)
                record.words[MapNodeView::LinkWord + l] =
                    static_cast<std::int16_t>(layout.links[l]);
            gameState.Tables().SetNode(n, record);
        }
        gameState.ClearEventQueue();
        gameState.ClearFlags();
        gameState.SetResumeBattleSetup(0);
        gameState.SetForcedBattle(0);
        gameState.SetBattlePending(0);
        gameState.SetMapBackdropOff(0);
        gameState.SetMapViewMode(0);
        std::int32_t town[2];
        gameState.MapNodePosition(viewNode_, town);
        gameState.SetMapViewPosition(static_cast<std::int16_t>(town[0]),
                                     static_cast<std::int16_t>(town[1]));
        BeforeMapStart();
        const std::int16_t id = taskScheduler.CreateTask<StrategyMap>(StrategyMapTaskProc);
        ASSERT_GE(id, 0);
        map_ = taskScheduler.Data<StrategyMap>(id);
        map_->Init();
    }
    void TearDown() override {
        EXPECT_TRUE(host::TakeRecordedBoxes().empty());
        StopDrawingLayer();
        gl_.reset();
        window_.Destroy();
        gameState.ClearEventQueue();
        gameState.EnterScene(19);
        host::TakeRecordedBoxes();
    }

    // What a test puts in the game's data for the map's start to take in.
    virtual void BeforeMapStart() {}
    // Where a map point is on the screen now: the screen point whose map point under the
    // pointer, as the map's hover reads it from the last frame drawn, comes nearest.
    void ScreenOf(std::int32_t mapX, std::int32_t mapY, int& x, int& y) {
        std::int16_t page[2];
        map_->BackdropPage(page);
        const float px = static_cast<float>(mapX - 256 * page[0]);
        const float py = static_cast<float>(mapY - 240 * page[1]);
        float best = 1e9f;
        x = y = -1;
        for (int sy = 2; sy < 478; sy += 2)
            for (int sx = 2; sx < 638; sx += 2) {
                float p[3];
                if (!map_->ScreenToMap(map_->View().tileNodes[0], static_cast<std::int16_t>(sx),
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
    void Render(const char* png) {
        modelLayer.RenderFrame();
        frame_.assign(640 * 480, 0);
        renderDevice->ReadBackBuffer(frame_.data());
        WriteFramePng(TestPicturePath(std::string(png) + ".png"), 640, 480, frame_.data());
    }
    static inline std::unique_ptr<TestData> data_;
    host::Window window_;
    std::unique_ptr<host::gpu::Driver> driver_;
    std::unique_ptr<host::gpu::Device> gl_;
    StrategyMap* map_ = nullptr;
    std::int16_t viewNode_ = Town;  // the place the view opens on
    std::vector<std::uint32_t> frame_;
};
