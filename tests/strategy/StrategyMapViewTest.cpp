// The strategy map's view on the recording device: the camera point's clamps and page, the
// backdrop tiles copied into the page's slots, the markers' row on a shared node and their page
// window, the tint, the clouds and the node geometry.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <new>

#include "MapTask.h"
#include "engine/TaskScheduler.h"
#include "engine/render/Camera.h"
#include "engine/render/DisplayNode.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "strategy/MapNodeView.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"
#include "support/TestData.h"

namespace {

constexpr int FirstTile = 8980;

// Each tile a colour of its own: red from the column, green from the row.
std::uint32_t TileColour(int column, int row) {
    return 0xFF000000u | static_cast<std::uint32_t>(column * 30 + 10) << 16 |
           static_cast<std::uint32_t>(row * 25 + 10) << 8 | 0x55u;
}

class StrategyMapViewTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        host::RecordMessageBoxes(true);
        std::map<int, TestData::Solid> pictures;
        for (int row = 0; row < 9; ++row)
            for (int column = 0; column < 8; ++column)
                pictures[FirstTile + 8 * row + column] = {256, 240, TileColour(column, row)};
        // One tile of the wrong size: it shows blank rather than a failed copy.
        pictures[FirstTile + 8 * 8 + 7] = {256, 256, 0xFFFFFFFFu};
        data_ = std::make_unique<TestData>(pictures);
    }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
        data_->Publish();
        StartDrawingLayer(&device_);
        // The engine's own fixed pictures are not in this data set.
        host::TakeRecordedBoxes();
        gameState.ClearEventQueue();
        gameState.ClearFlags();
        gameState.SetResumeBattleSetup(0);
        gameState.SetForcedBattle(0);
        gameState.SetBattlePending(0);
        gameState.ClearBattleRequest();
        gameState.SetMapBackdropOff(0);
        gameState.SetMapViewMode(0);
        gameState.SetMapViewPosition(700, 800);
        for (int n = 0; n < MapNodeCount; ++n) gameState.Tables().SetNode(n, MapNode{});
        NewMap();
    }
    void TearDown() override {
        EXPECT_TRUE(host::TakeRecordedBoxes().empty());
        StopDrawingLayer();
        gameState.SetBattlePending(0);
        gameState.ClearBattleRequest();
        gameState.ClearEventQueue();
        gameState.EnterScene(19);  // no scene pending for the next test
        host::TakeRecordedBoxes();
    }
    void NewMap() {
        map_ = NewMapTask();
        ASSERT_NE(map_, nullptr);
    }
    static void PlaceNode(std::int16_t node, std::int16_t x, std::int16_t y, std::int16_t type = 1,
                          std::initializer_list<std::int16_t> links = {}) {
        MapNode record;
        record.words[MapNodeView::TypeWord] = type;
        record.words[MapNodeView::XWord] = x;
        record.words[MapNodeView::YWord] = y;
        int i = MapNodeView::LinkWord;
        for (std::int16_t link : links) record.words[i++] = link;
        gameState.Tables().SetNode(node, record);
    }
    // The view flipped as the middle button flips it, played to its end.
    void SetView(std::int16_t mode) {
        if (map_->ViewMode() != mode) map_->ToggleView();
        for (int i = 0; i < 100 && map_->IsViewToggling(); ++i) map_->StepViewToggle();
        ASSERT_EQ(map_->ViewMode(), mode);
    }
    const DisplayNode& Node(std::int16_t id) { return *modelLayer.NodeFromId(id); }
    std::array<float, 3> Position(std::int16_t id) {
        float p[3];
        modelLayer.GetPosition(p, id);
        return {p[0], p[1], p[2]};
    }
    std::array<std::int32_t, 2> CameraPoint() {
        std::int32_t p[2];
        map_->CameraPoint(p);
        return {p[0], p[1]};
    }
    std::array<std::int16_t, 2> Page() {
        std::int16_t p[2];
        map_->BackdropPage(p);
        return {p[0], p[1]};
    }
    // The first pixel of a texture as 0xAARRGGBB.
    std::uint32_t FirstPixel(std::int16_t texture) {
        const auto* pixels = device_.TexturePixels(pictureCache.TextureOf(texture));
        if (pixels == nullptr || pixels->size() < 4) return 0xDEADBEEFu;
        std::uint32_t p;
        std::memcpy(&p, pixels->data(), 4);
        return p;
    }
    int Copies() const {
        int n = 0;
        for (const auto& call : device_.Calls()) n += call.call == host::gpu::Call::CopyRect;
        return n;
    }

    static inline std::unique_ptr<TestData> data_;
    host::gpu::RecordingDevice device_;
    StrategyMap* map_ = nullptr;
};

