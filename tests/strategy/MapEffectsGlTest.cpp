// The map's effects drawn by the real GL device in a headless window, from the demo set's map
// and effect pictures: a rising glow and a ground ring on a town, then a light pillar beside
// it. The frames are written to PNGs to look at.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoRecordTables.h"
#include "engine/TaskScheduler.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"
#include "support/PngWriter.h"
#include "support/TestData.h"

namespace {

constexpr std::int16_t Town = 40, Neighbour = 41;

class MapEffectsGl : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        host::RecordMessageBoxes(true);
        std::map<int, std::vector<std::uint8_t>> pictures;
        for (auto& [number, png] : devkit::DemoMapPictures()) pictures[number] = std::move(png);
        for (auto& [number, png] : devkit::DemoMapEffectPictures()) pictures[number] = std::move(png);
        data_ = std::make_unique<TestData>(std::map<int, TestData::Solid>{}, pictures);
    }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
        ASSERT_TRUE(window_.Create("map effects", 640, 480, false, true));
        driver_ = host::gpu::CreateGlDriver();
        host::gpu::PresentParameters p;
        gl_ = driver_->CreateDevice(&window_, p, false);
        ASSERT_NE(gl_, nullptr);
        StartDrawingLayer(gl_.get());
        host::TakeRecordedBoxes();  // the engine's fixed pictures are not in this set
        for (int n = 1; n < MapNodeCount; ++n) {
            const devkit::DemoNodeLayout layout = devkit::DemoMapNodeLayout(n);
            MapNode record;
            record.words[1] = static_cast<std::int16_t>(layout.type);
            record.words[4] = static_cast<std::int16_t>(layout.x);
            record.words[5] = static_cast<std::int16_t>(layout.y);
            for (int l = 0; l < 3; ++l)
                record.words[6 + l] = static_cast<std::int16_t>(layout.links[l]);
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
        gameState.MapNodePosition(Town, town);
        gameState.SetMapViewPosition(static_cast<std::int16_t>(town[0]),
                                     static_cast<std::int16_t>(town[1]));
        const std::int16_t id = taskScheduler.Create(StrategyMapTaskProc, sizeof(StrategyMap));
        ASSERT_GE(id, 0);
        map_ = new (taskScheduler.GetData(id)) StrategyMap();
        map_->Init();
        for (int f = 0; f < StrategyMap::LeadInFrames + 1; ++f) taskScheduler.RunFrame();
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
    void Render(const char* png) {
        modelLayer.RenderFrame();
        frame_.assign(640 * 480, 0);
        renderDevice->ReadBackBuffer(frame_.data());
        WriteFramePng(std::string("/tmp/zerithl-") + png + ".png", 640, 480, frame_.data());
    }
    // Pixels where the effect lit the frame above the plain map: every channel raised.
    int Brighter(const std::vector<std::uint32_t>& plain, int by = 40) const {
        int n = 0;
        for (size_t i = 0; i < frame_.size(); ++i) {
            bool up = true;
            for (int shift = 0; shift < 24; shift += 8)
                up = up && static_cast<int>((frame_[i] >> shift) & 0xFF) -
                               static_cast<int>((plain[i] >> shift) & 0xFF) >=
                           by;
            n += up;
        }
        return n;
    }

    static inline std::unique_ptr<TestData> data_;
    host::Window window_;
    std::unique_ptr<host::gpu::Driver> driver_;
    std::unique_ptr<host::gpu::Device> gl_;
    StrategyMap* map_ = nullptr;
    std::vector<std::uint32_t> frame_;
};

TEST_F(MapEffectsGl, EffectsLightTheMapAtTheirNodes) {
    for (std::int16_t cloud : map_->mapView.cloudNodes) modelLayer.Hide(cloud);
    Render("map-effects-plain");
    const std::vector<std::uint32_t> plain = frame_;

    map_->RequestMode(MAP_MODE_EFFECT, 1, Town);
    for (int f = 0; f < 70; ++f) taskScheduler.RunFrame();
    Render("map-effects-glow");
    EXPECT_GT(Brighter(plain), 200) << "the glow and the ring over the town";

    map_->SpawnEffectAtNode(2, Neighbour);
    for (int f = 0; f < 12; ++f) taskScheduler.RunFrame();
    Render("map-effects-pillar");
    EXPECT_GT(Brighter(plain), 400);
}

}  // namespace
