// The ZerithCfg program as a user meets it: its desktop dialog on a virtual X display, driven
// from the keyboard; its single instance; its start without a display.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "host/os/File.h"
#include "host/os/SingleInstance.h"
#include "support/Process.h"
#include "support/VirtualDisplay.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string Caption = "「ゼリス戦記」設定";

std::string Program() {
    return BuildFolder() + "/ZerithCfg";
}

// A run of the tool with its lock and its install folder in `folder`.
ProcessOptions InFolder(const std::string& folder) {
    std::string settings = folder + "/settings.ini";
    std::ofstream out(settings, std::ios::binary | std::ios::trunc);
    out << "[HKEY_LOCAL_MACHINE\\Software\\QUOR_CORP\\Zerith]\ninstall=" << folder << "\n";
    ProcessOptions o;
    o.env = {"XDG_RUNTIME_DIR=" + folder, "ZERITHL_SETTINGS=" + settings};
    return o;
}

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

class ConfigToolOnDisplay : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!display_.Ok()) GTEST_SKIP() << "no virtual display: " << display_.WhyNot();
        folder_ = MakeTempFolder();
    }
    void TearDown() override { RemoveFolder(folder_); }

    // Runs the tool on the display while `act` works its dialog, which it is given once shown.
    ProcessResult Run(const std::function<void(unsigned long dialog)>& act) {
        ProcessOptions o = InFolder(folder_);
        for (const std::string& e : display_.Environment()) o.env.push_back(e);
        o.killAfterMs = 30000;
        std::thread user([&] {
            const unsigned long dialog = display_.WaitForWindow(Caption, 15000);
            shown_ = dialog != 0;
            if (!dialog) return;
            display_.Focus(dialog);
            act(dialog);
        });
        ProcessResult r = RunProcess(Program(), o);
        user.join();
        return r;
    }
    std::string ConfigFile() const { return folder_ + "/ZerithCfg.dat"; }

    VirtualDisplay display_;
    std::string folder_;
    bool shown_ = false;
};

}  // namespace

// The keyboard alone picks every choice: the arrows within a group, Tab between groups, the
// groups' access keys, Space and Enter on the buttons. The first group's checked button has the
// focus at the start.
TEST_F(ConfigToolOnDisplay, KeyboardChoosesAndOkWrites) {
    struct Case {
        const char* what;
        Bytes before;
        std::vector<std::string> keys;
        Bytes after;
    };
    const Case cases[] = {
        {"arrows and Tab, Enter", {}, {"Down", "Tab", "Up", "Return"}, {0, 0, 16, 0, 32, 0, 0, 0}},
        {"access keys",
         {0, 0, 16, 0, 32, 0, 0, 0},
         {"alt+s", "Up", "alt+m", "Up", "alt+o"},
         {1, 0, 16, 0, 16, 0, 0, 0}},
        {"Tab to OK, Space",
         {1, 0, 32, 0, 32, 0, 5, 5},
         {"Tab", "Tab", "Up", "Tab", "Tab", "space"},
         {1, 0, 32, 0, 16, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::DeleteFile(ConfigFile().c_str());
        if (!c.before.empty()) WriteBytes(ConfigFile(), c.before);
        bool first = &c == &cases[0];
        ProcessResult r = Run([&](unsigned long) {
            for (const std::string& key : c.keys) {
                display_.Press(key);
                // To look at: the focus ring on the newly checked button.
                if (first && &key == &c.keys.front())
                    display_.Screenshot(TestPicturePath("dialog.png"));
            }
        });
        EXPECT_TRUE(shown_) << r.output;
        EXPECT_TRUE(r.exited) << r.output;
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(ReadBytes(ConfigFile()), c.after) << r.output;
    }
}

// Escape, the close box, the Cancel button from the keyboard and a close signal from outside
// all leave the file as it was.
TEST_F(ConfigToolOnDisplay, EveryWayOutButOkWritesNothing) {
    const Bytes held = {0, 0, 16, 0, 16, 0, 0x34, 0x12};
    const std::function<void(unsigned long)> ways[] = {
        [&](unsigned long) { display_.Press("Escape"); },
        [&](unsigned long w) { display_.Close(w); },
        [&](unsigned long) {
            for (const char* key : {"Tab", "Tab", "Tab", "space"}) display_.Press(key);
        },
    };
    for (const auto& way : ways) {
        WriteBytes(ConfigFile(), held);
        ProcessResult r = Run([&](unsigned long w) {
            display_.Press("Up");
            way(w);
        });
        EXPECT_TRUE(shown_) << r.output;
        EXPECT_TRUE(r.exited) << r.output;
        EXPECT_EQ(ReadBytes(ConfigFile()), held);
    }
    // A close signal counts as the close box.
    WriteBytes(ConfigFile(), held);
    ProcessOptions o = InFolder(folder_);
    for (const std::string& e : display_.Environment()) o.env.push_back(e);
    o.termAfterMs = 3000;
    ProcessResult r = RunProcess(Program(), o);
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ReadBytes(ConfigFile()), held);
}

// A pipe under the file's name is no configuration: the dialog opens on the defaults at once,
// and OK puts a file in the pipe's place.
TEST_F(ConfigToolOnDisplay, PipeUnderTheFileNameOpensOnTheDefaults) {
    ASSERT_EQ(mkfifo(ConfigFile().c_str(), 0600), 0);
    ProcessResult r = Run([&](unsigned long) { display_.Press("Return"); });
    EXPECT_TRUE(shown_) << r.output;
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_TRUE(std::filesystem::is_regular_file(ConfigFile()));
    EXPECT_EQ(ReadBytes(ConfigFile()), (Bytes{1, 0, 32, 0, 32, 0, 0, 0}));
}

class ConfigToolProgram : public ::testing::Test {};

TEST_F(ConfigToolProgram, SecondStartAsksTheFirstToTheFrontAndEnds) {
    std::string folder = MakeTempFolder();
    ProcessOptions o = InFolder(folder);
    // This process stands in for the first start.
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    host::InstallFrontRequests();
    host::TakeFrontRequest();
    host::SingleInstance first;
    ASSERT_EQ(first.Acquire("ZerithCfg"), host::SingleInstance::Start::First);
    o.killAfterMs = 10000;
    ProcessResult r = RunProcess(Program(), o);
    bool asked = false;
    for (int i = 0; i < 200 && !asked; ++i) {
        asked = host::TakeFrontRequest();
        if (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    first.Release();
    RemoveFolder(folder);
    EXPECT_TRUE(r.exited) << "ended by itself, without a dialog of its own\n" << r.output;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(asked);
}

TEST_F(ConfigToolProgram, NoDisplayShowsTheRegistrationFailure) {
    std::string folder = MakeTempFolder();
    ProcessOptions o = InFolder(folder);
    o.env.push_back("DISPLAY=");
    o.env.push_back("WAYLAND_DISPLAY=");
    ProcessResult r = RunProcess(Program(), o);
    RemoveFolder(folder);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("[Regist Error] Window Class のレジストに失敗しました"),
              std::string::npos)
        << r.output;
}