TEST_F(StrategyMapViewTest, TheCameraPointIsClampedAndPutsThePageAroundIt) {
    // Squad 3 far down the map's left edge, for the focus at the end.
    PlaceNode(6, 50, 2000);
    PutGameSquad(3, 6);
    NewMap();
    struct Case {
        int viewMode;
        float x, y;
        std::int32_t pointX, pointY;
        std::int16_t column, row;
        float targetX;
    };
    const Case cases[] = {
        {0, 0, 0, 128, 240, 0, 0, -160},             // the top-left corner
        {0, 5000, 5000, 1407, 1679, 4, 5, 158.75f},  // column 5 shrinks back to 4
        {0, 383, 600, 383, 600, 0, 1, 158.75f},      // 383 - 256 < 128: column 0
        {0, 384, 600, 384, 600, 1, 1, -160},         // 384: column 1
        {1, 128, 0, 128, 1, 0, 0, -160},             // flat: the point may go above the top
        {1, 128, 1, 128, 1, 0, 0, -160},
    };
    for (const Case& c : cases) {
        SetView(static_cast<std::int16_t>(c.viewMode));
        map_->SetCameraPoint(c.x, c.y, 0);
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " in view mode " << c.viewMode);
        EXPECT_EQ(CameraPoint(), (std::array<std::int32_t, 2>{c.pointX, c.pointY}));
        EXPECT_EQ(Page(), (std::array<std::int16_t, 2>{c.column, c.row}));
        EXPECT_NEAR(camera.target.x, c.targetX, 1e-3);
        std::int32_t kept[2];
        gameState.GetMapViewPosition(&kept[0], &kept[1]);
        EXPECT_EQ(kept[0], c.pointX) << "kept for the next visit";
        EXPECT_EQ(kept[1], c.pointY);
    }
    // Tilted, the target lies on the map tilted 40 degrees; flat, on the plane.
    SetView(0);
    map_->SetCameraPoint(300, 500, 0);  // v 260: row 1, 20 pixels below its top
    const float tilt = 40 * 3.14159265f / 180;
    EXPECT_NEAR(camera.target.y, -20 * std::cos(tilt), 1e-3);
    EXPECT_NEAR(camera.target.z, -20 * std::sin(tilt), 1e-3);
    SetView(1);
    map_->MoveCameraPoint(0, 0, 0);
    EXPECT_NEAR(camera.target.y, -20, 1e-3);
    EXPECT_NEAR(camera.target.z, 0, 1e-3);
    // A node or a squad in focus: the same clamps, and the node's zoom.
    PlaceNode(5, 900, 1000);
    map_->FocusNode(5, 1);
    EXPECT_EQ(CameraPoint(), (std::array<std::int32_t, 2>{900, 1000}));
    EXPECT_EQ(camera.distance, 600);
    map_->FocusSquad(3);
    EXPECT_EQ(CameraPoint(), (std::array<std::int32_t, 2>{128, 1679}));
}

