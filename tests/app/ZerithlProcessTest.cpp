#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

#include "game/SaveCommonBlock.h"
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

// The program on the virtual display, its lock in `lockFolder`, killed if it runs past
// `killAfterMs`.
ProcessOptions OnDisplay(const VirtualDisplay& display, const std::string& lockFolder,
                         int killAfterMs) {
    ProcessOptions o;
    o.env = display.Environment();
    o.env.push_back("SDL_AUDIODRIVER=dummy");
    o.env.push_back("XDG_RUNTIME_DIR=" + lockFolder);
    o.killAfterMs = killAfterMs;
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
        out.I16(SaveCommonBlock::TextSpeedAt, 999);
        out.I16(792, 174);
        out.I16(794, 255);
        out.I16(796, 140);
        out.I32(12, 1);
        out.I32(16, 1);
        out.U8(SaveCommonBlock::ScriptsReadAt, 0x20);  // script 5 was read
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
        EXPECT_EQ(in.I16(SaveCommonBlock::TextSpeedAt), 4) << "the repaired value reached the file";
        EXPECT_EQ(in.U8(SaveCommonBlock::ScriptsReadAt), 0x20);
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
    ProcessOptions o = OnDisplay(display, copy.folder, 45000);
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
    EXPECT_EQ(in.I16(SaveCommonBlock::TextSpeedAt), 4);
    EXPECT_EQ(in.U8(SaveCommonBlock::ScriptsReadAt), 0x20);
}

