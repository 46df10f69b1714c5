#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/dialog/Dialog.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "support/FileSizeLimit.h"
#include "support/Process.h"
#include "tools/config/ConfigDialog.h"
#include "tools/config/DisplayConfig.h"

using namespace zerithcfg;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A settings file that points the install folder at a fresh temporary folder.
class ConfigToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = MakeTempFolder();
        ASSERT_FALSE(folder_.empty());
        settings_ = folder_ + "/settings.ini";
        setenv("ZERITHL_SETTINGS", settings_.c_str(), 1);
        SetInstall(folder_);
    }
    void TearDown() override { RemoveFolder(folder_); }

    // An empty value leaves the key without "install".
    void SetInstall(const std::string& value) {
        std::ofstream out(settings_, std::ios::binary | std::ios::trunc);
        out << "[HKEY_LOCAL_MACHINE\\Software\\QUOR_CORP\\Zerith]\n";
        if (!value.empty()) out << "install=" << value << "\n";
    }
    std::string ConfigFile() const { return folder_ + "/ZerithCfg.dat"; }
    void WriteConfigFile(const Bytes& bytes) {
        std::ofstream out(ConfigFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    Bytes ReadConfigFile() const {
        std::ifstream in(ConfigFile(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string folder_;
    std::string settings_;
};

// What the dialog shows: windowed, 16-bit textures, 16-bit screen (one of each pair).
struct Shown {
    bool window;
    bool texture16;
    bool screen16;
};

Shown ShownBy(const host::Dialog& d) {
    EXPECT_NE(d.IsChecked(IdWindow), d.IsChecked(IdFullScreen));
    EXPECT_NE(d.IsChecked(IdTexture16), d.IsChecked(IdTexture32));
    EXPECT_NE(d.IsChecked(IdScreen16), d.IsChecked(IdScreen32));
    return {d.IsChecked(IdWindow), d.IsChecked(IdTexture16), d.IsChecked(IdScreen16)};
}

constexpr host::DialogRect Desktop{0, 0, 1920, 1040};

}  // namespace

TEST_F(ConfigToolTest, StartShowsTheFileOrTheDefaultsForAFileOfAnotherSize) {
    struct Case {
        const char* what;
        bool present;
        Bytes bytes;
        Shown expected;
    };
    const Case cases[] = {
        {"missing", false, {}, {true, false, false}},
        {"7 bytes", true, {0, 0, 16, 0, 16, 0, 0}, {true, false, false}},
        {"9 bytes", true, {0, 0, 16, 0, 16, 0, 0, 0, 0}, {true, false, false}},
        {"empty", true, {}, {true, false, false}},
        {"full screen, 16/16", true, {0, 0, 16, 0, 16, 0, 0, 0}, {false, true, true}},
        {"windowed 2, odd depths", true, {2, 0, 24, 0, 15, 0, 9, 9}, {true, false, false}},
        {"full screen, 16/32", true, {0, 0, 16, 0, 32, 0, 0, 0}, {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::DeleteFile(ConfigFile().c_str());
        if (c.present) WriteConfigFile(c.bytes);
        host::Dialog dialog(ConfigDialogTemplate(), ConfigDialogProc);
        dialog.Start(Desktop);
        Shown shown = ShownBy(dialog);
        EXPECT_EQ(shown.window, c.expected.window);
        EXPECT_EQ(shown.texture16, c.expected.texture16);
        EXPECT_EQ(shown.screen16, c.expected.screen16);
        EXPECT_EQ(dialog.Caption(), "「ゼリス戦記」設定");
        EXPECT_FALSE(dialog.HasEnded());
    }
}

TEST_F(ConfigToolTest, CancelEscapeAndTheCloseBoxLeaveTheFileUntouched) {
    const Bytes held = {0, 0, 16, 0, 16, 0, 0x34, 0x12};
    void (*leave[])(host::Dialog&) = {
        [](host::Dialog& d) { d.Click(IdCancel); },
        [](host::Dialog& d) { d.PressEscape(); },
        [](host::Dialog& d) { d.CloseBox(); },
    };
    for (auto how : leave) {
        WriteConfigFile(held);
        host::Dialog dialog(ConfigDialogTemplate(), ConfigDialogProc);
        dialog.Start(Desktop);
        dialog.Click(IdWindow);
        dialog.Click(IdTexture32);
        how(dialog);
        EXPECT_TRUE(dialog.HasEnded());
        EXPECT_EQ(dialog.Result(), IdCancel);
        EXPECT_EQ(ReadConfigFile(), held);
    }
    // Without a file, none is made.
    host::DeleteFile(ConfigFile().c_str());
    host::Dialog dialog(ConfigDialogTemplate(), ConfigDialogProc);
    dialog.Start(Desktop);
    dialog.Click(IdCancel);
    EXPECT_FALSE(host::FileExists(ConfigFile().c_str()));
}

TEST_F(ConfigToolTest, OkWritesAllFourWordsWithTheLastAlwaysZero) {
    struct Case {
        Bytes before;
        std::vector<int> clicks;
        bool byEnter;
        Bytes after;
    };
    const Case cases[] = {
        {{1, 0, 32, 0, 32, 0, 0x34, 0x12},
         {IdFullScreen, IdTexture16},
         false,
         {0, 0, 16, 0, 32, 0, 0, 0}},
        {{0, 0, 16, 0, 16, 0, 0xFF, 0xFF},
         {IdWindow, IdScreen32},
         true,
         {1, 0, 16, 0, 32, 0, 0, 0}},
        // A file of another size is replaced by a whole record.
        {{0, 0, 16, 0, 16, 0, 7, 7, 7}, {IdScreen16}, false, {1, 0, 32, 0, 16, 0, 0, 0}},
        // No file before: the defaults as they stand.
        {{}, {}, true, {1, 0, 32, 0, 32, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        host::DeleteFile(ConfigFile().c_str());
        if (!c.before.empty()) WriteConfigFile(c.before);
        host::Dialog dialog(ConfigDialogTemplate(), ConfigDialogProc);
        dialog.Start(Desktop);
        for (int id : c.clicks) dialog.Click(id);
        if (c.byEnter) {
            dialog.PressEnter();
        } else {
            dialog.Click(IdOk);
        }
        EXPECT_TRUE(dialog.HasEnded());
        EXPECT_EQ(dialog.Result(), IdOk);
        EXPECT_EQ(ReadConfigFile(), c.after);
        // The game's view of the file is what was chosen.
        DisplayConfig read;
        ReadDisplayConfig(read);
        EXPECT_EQ(read.reserved, 0);
    }
}

// The write goes to a new file beside the old one, so a write that fails (here: a disk that is
// full after 4 bytes; a folder that does not exist) leaves the old file whole, says so in a box
// and still closes the dialog.
TEST_F(ConfigToolTest, FailedWriteKeepsTheOldFileAndSaysSo) {
    const Bytes held = {0, 0, 16, 0, 16, 0, 0, 0};
    struct Case {
        const char* what;
        bool missingFolder;
    } cases[] = {{"disk full", false}, {"no such folder", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetInstall(c.missingFolder ? folder_ + "/no such folder" : folder_);
        WriteConfigFile(held);
        host::RecordMessageBoxes(true);
        host::TakeRecordedBoxes();
        host::Dialog dialog(ConfigDialogTemplate(), ConfigDialogProc);
        dialog.Start(Desktop);
        dialog.Click(IdWindow);
        {
            FileSizeLimit full(4);
            dialog.Click(IdOk);
        }
        EXPECT_TRUE(dialog.HasEnded());
        EXPECT_EQ(dialog.Result(), IdOk);
        EXPECT_EQ(ReadConfigFile(), held);
        const auto boxes = host::TakeRecordedBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "書き込みエラー");
        EXPECT_EQ(boxes[0].text, DisplayConfigPath() + "の書き込みに失敗しました");
        EXPECT_EQ(boxes[0].icon, host::BoxIcon::Error);
        // Nothing but the settings and the old file is left in the folder.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"ZerithCfg.dat", "settings.ini"}));
    }
}

TEST_F(ConfigToolTest, EachPairKeepsExactlyOneButtonChecked) {
    host::Dialog dialog(ConfigDialogTemplate(), ConfigDialogProc);
    dialog.Start(Desktop);
    const int pairs[3][2] = {
        {IdWindow, IdFullScreen}, {IdTexture16, IdTexture32}, {IdScreen16, IdScreen32}};
    // Every button of every pair in turn, twice over, also clicking a checked one again.
    const int order[] = {IdFullScreen, IdFullScreen, IdTexture16, IdScreen16,  IdWindow,
                         IdTexture32,  IdScreen32,   IdScreen32,  IdTexture16, IdFullScreen};
    for (int clicked : order) {
        dialog.Click(clicked);
        EXPECT_TRUE(dialog.IsChecked(clicked)) << clicked;
        for (const auto& pair : pairs) {
            EXPECT_NE(dialog.IsChecked(pair[0]), dialog.IsChecked(pair[1])) << clicked;
        }
    }
    // The other pairs kept what was chosen last in each.
    EXPECT_TRUE(dialog.IsChecked(IdFullScreen));
    EXPECT_TRUE(dialog.IsChecked(IdTexture16));
    EXPECT_TRUE(dialog.IsChecked(IdScreen32));
    // A group box sends nothing; unknown ids are ignored.
    dialog.Click(-1);
    dialog.Click(999);
    EXPECT_FALSE(dialog.HasEnded());
}

TEST_F(ConfigToolTest, DialogIsCentredInTheWorkAreaWithoutItsOrigin) {
    struct Case {
        host::DialogRect area;
        int x;
        int y;
    };
    // The client area is 270 x 366 pixels.
    const Case cases[] = {
        {{0, 0, 1920, 1040}, 960 - 135, 520 - 183},
        {{0, 0, 1023, 767}, 511 - 135, 383 - 183},
        {{100, 50, 1124, 818}, 512 - 135, 384 - 183},
        {{0, 0, 200, 300}, 100 - 135, 150 - 183},
    };
    for (const Case& c : cases) {
        host::Dialog dialog(ConfigDialogTemplate(), ConfigDialogProc);
        EXPECT_EQ(dialog.Width(), 270);
        EXPECT_EQ(dialog.Height(), 366);
        dialog.Start(c.area);
        EXPECT_EQ(dialog.X(), c.x);
        EXPECT_EQ(dialog.Y(), c.y);
    }
}

TEST_F(ConfigToolTest, FileLiesInTheInstallFolderElseBesideTheProgram) {
    struct Case {
        std::string install;
        std::string path;
    };
    const std::string beside = host::ProgramFolder() + "/ZerithCfg.dat";
    const Case cases[] = {
        {"/opt/zerith", "/opt/zerith/ZerithCfg.dat"},
        {"/opt/zerith/", "/opt/zerith/ZerithCfg.dat"},
        // A last part that looks like a file name is still the folder.
        {"/opt/Zerith 1.0", "/opt/Zerith 1.0/ZerithCfg.dat"},
        {"", beside},
        // Longer than the value's buffer: not read.
        {"/" + std::string(259, 'a'), beside},
        {"/" + std::string(258, 'a'), "/" + std::string(258, 'a') + "/ZerithCfg.dat"},
    };
    for (const Case& c : cases) {
        SetInstall(c.install);
        EXPECT_EQ(DisplayConfigPath(), c.path) << c.install.size();
    }
    // No settings file at all.
    setenv("ZERITHL_SETTINGS", (folder_ + "/missing.ini").c_str(), 1);
    std::string folder = "kept";
    EXPECT_EQ(ReadInstallFolder(folder), 0);
    EXPECT_EQ(folder, "kept");
    EXPECT_EQ(DisplayConfigPath(), beside);
}