TEST_F(StrategyMapViewTest, TheCameraModeFocusesStoresAndRestoresByItsKind) {
    // A node, player squad 2 on another node, and the enemy squad of definition 33 on a third.
    PlaceNode(5, 900, 1000);
    PlaceNode(7, 600, 700);
    PlaceNode(8, 1200, 400);
    PutGameSquad(2, 7);
    PutGameSquad(8, 8);
    gameState.Squads().squads[8].definition = 33;
    NewMap();
    map_->SkipLeadIn();
    struct Case {
        const char* name;
        std::int16_t kind, p2, p3;
        std::int32_t x, y;
        float distance;
    };
    const Case cases[] = {
        {"0 a node, far", 0, 5, 1, 900, 1000, 600},
        {"2 stored", 2, 0, 1, 900, 1000, 600},
        {"1 a squad, near", 1, 2, 0, 600, 700, 400},
        {"4 a definition's squad, far", 4, 33, 1, 1200, 400, 600},
        {"3 the stored point back", 3, 0, 1, 900, 1000, 600},
        {"4 a definition without a squad", 4, 34, 1, 900, 1000, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map_->ClearEventQueue();
        map_->PushEvent(MAP_MODE_TURN);
        map_->RequestMode(MAP_MODE_CAMERA, c.kind, c.p2, c.p3);
        map_->Update();
        EXPECT_EQ(CameraPoint(), (std::array<std::int32_t, 2>{c.x, c.y}));
        EXPECT_EQ(camera.distance, c.distance);
        EXPECT_EQ(map_->CurrentMode(), MAP_MODE_TURN) << "the next event at once";
    }
    gameState.Squads().squads[8].definition = -1;
}

TEST_F(StrategyMapViewTest, AWarpThinsTheMarkerMovesItAtFrame60AndEndsAt130) {
    // Squad 0 on base 2's node warps to base 3's.
    PlaceNode(5, 900, 1000);
    PlaceNode(7, 600, 700);
    gameState.Bases().bases[2].node = 5;
    gameState.Bases().bases[3].node = 7;
    PutGameSquad(0, 5);
    NewMap();
    gameState.ClearPhaseStart();
    map_->SkipLeadIn();
    map_->RequestMode(MAP_MODE_TURN);
    map_->Update();
    // The command menu asks for the transfer after the map's step: the map's next step runs
    // with the frame counter at -1 and brings it to 0.
    map_->RequestTransfer(0, 2, 3);
    map_->Update();
    const DisplayNode& marker = Node(map_->Squad(0).markerNode);
    int frames = 0;
    while (map_->MovePending() != 0 && frames < 300) {
        map_->Update();
        ++frames;
        const int f = frames - 1;
        if (f == 59) {
            EXPECT_NEAR(marker.scaleY, 7, 1e-3) << "tall";
            EXPECT_NEAR(marker.scaleX, 1 - 60 * 0.01666f, 1e-3) << "and thin";
            EXPECT_EQ(marker.alpha, 128);
            EXPECT_EQ(map_->Squad(0).node, 5);
        }
        if (f == 60) {
            EXPECT_EQ(map_->Squad(0).node, 7) << "moved at frame 60";
            EXPECT_EQ(gameState.SquadNode(0), 7);
            EXPECT_EQ(CameraPoint(), (std::array<std::int32_t, 2>{600, 700}));
        }
        if (f == 129) {
            EXPECT_NEAR(marker.scaleY, 7 - 60 * 0.1f, 1e-3) << "grown back";
        }
    }
    EXPECT_EQ(frames, 131) << "frames 0 to 130";
    EXPECT_EQ(marker.scaleX, 1);
    EXPECT_EQ(marker.alpha, 255);
    EXPECT_EQ(map_->Squad(0).acted, 1);
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_TURN) << "the turn goes on without a queued mode";
    gameState.Bases() = BaseTable{};
    gameState.ResetSquads();
}

TEST_F(StrategyMapViewTest, InitOpensOnTheKeptPointWithTheSixteenTilesOfItsPage) {
    // (700, 800): column 2 (700 - 512 = 188), row 560 / 240 = 2.
    EXPECT_EQ(CameraPoint(), (std::array<std::int32_t, 2>{700, 800}));
    EXPECT_EQ(Page(), (std::array<std::int16_t, 2>{2, 2}));
    const MapView& v = map_->View();
    for (int slot = 0; slot < MapView::SlotCount; ++slot) {
        const int column = 2 + slot % 4, row = 2 + slot / 4;
        SCOPED_TRACE(slot);
        EXPECT_EQ(v.tileSources[slot], v.tileCache[row][column]);
        EXPECT_EQ(FirstPixel(v.tileTextures[slot]), TileColour(column, row));
        EXPECT_EQ(pictureCache.GetRestoreSource(v.tileTextures[slot]), v.tileCache[row][column])
            << "the copy comes back after a device reset";
    }
    EXPECT_EQ(v.tileCache[0][0], -1) << "tiles off the page are not loaded";
    EXPECT_EQ(Node(v.root).rotX, 40) << "tilted";
    EXPECT_NE(Node(v.root).parent, nullptr);
}

