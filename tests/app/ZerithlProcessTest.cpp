#include <gtest/gtest.h>

#include <filesystem>

#include "host/os/File.h"
#include "host/os/InstanceLock.h"
#include "support/Process.h"
#include "support/ProcessState.h"

namespace {

std::string Program() { return BuildFolder() + "/Zerithl"; }

ProcessOptions Headless(const std::string& lockFolder) {
    ProcessOptions o;
    o.env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + lockFolder};
    return o;
}

}  // namespace

class Zerithl : public CleanProcessTest {};

TEST_F(Zerithl, RunsHeadlessUntilAskedToCloseFromOutside) {
    std::string lock = MakeTempFolder();
    ProcessOptions o = Headless(lock);
    o.termAfterMs = 1500;
    ProcessResult r = RunProcess(Program(), o);
    RemoveFolder(lock);
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("システムの初期化に失敗しました"), std::string::npos) << r.output;
}

TEST_F(Zerithl, SecondStartIsRefused) {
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

TEST_F(Zerithl, StartedWithoutItsDataShowsTheStartUpFailures) {
    std::string folder = MakeTempFolder();
    std::string program = folder + "/Zerithl";
    std::filesystem::copy_file(Program(), program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ProcessOptions o = Headless(folder);
    ProcessResult r = RunProcess(program, o);
    bool configWritten = host::FileExists((folder + "/ZerithCfg.dat").c_str());
    RemoveFolder(folder);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    const char* expected[] = {
        "[読み込みエラー] DATA\\data01.gdの読み込みに失敗！！",
        "[エラー] DATA\\data01.gdの読み込みに失敗しました",
        "[初期化エラー] ファイルの初期化に失敗しました",
        "[初期化エラー] システムの初期化に失敗しました",
    };
    size_t at = 0;
    for (const char* text : expected) {
        size_t found = r.output.find(text, at);
        EXPECT_NE(found, std::string::npos) << text << "\n" << r.output;
        if (found != std::string::npos) at = found;
    }
    EXPECT_TRUE(configWritten) << "the configuration is written at exit all the same";
}
