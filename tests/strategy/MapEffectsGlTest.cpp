// The map's effects drawn by the real GL device in a headless window, from the demo set's map
// and effect pictures: a rising glow and a ground ring on a town, then a light pillar beside
// it. The frames are written to PNGs to look at.
#include "MapGl.h"

namespace {

class MapEffectsGl : public MapGlTest {
  protected:
    static void SetUpTestSuite() {
        std::map<int, std::vector<std::uint8_t>> pictures;
        for (auto& [number, png] : devkit::DemoMapEffectPictures())
            pictures[number] = std::move(png);
        SetUpData(std::move(pictures));
    }
    void SetUp() override {
        MapGlTest::SetUp();
        for (int f = 0; f < StrategyMap::LeadInFrames + 1; ++f) taskScheduler.RunFrame();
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
};

TEST_F(MapEffectsGl, EffectsLightTheMapAtTheirNodes) {
    for (std::int16_t cloud : map_->View().cloudNodes) modelLayer.Hide(cloud);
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