TEST_F(StrategyMapViewTest, PagesCopyFromTheCacheAndTheTenthRowIsBlank) {
    const MapView& v = map_->View();
    const std::int16_t cached = v.tileCache[2][2];
    map_->SetBackdropPage(4, 6);  // rows 6..9: the last one blank
    for (int ix = 0; ix < 4; ++ix) {
        EXPECT_EQ(FirstPixel(v.tileTextures[ix]), TileColour(4 + ix, 6));
        EXPECT_EQ(v.tileSources[12 + ix], v.blankTile);
        EXPECT_EQ(FirstPixel(v.tileTextures[12 + ix]), 0u);
    }
    // Row 8, column 7 is no tile of 256 x 240: blank, and no failed copy.
    EXPECT_EQ(v.tileSources[11], v.blankTile);
    map_->SetBackdropPage(99, -3);  // clamped to (4, 0)
    EXPECT_EQ(Page(), (std::array<std::int16_t, 2>{4, 0}));
    map_->SetBackdropPage(2, 2);
    EXPECT_EQ(v.tileCache[2][2], cached) << "loaded once for the whole visit";
    const int copies = Copies();
    map_->SetBackdropPage(2, 2);
    EXPECT_EQ(Copies(), copies) << "the current page reloads nothing";
}

TEST_F(StrategyMapViewTest, SquadsOnOneNodeStandInARowAndTheAttackerStaysPut) {
    PlaceNode(7, 600, 700);
    PlaceNode(8, 900, 700);
    for (std::int16_t i : {0, 1, 2, 4}) PutGameSquad(i, 7);
    PutGameSquad(7, 7, 0);  // not shown: takes no place
    PutGameSquad(10, 7);
    PutGameSquad(11, 8);
    NewMap();
    map_->LayoutSquadMarkers();
    const std::int32_t expectedX[] = {600, 616, 632, -1, 648};
    for (std::int16_t i : {0, 1, 2, 4}) {
        EXPECT_EQ(map_->Squad(i).x, expectedX[i]) << i;
        EXPECT_EQ(map_->Squad(i).y, 700);
    }
    EXPECT_EQ(map_->Squad(10).x, 664);
    EXPECT_EQ(map_->Squad(11).x, 900);
    // Against page (2, 2): 1.25 × (x − 512), −(y − 480).
    EXPECT_EQ(Position(map_->Squad(1).markerNode), (std::array<float, 3>{130, -220, 0}));

    // The map started again on the set-up of a forced battle in which squad 11 attacked squad
    // 0: the attacker stands on the defender's node, not its own, and keeps that place.
    gameState.SetBattleRequest(11, 0, 1);
    gameState.SetForcedBattle(1);
    NewMap();
    map_->RefreshSquadMarkers();
    EXPECT_EQ(map_->Squad(11).node, 8);
    EXPECT_EQ(map_->Squad(11).x, 600);
    EXPECT_EQ(map_->Squad(10).x, 664);
}

TEST_F(StrategyMapViewTest, APageHidesMarkersOutsideItsWindowAndHiddenSquads) {
    PlaceNode(1, 512 - 256, 480);  // the window's left edge: inside
    PlaceNode(2, 512 + 768, 480);  // its right edge: outside
    PlaceNode(3, 600, 600);
    PutGameSquad(0, 1);
    PutGameSquad(1, 2);
    PutGameSquad(6, 3, 0);
    NewMap();
    for (std::int16_t i : {0, 1, 6}) modelLayer.Show(map_->Squad(i).markerNode);
    map_->SetBackdropPage(0, 0);
    map_->SetBackdropPage(2, 2);
    EXPECT_EQ(Node(map_->Squad(0).markerNode).visible, 1);
    EXPECT_EQ(Position(map_->Squad(0).markerNode), (std::array<float, 3>{-320, 0, 0}));
    EXPECT_EQ(Node(map_->Squad(1).markerNode).visible, 0);
    EXPECT_EQ(Node(map_->Squad(6).markerNode).visible, 0) << "not deployed";
    // The same page again leaves the markers where they are.
    modelLayer.SetPosition(map_->Squad(0).markerNode, 1, 2, 3);
    map_->SetBackdropPage(2, 2);
    EXPECT_EQ(Position(map_->Squad(0).markerNode), (std::array<float, 3>{1, 2, 3}));
}

