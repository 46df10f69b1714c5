#include <gtest/gtest.h>

#include "host/os/InstanceLock.h"
#include "support/Process.h"

namespace {

std::string Program() { return BuildFolder() + "/Zerithl"; }

ProcessOptions Headless(const std::string& lockFolder) {
    ProcessOptions o;
    o.env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + lockFolder};
    return o;
}

}  // namespace

TEST(Zerithl, RunsHeadlessUntilAskedToCloseFromOutside) {
    std::string lock = MakeTempFolder();
    ProcessOptions o = Headless(lock);
    o.termAfterMs = 1500;
    ProcessResult r = RunProcess(Program(), o);
    RemoveFolder(lock);
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("初期化エラー"), std::string::npos) << r.output;
}

TEST(Zerithl, SecondStartIsRefused) {
    std::string lock = MakeTempFolder();
    host::InstanceLock first;
    setenv("XDG_RUNTIME_DIR", lock.c_str(), 1);
    ASSERT_TRUE(first.Acquire("ゼリス戦記"));
    ProcessOptions o = Headless(lock);
    ProcessResult r = RunProcess(Program(), o);
    first.Release();
    RemoveFolder(lock);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("[初期化エラー] システムの初期化に失敗しました"), std::string::npos)
        << r.output;
}
