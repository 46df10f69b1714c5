// The strategy map's view drawn by the real GL device in a headless window, from the demo set's
// map pictures and node table: the backdrop around a town with three squads on it and an enemy
// next door, a node icon lit, then the whole view dimmed. Each frame is written to a PNG to look
// at.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <new>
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
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"
#include "support/PngWriter.h"
#include "support/TestData.h"

namespace {

constexpr std::int16_t Town = 40, Neighbour = 41;  // a castle and the crossing beside it

class StrategyMapGl : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        host::RecordMessageBoxes(true);
        std::map<int, std::vector<std::uint8_t>> pictures;
        for (auto& [number, png] : devkit::DemoMapPictures()) pictures[number] = std::move(png);
        data_ = std::make_unique<TestData>(std::map<int, TestData::Solid>{}, pictures);
    }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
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

    // A squad marker as the turns build it: a billboard of the marker picture standing on its
    // anchor.
    void PutSquad(std::int16_t i, std::int16_t node, std::int16_t picture) {
        MapSquad& s = map_->squads[i];
        s.exists = s.deployed = 1;
        s.node = node;
        const std::int16_t texture = pictureCache.LoadPictureToVram(picture);
        s.markerNode = modelLayer.NewNodeWith(
            IndexBufferPool::QuadId, meshManager.NewWorldRectQuad(-16, 0, 16, 32), texture);
        modelLayer.Attach(map_->mapView.markerLayer, s.markerNode);
        modelLayer.SetBillboard(s.markerNode, 1);
        modelLayer.SetBlendMode(s.markerNode, 2);
        modelLayer.SetColorOp(s.markerNode, 3);
    }
    void Render(const char* png) {
        modelLayer.RenderFrame();
        frame_.assign(640 * 480, 0);
        renderDevice->ReadBackBuffer(frame_.data());
        WriteFramePng(std::string("/tmp/zerithl-") + png + ".png", 640, 480, frame_.data());
    }
    // Mean of the three channels over the whole frame.
    double Brightness() const {
        double sum = 0;
        for (std::uint32_t p : frame_) sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        return sum / (3.0 * frame_.size());
    }
    // Pixels close to a colour.
    int Count(std::uint32_t rgb, int tolerance = 24) const {
        int n = 0;
        for (std::uint32_t p : frame_) {
            bool near = true;
            for (int shift = 0; shift < 24; shift += 8) {
                const int d =
                    static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF);
                near = near && d >= -tolerance && d <= tolerance;
            }
            n += near;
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

TEST_F(StrategyMapGl, TheMapAroundATownWithItsSquadsThenDimmed) {
    for (std::int16_t i = 0; i < 3; ++i) PutSquad(i, Town, static_cast<std::int16_t>(9107 + i));
    PutSquad(6, Neighbour, 9113);
    map_->MarkSquadActed(2);
    map_->LayoutSquadMarkers();
    // The town's own icon lit, as the turn control lights a hovered place.
    const std::int16_t hover = map_->mapView.hoverHighlight;
    modelLayer.SetMesh(hover, map_->mapView.iconMeshes[map_->NodeType(Town)]);
    std::int32_t town[2];
    map_->NodePosition(Town, town);
    std::int16_t page[2];
    map_->BackdropPage(page);
    modelLayer.SetPosition(hover, 1.25f * static_cast<float>(town[0] - 256 * page[0]),
                           -static_cast<float>(town[1] - 240 * page[1]), 0);
    modelLayer.Show(hover);
    for (int f = 0; f < 3; ++f) taskScheduler.RunFrame();
    // The clouds pass over the markers; without them the markers show their own colours.
    for (std::int16_t cloud : map_->mapView.cloudNodes) modelLayer.Hide(cloud);
    Render("strategy-map-clear");
    EXPECT_GT(Count(0x5E8C3E, 8), 640 * 480 / 10) << "grass of the backdrop";
    EXPECT_GT(Count(0x3060E0), 30) << "the first squad's marker";
    EXPECT_GT(Count(0x186050, 12), 10) << "the acted third squad's at half its colour";
    EXPECT_GT(Count(0xD03030), 30) << "the enemy's marker";
    for (std::int16_t cloud : map_->mapView.cloudNodes) modelLayer.Show(cloud);
    Render("strategy-map");
    const double bright = Brightness();

    map_->TintMap(128, 128, 128);
    Render("strategy-map-dimmed");
    EXPECT_LT(Brightness(), bright * 0.65);
    EXPECT_GT(Brightness(), bright * 0.35);
}

}  // namespace