TEST_F(StrategyMapViewTest, TheTintColoursTilesCloudsAndMarkersButKeepsActedMarkersGrey) {
    PutGameSquad(0, 0);
    PutGameSquad(1, 0);
    NewMap();
    map_->MarkSquadActed(1);
    EXPECT_EQ(gameState.SquadActed(1), 1);
    const MapView& v = map_->View();
    const std::int16_t fresh = map_->Squad(0).markerNode, acted = map_->Squad(1).markerNode;
    struct Case {
        std::uint8_t level;
        int tileColorOp, tileBlend, actedLevel;
    };
    // Dimmed as far as 128, the acted grey joins the tint; above it, it stays grey.
    for (const Case& c : {Case{200, 3, 2, 128}, Case{128, 3, 2, 128}, Case{255, 1, 1, 128},
                          Case{90, 3, 2, 90}, Case{255, 1, 1, 90}}) {
        SCOPED_TRACE(int{c.level});
        modelLayer.SetBlendMode(v.tileNodes[5], host::gpu::BlendAlpha);
        map_->TintMap(c.level, c.level, c.level);
        EXPECT_EQ(Node(v.tileNodes[5]).red, c.level);
        EXPECT_EQ(Node(v.tileNodes[5]).colorOp, c.tileColorOp);
        EXPECT_EQ(Node(v.tileNodes[5]).blendMode, c.tileBlend) << "opaque when white";
        EXPECT_EQ(Node(v.cloudNodes[1]).green, c.level);
        EXPECT_EQ(Node(fresh).blue, c.level);
        EXPECT_EQ(Node(acted).red, c.actedLevel);
    }
    // White leaves the acted marker as it was; the end of a brightening greys it again.
    ASSERT_TRUE(map_->StartBrightness(1, 2, 1));
    taskScheduler.RunFrame();
    EXPECT_EQ(Node(fresh).red, 191);  // 1 × 127 / 2 + 128
    EXPECT_EQ(Node(acted).red, 90) << "left as it was above 128";
    taskScheduler.RunFrame();
    EXPECT_EQ(Node(fresh).red, 255);
    EXPECT_EQ(Node(acted).red, 128);
    map_->UnmarkSquadActed(1);
    EXPECT_EQ(Node(acted).red, 255);
    EXPECT_EQ(gameState.SquadActed(1), 0);
}

TEST_F(StrategyMapViewTest, CloudsDriftBySlidingTheirTextureWithThePage) {
    map_->SetBackdropPage(1, 2);
    map_->DriftClouds();
    for (int i = 0; i < 2; ++i) {
        const std::int16_t mesh = modelLayer.GetVertexBuffer(map_->View().cloudNodes[i]);
        const auto* v = static_cast<const char*>(meshManager.Lock(mesh));
        ASSERT_NE(v, nullptr);
        float uv[4][2];
        for (int k = 0; k < 4; ++k) std::memcpy(uv[k], v + 24 * k + 16, 8);
        meshManager.Unlock(mesh);
        const float u0 = 0.25f + 0.0005f * (i + 1), vRow = 0.7580645f * 2 + 0.5f * i;
        SCOPED_TRACE(i);
        EXPECT_NEAR(uv[0][0], u0, 1e-5);
        EXPECT_NEAR(uv[0][1], vRow + 0.999f, 1e-5);
        EXPECT_NEAR(uv[1][1], vRow + 0.001f, 1e-5);
        EXPECT_NEAR(uv[3][0], u0 + 0.999f, 1e-5);
    }
    // The map drifts them every frame, also during its lead-in.
    const float before = map_->View().cloudDrift[0];
    taskScheduler.RunFrame();
    EXPECT_NEAR(map_->View().cloudDrift[0], before + 0.0005f, 1e-6);
    EXPECT_EQ(map_->LeadIn(), 1);
    // The drift wraps below 1.
    for (int f = 0; f < 1000; ++f) map_->DriftClouds();
    EXPECT_LT(map_->View().cloudDrift[1], 0.01f);
    EXPECT_GE(map_->View().cloudDrift[1], 0);
}