namespace {

// The process that holds the game's single-instance lock in `folder` (its XDG_RUNTIME_DIR),
// waiting up to `timeoutMs`; 0 for none.
pid_t LockHolder(const std::string& folder, int timeoutMs) {
    const std::string path = folder + "/ゼリス戦記.instance";
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
        std::string text;
        if (host::ReadWholeFile(path.c_str(), text) && !text.empty()) {
            const long pid = std::strtol(text.c_str(), nullptr, 10);
            if (pid > 1) return static_cast<pid_t>(pid);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

// The first box of the game's start-up on `display` ("初期化エラー" where the machine has no
// mixer device, else the repaired text speed's "エラー"): its window and caption.
std::pair<unsigned long, std::string> FirstBox(VirtualDisplay& display, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        for (const char* caption : {"初期化エラー", "エラー"}) {
            if (const unsigned long box = display.WaitForWindow(caption, 0)) return {box, caption};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {0, ""};
}

// A start that runs to the main loop without a display, as a check that nothing of an earlier
// run (a lock, a box) stands in its way.
ProcessResult StartAgain(const ProgramCopy& copy) {
    ProcessOptions o = Headless(copy.folder);
    o.termWhenOutputHas = "main loop running";
    o.termAfterMs = 25000;
    return RunProcess(copy.Path(), o);
}

}  // namespace

// A pipe, a folder or a device under a file's name is refused at once, as a missing or broken
// file is: the game neither hangs on it nor takes it.
TEST_F(Zerithl, SpecialFilesUnderItsFileNamesNeverHang) {
    struct Case {
        const char* name;
        bool inData;
        std::vector<std::string> shown;  // in order; the run ends by itself
    };
    const Case cases[] = {
        {"ZerithCfg.dat", false, {"main loop running"}},
        {"data05.gd",
         true,
         {"[読み込みエラー] DATA\\data05.gdの読み込みに失敗！！",
          "[初期化エラー] システムの初期化に失敗しました"}},
        {"data01.dll",
         true,
         {"[読み込みエラー] DATA\\data01.dllの読み込みに失敗！！",
          "[初期化エラー] システムの初期化に失敗しました"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramCopy copy;
        std::string path = copy.folder + "/" + c.name;
        if (c.inData) {
            // The build's data, one link a file, with the pipe in place of one of them.
            namespace fs = std::filesystem;
            fs::remove(copy.folder + "/DATA");
            fs::create_directory(copy.folder + "/DATA");
            for (const auto& entry : fs::directory_iterator(BuildFolder() + "/DATA"))
                fs::create_symlink(entry.path(),
                                   copy.folder + "/DATA/" + entry.path().filename().string());
            path = copy.folder + "/DATA/" + c.name;
            fs::remove(path);
        }
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        ProcessOptions o = Headless(copy.folder);
        o.termWhenOutputHas = "main loop running";
        o.termAfterMs = 25000;
        const ProcessResult r = RunProcess(copy.Path(), o);
        ASSERT_TRUE(r.exited) << "hung on the pipe\n" << r.output;
        EXPECT_EQ(r.exitCode, 0);
        std::size_t at = 0;
        for (const std::string& text : c.shown) {
            const std::size_t found = r.output.find(text, at);
            EXPECT_NE(found, std::string::npos) << text << "\n" << r.output;
            if (found != std::string::npos) at = found;
        }
        struct stat st {};
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
    }
}

// The game killed outright while a box is up: the box goes with it, and it leaves nothing that
// holds the next start back (the box's helper had its lock, its display and its output).
TEST_F(Zerithl, KilledWhileABoxIsUpTakesTheBoxAlong) {
    VirtualDisplay display;
    if (!display.Ok()) GTEST_SKIP() << "no virtual display: " << display.WhyNot();
    ProgramCopy copy;
    ProcessOptions o = OnDisplay(display, copy.folder, 40000);
    std::string caption;
    std::thread killer([&] {
        const auto [box, shown] = FirstBox(display, 30000);
        caption = shown;
        if (const pid_t game = box ? LockHolder(copy.folder, 5000) : 0) kill(game, SIGKILL);
    });
    const ProcessResult r = RunProcess(copy.Path(), o);
    killer.join();
    ASSERT_FALSE(caption.empty()) << "no box came\n" << r.output;
    // Its output closed when it died: no helper lives on with it.
    EXPECT_EQ(r.signal, SIGKILL) << r.output;
    EXPECT_TRUE(display.WaitForNoWindow(caption, 5000)) << "the box outlived the game";

    const ProcessResult again = StartAgain(copy);
    EXPECT_TRUE(again.exited) << again.output;
    EXPECT_NE(again.output.find("main loop running"), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find("システムの初期化に失敗しました"), std::string::npos)
        << again.output;
}

// A close signal while a box is up ends the box and then the game, as it would without the box:
// the common block is written.
TEST_F(Zerithl, CloseSignalWhileABoxIsUpEndsTheGame) {
    VirtualDisplay display;
    if (!display.Ok()) GTEST_SKIP() << "no virtual display: " << display.WhyNot();
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        ProgramCopy copy;
        ProcessOptions o = OnDisplay(display, copy.folder, 40000);
        bool boxUp = false;
        std::chrono::steady_clock::time_point sent;
        std::thread user([&] {
            // Past the mixer's boxes, to the one of the repaired text speed: start-up has read
            // the save file by then.
            for (int waited = 0; waited < 30000 && !boxUp; waited += 100) {
                if (const unsigned long box = display.WaitForWindow("初期化エラー", 0)) {
                    display.Focus(box);
                    display.Press("Return");
                    display.WaitForNoWindow("初期化エラー", 5000);
                }
                boxUp = display.WaitForWindow("エラー", 0) != 0;
                if (!boxUp) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            const pid_t game = boxUp ? LockHolder(copy.folder, 5000) : 0;
            sent = std::chrono::steady_clock::now();
            if (game) kill(game, sig);
        });
        const ProcessResult r = RunProcess(copy.Path(), o);
        user.join();
        const auto took = std::chrono::steady_clock::now() - sent;
        ASSERT_TRUE(boxUp) << r.output;
        ASSERT_TRUE(r.exited) << "still running: killed after the time limit\n" << r.output;
        EXPECT_EQ(r.exitCode, 0) << r.output;
        // Not waiting for an answer: the bound is loose, for a machine busy with other tests.
        EXPECT_LT(took, std::chrono::seconds(15));
        EXPECT_TRUE(display.WaitForNoWindow("エラー", 2000));
        const std::vector<std::uint8_t> saved = copy.SaveBytes();
        ASSERT_EQ(saved.size(), SaveFile::FileSize);
        host::LeReader in(saved.data(), saved.size());
        EXPECT_EQ(in.I16(SaveCommonBlock::TextSpeedAt), 4);
        EXPECT_EQ(in.U8(SaveCommonBlock::ScriptsReadAt), 0x20);
    }
}
