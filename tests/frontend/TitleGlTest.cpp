// The title menu drawn by the real GL device in a headless window from the demo data set that
// the build made, written to a PNG to look at.
#include "FrontendGl.h"
#include "frontend/TitleMenu.h"

namespace {

TEST_F(FrontendGlTest, TheTitleShowsItsBackdropAndMenu) {
    StartTitleScene();
    auto* menu = taskScheduler.Data<TitleMenu>(0);
    for (int i = 0; i < 40; ++i) taskScheduler.RunFrame();
    // The game object's fade-in is not stepped here.
    modelLayer.Show(menu->MainHighlightSprite(0));
    const std::vector<std::uint32_t> frame = Render("title.png");

    // The backdrop's gradient, and bright caption pixels where the entries stand.
    const std::uint32_t sky = frame[10 * 640 + 320] & 0xFFFFFF;
    EXPECT_GT(sky & 0xFF, (sky >> 16) & 0xFF) << "a blue sky at the top";
    int bright = 0;
    for (int y = 269; y < 452; ++y)
        for (int x = 59; x < 165; ++x)
            if ((frame[static_cast<size_t>(y) * 640 + x] & 0xFF) > 0xC0) ++bright;
    EXPECT_GT(bright, 200) << "the entries' captions";
}

}  // namespace
