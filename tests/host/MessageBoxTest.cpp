// The game's message boxes on an X11 desktop: SDL's own box, shown on a virtual display to a
// child process of the test, answered from the keyboard.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "host/os/MessageBox.h"
#include "support/Process.h"
#include "support/VirtualDisplay.h"

namespace {

// Shows one box in a child process on `display`; its exit code is the answer, -1 when it had
// to be killed.
int AnswerOfBoxInChild(VirtualDisplay& display, const char* key) {
    pid_t child = fork();
    if (child == 0) {
        setenv("DISPLAY", display.Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        host::RecordMessageBoxes(false);
        const host::BoxAnswer answer =
            host::ShowMessageBox("初期化エラー", "システムの初期化に失敗しました",
                                 host::BoxButtons::OkCancel, host::BoxIcon::Error);
        _exit(static_cast<int>(answer));
    }
    const unsigned long box = display.WaitForWindow("初期化エラー", 15000);
    if (box) {
        display.Focus(box);
        if (std::string(key) == "Return") display.Screenshot(TestPicturePath("box.png"));
        display.Press(key);
    }
    int status = 0;
    for (int waited = 0; waited < 10000; waited += 20) {
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}

}  // namespace

TEST(MessageBox, GameBoxAppearsOnAnX11DesktopAndTakesTheAnswer) {
    VirtualDisplay display;
    if (!display.Ok()) GTEST_SKIP() << "no virtual display: " << display.WhyNot();
    EXPECT_EQ(AnswerOfBoxInChild(display, "Return"), static_cast<int>(host::BoxAnswer::Ok));
    EXPECT_EQ(AnswerOfBoxInChild(display, "Escape"), static_cast<int>(host::BoxAnswer::Cancel));
}
