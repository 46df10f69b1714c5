#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "game/SaveFile.h"
#include "host/os/File.h"
#include "host/os/LittleEndian.h"
#include "host/os/SingleInstance.h"
#include "support/Process.h"
#include "support/VirtualDisplay.h"

namespace {

std::string Program() {
    return BuildFolder() + "/Zerithl";
}

ProcessOptions Headless(const std::string& lockFolder) {
    ProcessOptions o;
    o.env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + lockFolder};
    return o;
}

}  // namespace

class Zerithl : public ::testing::Test {};

TEST_F(Zerithl, RunsHeadlessUntilAskedToCloseFromOutside) {
    std::string lock = MakeTempFolder();
    ProcessOptions o = Headless(lock);
    // Once the main loop runs (the debug build traces it), however slow the start was.
    o.termWhenOutputHas = "main loop running";
    o.termAfterMs = 25000;
    ProcessResult r = RunProcess(Program(), o);
    RemoveFolder(lock);
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("システムの初期化に失敗しました"), std::string::npos) << r.output;
}

TEST_F(Zerithl, SecondStartIsRefused) {
    std::string lock = MakeTempFolder();
    host::SingleInstance first;
    setenv("XDG_RUNTIME_DIR", lock.c_str(), 1);
    ASSERT_EQ(first.Acquire("ゼリス戦記"), host::SingleInstance::Start::First);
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

namespace {

constexpr std::size_t TextSpeedAt = 790;
constexpr std::size_t ScriptsReadAt = 277;

// A copy of the program beside the build's data, with a save file whose text speed no options
// screen can set: the game starts on the repaired value, which only a write of the common block
// puts into the file.
class ProgramCopy {
  public:
    ProgramCopy() {
        folder = MakeTempFolder();
        namespace fs = std::filesystem;
        fs::copy_file(Program(), folder + "/Zerithl");
        fs::permissions(folder + "/Zerithl", fs::perms::owner_all);
        fs::create_directory_symlink(BuildFolder() + "/DATA", folder + "/DATA");
        fs::create_symlink(BuildFolder() + "/zerith_op.mpg", folder + "/zerith_op.mpg");
        std::vector<std::uint8_t> bytes(SaveFile::FileSize, 0);
        host::LeWriter out(bytes.data(), bytes.size());
        out.I16(TextSpeedAt, 999);
        out.I16(792, 174);
        out.I16(794, 255);
        out.I16(796, 140);
        out.I32(12, 1);
        out.I32(16, 1);
        out.U8(ScriptsReadAt, 0x20);  // script 5 was read
        host::File file;
        const std::string path = folder + "/" + SaveFile::FileName;
        file.Open(path.c_str(), host::FileWrite, host::FileCreation::CreateNew);
        std::uint32_t moved = 0;
        file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &moved);
    }
    ~ProgramCopy() { RemoveFolder(folder); }
    std::string Program() const { return ::Program(); }
    std::string Path() const { return folder + "/Zerithl"; }
    std::vector<std::uint8_t> SaveBytes() const {
        std::string bytes;
        host::ReadWholeFile((folder + "/" + SaveFile::FileName).c_str(), bytes);
        return {bytes.begin(), bytes.end()};
    }
    std::string folder;
};

}  // namespace

// A close from outside (a signal, the session ending) writes the common block as the quit
// dialog does, so option changes and read marks since the last save are kept.
TEST_F(Zerithl, OutsideCloseWritesTheCommonBlock) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        ProgramCopy copy;
        ProcessOptions o = Headless(copy.folder);
        // Once start-up has read the file (and repaired its text speed).
        o.termWhenOutputHas = "初期値に戻しました";
        o.termAfterMs = 20000;
        o.termSignal = sig;
        const ProcessResult r = RunProcess(copy.Path(), o);
        ASSERT_TRUE(r.exited) << r.output;
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("初期値に戻しました"), std::string::npos) << r.output;
        const std::vector<std::uint8_t> saved = copy.SaveBytes();
        ASSERT_EQ(saved.size(), SaveFile::FileSize);
        host::LeReader in(saved.data(), saved.size());
        EXPECT_EQ(in.I16(TextSpeedAt), 4) << "the repaired value reached the file";
        EXPECT_EQ(in.U8(ScriptsReadAt), 0x20);
    }
}

// Answers every box the program shows on `display` (Enter), up to and including the first one
// captioned `last`; false when that one did not come within `timeoutMs`.
bool AnswerBoxesUntil(VirtualDisplay& display, const std::string& last, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        for (const std::string& caption : {last, std::string("初期化エラー")}) {
            if (const unsigned long box = display.WaitForWindow(caption, 0)) {
                display.Focus(box);
                display.Press("Return");
                display.WaitForNoWindow(caption, 5000);
                if (caption == last) return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The X server going away ends the game at once, with the common block written.
TEST_F(Zerithl, LostDisplayEndsPromptlyWithTheCommonBlockWritten) {
    VirtualDisplay display;
    if (!display.Ok()) GTEST_SKIP() << "no virtual display: " << display.WhyNot();
    ProgramCopy copy;
    ProcessOptions o;
    o.env = display.Environment();
    o.env.push_back("SDL_AUDIODRIVER=dummy");
    o.env.push_back("XDG_RUNTIME_DIR=" + copy.folder);
    o.killAfterMs = 45000;
    // The user answers the start-up boxes (the machine has no mixer device; the text speed in
    // the file was repaired); the server goes once the main loop runs, start-up done.
    bool boxShown = false;
    std::thread user([&] { boxShown = AnswerBoxesUntil(display, "エラー", 30000); });
    std::chrono::steady_clock::time_point lost;
    o.termWhenOutputHas = "main loop running";
    o.termAfterMs = 40000;
    o.termAction = [&] {
        user.join();
        lost = std::chrono::steady_clock::now();
        display.Stop();
    };
    const ProcessResult r = RunProcess(copy.Path(), o);
    if (user.joinable()) user.join();
    const auto took = std::chrono::steady_clock::now() - lost;

    EXPECT_TRUE(boxShown) << r.output;
    ASSERT_TRUE(r.exited) << "still running: killed after the time limit\n" << r.output;
    // It ends by itself rather than spinning until the hard limit; the bound is loose, for a
    // machine busy with other tests.
    EXPECT_LT(took, std::chrono::seconds(20));
    const std::vector<std::uint8_t> saved = copy.SaveBytes();
    ASSERT_EQ(saved.size(), SaveFile::FileSize);
    host::LeReader in(saved.data(), saved.size());
    EXPECT_EQ(in.I16(TextSpeedAt), 4);
    EXPECT_EQ(in.U8(ScriptsReadAt), 0x20);
}
