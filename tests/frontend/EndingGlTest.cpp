// The ending drawn by the real GL device in a headless window from the demo data set that the
// build made, a frame of each state written to a PNG to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FrontendGl.h"
#include "frontend/EndingSequence.h"
#include "host/os/Clock.h"
#include "support/Process.h"

namespace {

TEST_F(FrontendGlTest, TheEndingShowsEachStatesPictures) {
    host::UseManualClock(1000);
    gameState.ClearFlags();
    gameState.SetFlag(6);  // the third heroine
    StartEndingScene();
    auto* ending = taskScheduler.Data<EndingSequence>(0);
    ASSERT_NE(ending, nullptr);
    struct Shot {
        const char* name;
        std::int32_t ms;
        bool text;  // light words on the dark, else a picture over much of the screen
    };
    const Shot shots[] = {
        {"chronology", 30000, true},
        {"telop", 73500, true},
        {"epilogue", 85500 + 5000, false},
        {"cast", 159500 + 12000, true},
        {"named-epilogue", 216500 + 22000, false},
        {"staff", 243500 + 20000, true},
        {"monologue", 309000 + 3000, false},
        {"photo", 316000 + 8000, false},
    };
    for (const Shot& s : shots) {
        // Frames a second apart up to the shot, so that every state is entered.
        while (ending->Elapsed() + 1000 < s.ms) {
            host::AdvanceManualClock(1000);
            taskScheduler.RunFrame();
        }
        host::AdvanceManualClock(static_cast<std::uint32_t>(s.ms - ending->Elapsed()));
        taskScheduler.RunFrame();
        const std::string png = TestPicturePath(std::string("ending-") + s.name + ".png");
        const std::vector<std::uint32_t> frame = Render(png.c_str());
        int lit = 0;
        for (std::uint32_t px : frame) {
            const std::uint32_t r = px >> 16 & 0xFF, g = px >> 8 & 0xFF, b = px & 0xFF;
            lit += s.text ? (r > 0xC0 && g > 0xC0 && b > 0xC0) : (r + g + b > 0x60);
        }
        EXPECT_GT(lit, s.text ? 300 : 640 * 480 / 3) << s.name;
    }
    gameState.StopBgm();
    gameState.ClearFlags();
    host::UseRealClock();
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

}  // namespace
