/*
 * Polls a simulated keyboard on a hand-moved clock and checks what the input manager reports. The
 * fixture fixes the clock, releases the test keys and attaches a window. A test then holds or
 * releases keys on the host side, calls Step to poll them, and asks in a mode: 3 for held, 2 for
 * just pressed, 1 for just released, 0 for pressed with auto-repeat. Wheel messages go straight
 * into the manager and need no Step.
 */
#include <gtest/gtest.h>

#include "engine/KeyCode.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/InputManager.h"
#include "host/os/Clock.h"
#include "host/window/Keyboard.h"

namespace {

// Codes the game itself never reads, kept here to show which codes share a key.
constexpr std::uint8_t RightCtrl = 157, RightShift = 54, Unmapped = 26;

class InputManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::UseManualClock(5000);
        // Held keys and the clock mode belong to the host, not the fixture, so a key left down by
        // one test would leak into the next.
        host::ReleaseAllTestKeys();
        input.Init();
        input.SetWindow(&window);
        input.SetKeyboardSource(1);
    }
    void TearDown() override {
        host::ReleaseAllTestKeys();
        host::UseRealClock();
    }
    // One 16 ms step.
    void Step() {
        host::AdvanceManualClock(16);
        input.Update();
    }
    GameWindow window;
    InputManager input;
};

}  // namespace

TEST_F(InputManagerTest, HeldKeyRepeatsAfterASecondThenEvery33Ms) {
    host::HoldTestKey(host::VkEnter, true);
    std::vector<int> repeatFrames;
    for (int frame = 0; frame < 125; ++frame) {  // 2 seconds
        Step();
        EXPECT_TRUE(input.TestKey(KeyEnter, 3)) << frame;
        EXPECT_EQ(input.TestKey(KeyEnter, 2) != 0, frame == 0) << frame;
        if (input.TestKey(KeyEnter, 0)) repeatFrames.push_back(frame);
    }
    ASSERT_GE(repeatFrames.size(), 3u);
    EXPECT_EQ(repeatFrames[0], 0);
    // First repeat once 1000 ms have passed since the first frame's clock.
    EXPECT_EQ(repeatFrames[1], 63);
    // Two steps give 32 ms, just short of 33, and three give 48, so the gap is two or three
    // frames.
    for (size_t i = 2; i < repeatFrames.size(); ++i) {
        int gap = repeatFrames[i] - repeatFrames[i - 1];
        EXPECT_TRUE(gap == 2 || gap == 3) << gap;
    }
}

TEST_F(InputManagerTest, ReleaseAnswersInExactlyOneFrameAndAQuickTapIsNotSeen) {
    host::HoldTestKey(host::VkEscape, true);
    Step();
    host::HoldTestKey(host::VkEscape, false);
    Step();
    EXPECT_TRUE(input.TestKey(KeyEscape, 1));
    Step();
    EXPECT_FALSE(input.TestKey(KeyEscape, 1));

    host::HoldTestKey(host::VkEscape, true);  // down and up between two polls
    host::HoldTestKey(host::VkEscape, false);
    Step();
    for (int mode = 0; mode < 4; ++mode) EXPECT_FALSE(input.TestKey(KeyEscape, mode)) << mode;
}

TEST_F(InputManagerTest, CodesThatShareAKeyAnswerAlike) {
    struct Case {
        int heldVk;
        std::uint8_t a, b;
    } cases[] = {{0xA3, KeyCtrl, RightCtrl},
                 {0xA2, RightCtrl, KeyCtrl},
                 {0xA1, KeyLeftShift, RightShift},
                 {0x30, Unmapped, 128}};
    for (const auto& c : cases) {
        host::ReleaseAllTestKeys();
        input.ClearAll();
        host::HoldTestKey(c.heldVk, true);
        Step();
        EXPECT_TRUE(input.TestKey(c.a, 3)) << c.heldVk;
        EXPECT_TRUE(input.TestKey(c.b, 3)) << c.heldVk;
    }
    // Codes past the table's end read no key at all.
    EXPECT_FALSE(input.TestKey(250, 3));
}

TEST_F(InputManagerTest, MouseButtonsLiveInTheKeyArrays) {
    host::HoldTestKey(host::VkRightButton, true);
    Step();
    EXPECT_TRUE(input.TestMouseButton(MouseRight, 2));
    EXPECT_FALSE(input.TestMouseButton(MouseLeft, 3));
    host::HoldTestKey(host::VkRightButton, false);
    Step();
    EXPECT_TRUE(input.TestMouseButton(MouseRight, 1));
}

TEST_F(InputManagerTest, ClearingMidHoldMakesTheKeyNewlyPressed) {
    host::HoldTestKey(host::VkEnter, true);
    Step();
    Step();
    EXPECT_FALSE(input.TestKey(KeyEnter, 2));
    // The key stays down at the host; only the manager's memory of it goes, so the next poll sees
    // a fresh press.
    input.ClearAll();  // deactivation
    Step();
    EXPECT_TRUE(input.TestKey(KeyEnter, 2));
}

TEST_F(InputManagerTest, NoWindowAnswersNothing) {
    host::HoldTestKey(host::VkEnter, true);
    input.SetWindow(nullptr);
    Step();
    EXPECT_FALSE(input.TestKey(KeyEnter, 3));
}

TEST_F(InputManagerTest, WheelKeepsOnlyTheLastMessageAndIsTakenOnce) {
    input.OnMouseWheel(240u << 16, 0);
    EXPECT_EQ(input.TakeWheel(), -2);
    EXPECT_EQ(input.TakeWheel(), 0);
    input.OnMouseWheel(120u << 16, 0);
    // The signed delta sits in the high 16 bits, so -360 is cut to 0xfe98 before the shift. A
    // notch is 120 and the sign is turned, giving 3; adding both messages would have given 2.
    input.OnMouseWheel(static_cast<std::uint32_t>(static_cast<std::uint16_t>(-360)) << 16, 0);
    EXPECT_EQ(input.TakeWheel(), 3);
}
