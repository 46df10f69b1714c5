/*
 * Drives the global application object and a local GameWindow, then checks return values and the
 * shared globals displayMode and gameWindow. Those globals outlive a test, so the tests set the
 * values they depend on before acting. The pump tests need no real window input: they queue events
 * by hand, and each PumpMessages call then works through that queue.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/Application.h"
#include "engine/platform/GameWindow.h"
#include "host/os/MessageBox.h"
#include "host/os/SingleInstance.h"
#include "support/Process.h"

namespace {

// Each test gets its own lock folder so that other test processes do not count as a first
// instance.
class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = MakeTempFolder();
        setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
        host::RecordMessageBoxes(true);
        // Taking the boxes empties the record, so a box from an earlier test is not counted here.
        host::TakeRecordedBoxes();
    }
    void TearDown() override { RemoveFolder(folder_); }
    std::string folder_;
};

}  // namespace

TEST_F(ApplicationTest, SetColorDepthClampsButKeepsTheRequest) {
    // The limits are 16 and 32: 8 rises to 16 and 48 falls to 32, while 24 passes unchanged.
    struct Case {
        int asked, depth;
    } cases[] = {{8, 16}, {16, 16}, {24, 24}, {32, 32}, {48, 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(application.SetColorDepth(c.asked), c.depth) << c.asked;
        EXPECT_EQ(displayMode.colorDepth, c.depth) << c.asked;
        EXPECT_EQ(displayMode.requestedColorDepth, c.asked) << c.asked;
    }
}

TEST_F(ApplicationTest, CursorFlagsHideWins) {
    application.SetCursorFlags(Application::CursorShown);
    EXPECT_EQ(displayMode.showSystemCursor, 1);
    application.SetCursorFlags(Application::CursorShown | Application::CursorHidden);
    EXPECT_EQ(displayMode.showSystemCursor, 0);
    application.SetCursorFlags(0);
    EXPECT_EQ(displayMode.showSystemCursor, 0);
}

TEST_F(ApplicationTest, SecondInstanceIsRefusedWithoutABox) {
    host::SingleInstance first;
    // Holds the name that Initialize also asks for, so Initialize finds a running instance and
    // returns null.
    ASSERT_EQ(first.Acquire("ゼリス戦記"), host::SingleInstance::Start::First);
    EXPECT_EQ(application.Initialize(), nullptr);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(ApplicationTest, ReleaseSubsystemsTwiceUninitialisesOnce) {
    application.subsystemFlags = 0;  // window only: the platform objects are tested on their own
    ASSERT_NE(application.Initialize(), nullptr);
    // The stand-in is shut down once per process, whichever test released first.
    EXPECT_LE(ComUninitializeCount(), 1);
    ReleaseSubsystems();
    ReleaseSubsystems();
    EXPECT_EQ(ComUninitializeCount(), 1);
    application.Shutdown();
    EXPECT_EQ(ComUninitializeCount(), 1);
    EXPECT_EQ(gameWindow.Handle(), nullptr);
}

TEST_F(ApplicationTest, ToggleFullScreenIsRefusedWithoutADevice) {
    // Starts windowed, so a toggle that changed the flag before looking for a device would show up
    // as 0.
    displayMode.windowed = 1;
    EXPECT_EQ(application.ToggleFullScreen(gameWindow.Handle()), -1);
    EXPECT_EQ(displayMode.windowed, 1);
}

TEST(GameWindowPump, DrainsAtMostTwelveEventsPerCall) {
    GameWindow window;
    host::WindowEvent key;
    key.type = host::WindowEventType::KeyDown;
    // Keys 100 to 119 are queued. The first call handles 100 to 111 and leaves 8; the second
    // handles 112 to 119.
    for (int i = 0; i < 20; ++i) {
        key.key = 100 + i;
        window.QueueTestEvent(key);
    }
    EXPECT_EQ(window.PumpMessages(), 1);
    EXPECT_EQ(window.QueuedTestEvents(), 8);
    EXPECT_EQ(window.LastKey(), 111);
    EXPECT_EQ(window.PumpMessages(), 1);
    EXPECT_EQ(window.QueuedTestEvents(), 0);
    EXPECT_EQ(window.LastKey(), 119);
}

TEST(GameWindowPump, CloseBoxAsksAndOutsideCloseEnds) {
    GameWindow window;
    static int asked = 0;
    window.onCloseBox = [] { ++asked; };
    host::WindowEvent e;
    e.type = host::WindowEventType::CloseBox;
    window.QueueTestEvent(e);
    // The close box only runs the callback, so the pump still reports 1.
    EXPECT_EQ(window.PumpMessages(), 1);
    EXPECT_EQ(asked, 1);

    e.type = host::WindowEventType::OutsideClose;
    window.QueueTestEvent(e);
    // This key waits behind the close event and is still queued after both later calls.
    e.type = host::WindowEventType::KeyDown;
    window.QueueTestEvent(e);
    EXPECT_EQ(window.PumpMessages(), 0);
    EXPECT_EQ(window.IsClosed(), 1);
    // Once closed, the pump reports the end at once and handles nothing more.
    EXPECT_EQ(window.PumpMessages(), 0);
    EXPECT_EQ(window.QueuedTestEvents(), 1);
}
