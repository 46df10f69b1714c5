// The phase banner and the info popup drawn by the real GL device in a headless window, on the
// demo set's drawn pictures.
#include <cstdint>
#include <vector>

#include "screens/MapSceneFixture.h"

namespace {

class MapBannersGl : public MapSceneFixture {
  protected:
    static void SetUpTestSuite() { SetUpData(true); }
    bool UsesGl() const override { return true; }
    static std::uint32_t Rgb(const std::vector<std::uint32_t>& frame, int x, int y) {
        return frame[static_cast<size_t>(y) * 640 + x] & 0xFFFFFFu;
    }
    static int Brightness(std::uint32_t c) {
        return static_cast<int>(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF));
    }
    // The brightest pixel of a box of the frame.
    static int BrightestIn(const std::vector<std::uint32_t>& frame, int x1, int y1, int x2,
                           int y2) {
        int best = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) best = std::max(best, Brightness(Rgb(frame, x, y)));
        return best;
    }
};

TEST_F(MapBannersGl, ThePhaseBannerStandsOverTheDimmedMap) {
    game().SetPointer(320, 240);
    map->ClearEventQueue();
    map->PushEvent(MAP_MODE_CAMERA, 2);
    const std::vector<std::uint32_t> before = Render("map-before-banner");
    map->RequestMode(MAP_MODE_PHASE_BANNER, 6);
    game().Steps(60);
    const std::vector<std::uint32_t> frame = Render("phase-banner");
    // The banner's gold rules and its lettering across the middle of the screen (it stands at
    // (192, 100), 256 x 256; its band is y 96..160 of the picture).
    EXPECT_GT(BrightestIn(frame, 200, 196, 440, 260), 600);
    // Elsewhere the map is dimmed to half.
    EXPECT_LT(Brightness(Rgb(frame, 40, 300)), Brightness(Rgb(before, 40, 300)));
    // The banner's black does not darken the map behind it (additive).
    EXPECT_GE(Brightness(Rgb(frame, 200, 120)) + 8, Brightness(Rgb(frame, 120, 120)) / 2);
}

TEST_F(MapBannersGl, TheInfoPopupShowsItsPictureCaptionsAndValue) {
    game().SetPointer(320, 240);
    map->ClearEventQueue();
    map->PushEvent(MAP_MODE_CAMERA, 2);
    const std::int16_t p[5] = {2, 4, 2, 1, 3};
    map->RequestModeFromEvent(MAP_MODE_INFO_POPUP, p);
    game().Steps(40);
    const std::vector<std::uint32_t> frame = Render("info-popup");
    // The panel stands with its pivot (207, 85) on (320, 230): its frame corner at (113, 145).
    float x = 0, y = 0, w = 0, h = 0;
    panelManager.GetImageScreenPosition(menu->Info().Ids().panel, menu->Info().Ids().picture, x, y);
    panelManager.GetImageSize(menu->Info().Ids().panel, menu->Info().Ids().picture, w, h);
    EXPECT_NEAR(x, 113 + 24, 2);
    EXPECT_NEAR(y, 145 + 19, 2);
    // The facility's picture (its plate's light rim) in the picture's place.
    EXPECT_GT(BrightestIn(frame, static_cast<int>(x) + 4, static_cast<int>(y) + 4,
                          static_cast<int>(x + w) - 4, static_cast<int>(y + h) - 4),
              300);
    // The title band above the popup.
    EXPECT_GT(BrightestIn(frame, 200, 56, 440, 84), 300);
    // The level in white right of the main plate.
    panelManager.GetImageScreenPosition(menu->Info().Ids().panel, menu->Info().Ids().mainPlate, x,
                                        y);
    EXPECT_GT(BrightestIn(frame, 113 + 300, 145 + 45, 113 + 330, 145 + 75), 600);
}

}  // namespace

namespace {

TEST_F(MapBannersGl, TheCaptureBannerHasTurnedToFaceTheViewer) {
    game().SetPointer(320, 240);
    map->ClearEventQueue();
    map->PushEvent(MAP_MODE_CAMERA, 2);
    map->RequestMode(MAP_MODE_PHASE_BANNER, 3);
    game().Steps(70);
    const std::vector<std::uint32_t> frame = Render("capture-banner");
    // Grown to full size and turned round, its band and lettering cross the screen's middle.
    EXPECT_GT(BrightestIn(frame, 160, 200, 480, 280), 600);
}

}  // namespace