TEST_F(StrategyMapViewTest, NodeGeometryLinksHitBoxesAndSquadsOnANode) {
    PlaceNode(1, 100, 100, 1, {2, 3});
    PlaceNode(2, 200, 100, 3);  // 95 x 31: left 153, top 85
    PlaceNode(3, 100, 200, 2);
    PlaceNode(4, 0, 0, 1);
    std::int16_t links[5];
    EXPECT_EQ(map_->NodeLinks(1, links), 2);
    EXPECT_EQ(links[1], 3);
    EXPECT_EQ(map_->NodeLinks(4, links), 0);
    EXPECT_EQ(map_->NodeType(2), 3);
    struct Hit {
        std::int32_t x, y;
        std::int16_t node;
    };
    for (const Hit& h : {Hit{153, 85, 2}, Hit{247, 115, 2}, Hit{248, 100, 0}, Hit{152, 100, 0},
                         Hit{200, 116, 0}, Hit{90, 190, 3}, Hit{110, 210, 0}})
        EXPECT_EQ(map_->LinkedNodeAtPoint(1, h.x, h.y), h.node) << h.x << ", " << h.y;
    EXPECT_EQ(map_->LinkedNodeAtPoint(4, 0, 0), 0) << "no links";
    EXPECT_EQ(map_->LinkedNodeAtPoint(-5, 0, 0), 0) << "no such node";

    PutGameSquad(20, 3, 0);
    PutGameSquad(30, 3);
    PutGameSquad(2, 3);
    NewMap();
    EXPECT_EQ(map_->EnemySquadAtNode(3), 30) << "a shown one first";
    gameState.SetSquadDeployed(30, 0);  // hidden at the next map start
    NewMap();
    EXPECT_EQ(map_->EnemySquadAtNode(3), 20);
    EXPECT_EQ(map_->PlayerSquadAtNode(3), 2);
    EXPECT_EQ(map_->PlayerSquadAtNode(1), -1);
    map_->MoveSquadToNode(2, 1);
    EXPECT_EQ(gameState.SquadNode(2), 1);
    EXPECT_EQ(map_->Squad(2).x, 100);
    EXPECT_EQ(map_->PlayerSquadAtNode(1), 2);
}

TEST_F(StrategyMapViewTest, WithTheBackdropOffTheViewStaysDetached) {
    gameState.SetMapBackdropOff(1);
    gameState.SetMapViewMode(1);
    NewMap();
    EXPECT_EQ(Node(map_->View().root).parent, nullptr);
    EXPECT_EQ(Node(map_->View().root).rotX, 0) << "flat";
    gameState.SetMapBackdropOff(0);
}

// The node record as the file holds it, word by word: type 1, position 4..5, links 6..10, their
// roads 11..15, the six attributes 16..21.
TEST(MapNodeView, NamesTheRecordsWordsAndReadsOutsideAsEmpty) {
    MapNode record;
    for (int w = 0; w < MapNodeWords; ++w) record.words[w] = static_cast<std::int16_t>(100 + w);
    const MapNodeView view(&record);
    EXPECT_TRUE(view.Exists());
    EXPECT_EQ(view.Type(), 101);
    EXPECT_EQ(view.X(), 104);
    EXPECT_EQ(view.Y(), 105);
    for (int i = 0; i < MapNodeView::LinkCount; ++i) {
        EXPECT_EQ(view.Link(i), 106 + i);
        EXPECT_EQ(view.Road(i), 111 + i);
    }
    for (int i = 0; i < MapNodeView::AttributeCount; ++i) EXPECT_EQ(view.Attribute(i), 116 + i);
    for (int outside : {-1, MapNodeView::LinkCount})
        EXPECT_EQ(view.Link(outside) + view.Road(outside), 0) << outside;
    EXPECT_EQ(view.Attribute(MapNodeView::AttributeCount), 0);

    const MapNodeView none = MapNodeView::At(MapNodeCount);
    EXPECT_FALSE(none.Exists());
    EXPECT_EQ(none.Type() + none.X() + none.Link(0) + none.Attribute(0), 0);
}

}  // namespace
