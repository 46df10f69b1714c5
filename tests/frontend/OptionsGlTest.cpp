// The options screen drawn by the real GL device in a headless window from the demo data set
// that the build made, written to a PNG to look at.
#include "FrontendGl.h"
#include "engine/platform/DisplayMode.h"
#include "frontend/OptionsScreen.h"
#include "ui/UiElement.h"

namespace {

std::uint32_t Pixel(const std::vector<std::uint32_t>& frame, int x, int y) {
    return frame[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF;
}

TEST_F(FrontendGlTest, ThePanelSlidesInWithItsLampsKnobsAndAButtonGlow) {
    const DisplayMode savedMode = displayMode;
    displayMode.colorDepth = 32;
    gameState.SetBgmVolume(255);
    gameState.SetTextSpeed(15);

    StartOptionsScene();
    auto* screen = taskScheduler.Data<OptionsScreen>(0);
    for (int i = 0; i < 40; ++i) taskScheduler.RunFrame();
    ASSERT_EQ(screen->State(), OptionsScreen::StateLive);
    modelLayer.Show(screen->ButtonHighlight(OptionsScreen::ButtonOk).id);
    const std::vector<std::uint32_t> frame = Render("options.png");

    // The 32-bit lamp lit and the 16-bit one dark; the music knob at the right end, the text
    // speed knob at the left; the OK button brighter than the cancel button.
    const std::uint32_t lit = Pixel(frame, 218 + 4, 320 + 3), dark = Pixel(frame, 270 + 4, 320 + 3);
    EXPECT_GT((lit >> 16) & 0xFF, 0xB0) << "a warm lit lamp";
    EXPECT_LT((dark >> 16) & 0xFF, 0x80);
    EXPECT_GT(Pixel(frame, 247 + 275 + 4, 190 + 11) & 0xFF, 0xB0) << "the music knob";
    EXPECT_GT(Pixel(frame, 247 + 4, 110 + 11) & 0xFF, 0xB0) << "the text speed knob";
    EXPECT_GT(Pixel(frame, 370 + 5, 383 + 15) & 0xFF, Pixel(frame, 449 + 10, 383 + 15) & 0xFF);

    displayMode = savedMode;
}

}  // namespace
