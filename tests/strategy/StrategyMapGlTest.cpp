// The strategy map's view drawn by the real GL device in a headless window, from the demo set's
// map pictures and node table: the backdrop around a town with three squads on it and an enemy
// next door, a node icon lit, then the whole view dimmed. Each frame is written to a PNG to look
// at.
#include "MapGl.h"
#include "MapTask.h"
#include "host/gpu/GpuTypes.h"

namespace {

class StrategyMapGl : public MapGlTest {
  protected:
    // Three squads in the town and an enemy next door, as a saved game brings them; the map's
    // start makes their markers.
    void BeforeMapStart() override {
        for (std::int16_t i = 0; i < 3; ++i) PutGameSquad(i, Town);
        PutGameSquad(6, Neighbour);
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
};

TEST_F(StrategyMapGl, TheMapAroundATownWithItsSquadsThenDimmed) {
    map_->MarkSquadActed(2);
    map_->LayoutSquadMarkers();
    // The town's own icon lit, as the turn control lights a hovered place.
    const std::int16_t hover = map_->View().hoverHighlight;
    modelLayer.SetMesh(hover, map_->View().iconMeshes[map_->NodeType(Town)]);
    std::int32_t town[2];
    map_->NodePosition(Town, town);
    std::int16_t page[2];
    map_->BackdropPage(page);
    modelLayer.SetPosition(hover, 1.25f * static_cast<float>(town[0] - 256 * page[0]),
                           -static_cast<float>(town[1] - 240 * page[1]), 0);
    modelLayer.Show(hover);
    for (int f = 0; f < 3; ++f) taskScheduler.RunFrame();
    // The clouds pass over the markers; without them the markers show their own colours.
    for (std::int16_t cloud : map_->View().cloudNodes) modelLayer.Hide(cloud);
    Render("strategy-map-clear");
    EXPECT_GT(Count(0x5E8C3E, 8), 640 * 480 / 10) << "grass of the backdrop";
    EXPECT_GT(Count(0x3060E0), 30) << "the first squad's marker";
    EXPECT_GT(Count(0x186050, 12), 10) << "the acted third squad's at half its colour";
    EXPECT_GT(Count(0xD03030), 30) << "the enemy's marker";
    for (std::int16_t cloud : map_->View().cloudNodes) modelLayer.Show(cloud);
    Render("strategy-map");
    const double bright = Brightness();

    map_->TintMap(128, 128, 128);
    Render("strategy-map-dimmed");
    EXPECT_LT(Brightness(), bright * 0.65);
    EXPECT_GT(Brightness(), bright * 0.35);
}

}  // namespace
