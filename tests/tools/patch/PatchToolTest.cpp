// The patch tool against patch files written by the devkit writer, with the settings file in
// a temporary folder standing in for the registry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "devkit/lib/PatchWriter.h"
#include "host/os/File.h"
#include "host/os/LittleEndian.h"
#include "host/os/MessageBox.h"
#include "host/os/Settings.h"
#include "support/Process.h"
#include "tools/patch/PatchRun.h"
#include "support/ProcessState.h"

namespace {

using host::BoxIcon;

const std::string Key = "Software\\Test\\Game";
const std::string AppName = "テストゲーム";
const std::string Confirm = "「テストゲーム」の修正を行いますか？";
const std::string Success = "正常に終了しました。";

std::string ReadText(const std::string& path) {
    std::string text;
    return host::ReadWholeFile(path.c_str(), text) ? text : "<missing>";
}

bool WriteText(const std::string& path, const std::string& text) {
    return devkit::WriteFileBytes(path, devkit::Bytes(text.begin(), text.end()), nullptr);
}

class PatchToolTest : public CleanProcessTest {
  protected:
    void SetUp() override {
        root_ = MakeTempFolder();
        install_ = root_ + "/install";
        source_ = root_ + "/src";
        host::CreateFolder(install_.c_str());
        host::CreateFolder((install_ + "/sub").c_str());
        host::CreateFolder(source_.c_str());
        host::CreateFolder((source_ + "/sub").c_str());
        setenv("ZERITHL_SETTINGS", (root_ + "/settings.ini").c_str(), 1);
        ASSERT_TRUE(host::WriteSetting(host::SettingsRoot::Machine, Key, "Install", install_));
        for (const char* name : {"a.dat", "b.dat", "c.dat", "sub/d.dat"})
            ASSERT_TRUE(WriteText(source_ + "/" + name, std::string("new ") + name));
        host::RecordMessageBoxes(true);
        host::TakeRecordedBoxes();
    }
    void TearDown() override {
        host::TakeRecordedBoxes();
        RemoveFolder(root_);
    }

    // The usual opening: expected count, confirmation, install folder, source folder.
    devkit::PatchWriter Opening(std::uint16_t expected) {
        devkit::PatchWriter w;
        w.FileCount(0, expected);
        w.TargetAppName(AppName);
        w.RegistoryKey(2, Key);
        w.TargetSrcFolder("src");
        return w;
    }

    std::string Save(const devkit::PatchWriter& w) {
        devkit::Bytes bytes;
        EXPECT_TRUE(w.Build(bytes, nullptr));
        return SaveBytes(bytes);
    }
    std::string SaveBytes(const devkit::Bytes& bytes) {
        const std::string path = root_ + "/test.paf";
        EXPECT_TRUE(devkit::WriteFileBytes(path, bytes, nullptr));
        return path;
    }

    // Runs the patch, answering OK to the confirmation, and gives the boxes after it.
    std::vector<host::RecordedBox> Run(const std::string& path, int expectedResult = 0) {
        host::QueueBoxAnswer(host::BoxAnswer::Ok);
        EXPECT_EQ(patch::RunPatch(path), expectedResult);
        std::vector<host::RecordedBox> boxes = host::TakeRecordedBoxes();
        for (const auto& box : boxes) EXPECT_EQ(box.caption, "Mendly");
        if (!boxes.empty() && boxes.front().text == Confirm) boxes.erase(boxes.begin());
        // Switching the recorder off drops an answer no box took.
        host::RecordMessageBoxes(false);
        host::RecordMessageBoxes(true);
        return boxes;
    }

    // The one box a run ended with.
    std::string Outcome(const std::string& path, int expectedResult = 0) {
        std::vector<host::RecordedBox> boxes = Run(path, expectedResult);
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.empty() ? "<no box>" : boxes.back().text;
    }

    std::string root_, install_, source_;
};

TEST_F(PatchToolTest, ConfirmsAndCopiesEveryListedFile) {
    ASSERT_TRUE(WriteText(install_ + "/a.dat", "old"));
    devkit::PatchWriter w = Opening(3);
    w.TargetSrcFile("a.dat");
    w.TargetSrcFile("sub\\d.dat");
    w.Nop();
    w.TargetSrcFile("c.dat");

    host::QueueBoxAnswer(host::BoxAnswer::Ok);
    EXPECT_EQ(patch::RunPatch(Save(w)), 0);
    const auto boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, Confirm);
    EXPECT_EQ(boxes[0].buttons, host::BoxButtons::OkCancel);
    EXPECT_EQ(boxes[0].icon, BoxIcon::Question);
    EXPECT_EQ(boxes[0].defaultButton, host::BoxDefault::Second);
    EXPECT_EQ(boxes[1].text, Success);
    EXPECT_EQ(boxes[1].icon, BoxIcon::Information);

    EXPECT_EQ(ReadText(install_ + "/a.dat"), "new a.dat");
    EXPECT_EQ(ReadText(install_ + "/sub/d.dat"), "new sub/d.dat");
    EXPECT_EQ(ReadText(install_ + "/c.dat"), "new c.dat");
}

TEST_F(PatchToolTest, OpenFailuresNameThePathAsGiven) {
    const std::string good = Save(Opening(0));
    devkit::Bytes wrongMagic;
    ASSERT_TRUE(Opening(0).Build(wrongMagic, nullptr));
    wrongMagic[7] = '_';
    const std::string wrongMagicPath = root_ + "/magic.paf";
    ASSERT_TRUE(devkit::WriteFileBytes(wrongMagicPath, wrongMagic, nullptr));
    const std::string shortPath = root_ + "/short.paf";
    ASSERT_TRUE(WriteText(shortPath, "QUORpaf "));

    for (const std::string& path :
         {root_ + "/missing.paf", "\"" + good + "\"", wrongMagicPath, shortPath, root_}) {
        SCOPED_TRACE(path);
        const auto boxes = Run(path, -1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  "ファイルをオープン出来ません。\n終了します。\nファイル: \"" + path + "\"");
        EXPECT_EQ(boxes[0].icon, BoxIcon::Warning);
    }
}

TEST_F(PatchToolTest, CancelOrNoAnswerEndsSilentlyWithNothingCopied) {
    devkit::PatchWriter w = Opening(1);
    w.TargetSrcFile("a.dat");
    const std::string path = Save(w);
    // A confirmation nobody answers, or one shown where there is no display, takes its
    // default button, Cancel.
    enum class Answer { Cancel, NoneQueued, Headless };
    for (Answer answer : {Answer::Cancel, Answer::NoneQueued, Answer::Headless}) {
        SCOPED_TRACE(static_cast<int>(answer));
        if (answer == Answer::Cancel) host::QueueBoxAnswer(host::BoxAnswer::Cancel);
        if (answer == Answer::Headless) host::RecordMessageBoxes(false);
        EXPECT_EQ(patch::RunPatch(path), 0);
        host::RecordMessageBoxes(true);
        const auto boxes = host::TakeRecordedBoxes();
        ASSERT_EQ(boxes.size(), answer == Answer::Headless ? 0u : 1u);
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].text, Confirm);
        }
        EXPECT_FALSE(host::FileExists((install_ + "/a.dat").c_str()));
    }
}

TEST_F(PatchToolTest, InstallFolderWithOrWithoutTrailingSeparatorIsTheSame) {
    devkit::PatchWriter w = Opening(1);
    w.TargetSrcFile("a.dat");
    const std::string path = Save(w);
    for (const std::string& value : {install_, install_ + "\\", install_ + "/"}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(host::WriteSetting(host::SettingsRoot::Machine, Key, "Install", value));
        host::DeleteFile((install_ + "/a.dat").c_str());
        EXPECT_EQ(Outcome(path), Success);
        EXPECT_EQ(ReadText(install_ + "/a.dat"), "new a.dat");
    }
}

TEST_F(PatchToolTest, FinalCountDecidesSuccessOrFailure) {
    // Without FileCount nothing is expected.
    devkit::PatchWriter none;
    none.TargetAppName(AppName);
    none.RegistoryKey(2, Key);
    EXPECT_EQ(Outcome(Save(none)), Success);

    // A failed copy does not stop the run: the files after it are still copied.
    devkit::PatchWriter w = Opening(3);
    w.TargetSrcFile("a.dat");
    w.TargetSrcFile("missing.dat");
    w.TargetSrcFile("c.dat");
    const auto boxes = Run(Save(w));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "失敗しました。(2 / 3)");
    EXPECT_EQ(boxes[0].icon, BoxIcon::Warning);
    EXPECT_EQ(ReadText(install_ + "/c.dat"), "new c.dat");
}

TEST_F(PatchToolTest, MissingKeyAsksForTheInstallationFirst) {
    const std::string notInstalled =
        "「テストゲーム」をインストールしてから行って下さい。\n終了します。";
    struct Case {
        std::uint16_t root;
        std::string key;
    } cases[] = {{2, "Software\\Test\\Other"}, {1, Key}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        devkit::PatchWriter w;
        w.FileCount(0, 1);
        w.TargetAppName(AppName);
        w.RegistoryKey(c.root, c.key);
        w.TargetSrcFolder("src");
        w.TargetSrcFile("a.dat");
        const auto boxes = Run(Save(w));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, notInstalled);
        EXPECT_EQ(boxes[0].icon, BoxIcon::Warning);
        EXPECT_FALSE(host::FileExists((install_ + "/a.dat").c_str()));
    }
}

TEST_F(PatchToolTest, KeyWithoutAUsableInstallValueIsBroken) {
    const std::string broken = "Error: RegistoryKey( レジストリが壊れている );";
    devkit::PatchWriter w = Opening(0);
    const std::string path = Save(w);
    ASSERT_TRUE(host::WriteSetting(host::SettingsRoot::User, Key, "Other", "x"));
    devkit::PatchWriter user;
    user.RegistoryKey(1, Key);
    EXPECT_EQ(Outcome(Save(user)), broken);
    // An empty value would make the file system's root the destination.
    ASSERT_TRUE(host::WriteSetting(host::SettingsRoot::Machine, Key, "Install", ""));
    EXPECT_EQ(Outcome(path), broken);
}

TEST_F(PatchToolTest, FileNamesCannotLeaveTheInstallFolder) {
    // Every source below exists, so only the refusal keeps these files out.
    host::CreateFolder((root_ + "/install2").c_str());
    host::CreateFolder((source_ + "/sub/sub").c_str());
    host::CreateFolder((source_ + "/install2").c_str());
    ASSERT_TRUE(WriteText(source_ + "/install2/c.dat", "c"));
    ASSERT_TRUE(WriteText(source_ + "/sub/ok.dat", "ok"));
    devkit::PatchWriter w;
    w.FileCount(0, 6);
    w.RegistoryKey(2, Key);
    w.TargetSrcFolder("src\\sub");
    w.TargetSrcFile("..\\a.dat");
    w.TargetSrcFile("sub\\..\\..\\b.dat");
    w.TargetSrcFile("..\\install2\\c.dat");
    w.TargetSrcFile("\\ok.dat");
    w.TargetSrcFile("C:ok.dat");
    w.TargetSrcFile("ok.dat");
    EXPECT_EQ(Outcome(Save(w)), "失敗しました。(1 / 6)");
    EXPECT_EQ(ReadText(install_ + "/ok.dat"), "ok");
    for (const char* name : {"a.dat", "b.dat", "install2/c.dat"})
        EXPECT_FALSE(host::FileExists((root_ + "/" + name).c_str())) << name;
}

TEST_F(PatchToolTest, SourceFolderMayBeAnywhere) {
    // An absolute folder, a relative one (from the patch file's folder) and none at all.
    ASSERT_TRUE(WriteText(root_ + "/top.dat", "top"));
    devkit::PatchWriter w;
    w.FileCount(0, 3);
    w.RegistoryKey(2, Key);
    w.TargetSrcFile("top.dat");
    w.TargetSrcFolder(source_);
    w.TargetSrcFile("a.dat");
    w.TargetSrcFolder("src\\sub\\..");
    w.TargetSrcFile("b.dat");
    EXPECT_EQ(Outcome(Save(w)), Success);
    EXPECT_EQ(ReadText(install_ + "/top.dat"), "top");
    EXPECT_EQ(ReadText(install_ + "/a.dat"), "new a.dat");
    EXPECT_EQ(ReadText(install_ + "/b.dat"), "new b.dat");
}

TEST_F(PatchToolTest, NamesAreShiftJisAndNotLimitedByTheNameRoom) {
    // "表" ends with the byte of a backslash in Shift-JIS.
    ASSERT_TRUE(WriteText(source_ + "/表.dat", "hyou"));
    const std::string longName = std::string(200, 'x') + ".dat";
    ASSERT_TRUE(WriteText(source_ + "/" + longName, "long"));
    devkit::PatchWriter w;
    w.FileCount(2, 2);
    w.RegistoryKey(2, Key);
    w.TargetSrcFolder("src");
    w.TargetSrcFile("表.dat");
    w.TargetSrcFile(longName);
    EXPECT_EQ(Outcome(Save(w)), Success);
    EXPECT_EQ(ReadText(install_ + "/表.dat"), "hyou");
    EXPECT_EQ(ReadText(install_ + "/" + longName), "long");
}

TEST_F(PatchToolTest, CopyOntoItselfFailsAndKeepsTheFile) {
    ASSERT_TRUE(WriteText(install_ + "/a.dat", "kept"));
    devkit::PatchWriter w;
    w.FileCount(0, 1);
    w.RegistoryKey(2, Key);
    w.TargetSrcFolder(install_);
    w.TargetSrcFile("a.dat");
    EXPECT_EQ(Outcome(Save(w)), "失敗しました。(0 / 1)");
    EXPECT_EQ(ReadText(install_ + "/a.dat"), "kept");
}

// Patches that are broken or outside the format end with one clear box and read nothing wild.
TEST_F(PatchToolTest, BrokenPatchesEndWithAClearBox) {
    auto build = [](const devkit::PatchWriter& w) {
        devkit::Bytes bytes;
        EXPECT_TRUE(w.Build(bytes, nullptr));
        return bytes;
    };
    auto setU32 = [](devkit::Bytes& bytes, std::size_t at, std::uint32_t v) {
        host::LeWriter(bytes.data(), bytes.size()).U32(at, v);
    };
    struct Case {
        const char* what;
        devkit::Bytes bytes;
        std::string box;
    };
    std::vector<Case> cases;

    devkit::PatchWriter app;
    app.TargetAppName(AppName);
    devkit::Bytes offsetOut = build(app);
    setU32(offsetOut, 16 + 4, 100);
    cases.push_back(
        {"blob offset past the data", offsetOut, "Error: TargetAppName( データが壊れている );"});

    devkit::PatchWriter folder;
    folder.TargetSrcFolder("src");
    devkit::Bytes lengthOut = build(folder);
    setU32(lengthOut, 16 + 8, 4);
    cases.push_back(
        {"blob length past the data", lengthOut, "Error: TargetSrcFolder( データが壊れている );"});

    devkit::PatchWriter nops;
    nops.Nop();
    devkit::Bytes areaOut = build(nops);
    setU32(areaOut, 8, 16);
    cases.push_back({"command area past the file", areaOut, "<open>"});

    devkit::PatchWriter unknown;
    unknown.Command(6, 0, 0, 0);
    cases.push_back({"opcode 6", build(unknown), "Error: 不明なコマンド( 6 );"});

    devkit::PatchWriter badRoot;
    badRoot.RegistoryKey(3, Key);
    cases.push_back({"root 3", build(badRoot), "Error: RegistoryKey( ルートキーが不正 );"});

    devkit::PatchWriter noDestination;
    noDestination.TargetSrcFolder("src");
    noDestination.TargetSrcFile("a.dat");
    cases.push_back({"file before the key", build(noDestination),
                     "Error: TargetSrcFile( コピー先が決まっていない );"});

    // Only whole records run: the half record here would be an unknown command.
    devkit::PatchWriter partial;
    partial.Nop();
    partial.Command(9, 0, 0, 0);
    devkit::Bytes partialBytes = build(partial);
    setU32(partialBytes, 8, 12);
    cases.push_back({"area of 12 bytes", partialBytes, Success});

    // An empty command area runs nothing, not the data area.
    devkit::Bytes emptyArea = build(unknown);
    setU32(emptyArea, 8, 0);
    cases.push_back({"empty command area", emptyArea, Success});

    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = SaveBytes(c.bytes);
        if (c.box == "<open>") {
            EXPECT_EQ(Outcome(path, -1),
                      "ファイルが壊れています。\n終了します。\nファイル: \"" + path + "\"");
        } else {
            EXPECT_EQ(Outcome(path), c.box);
        }
    }
}

TEST(PatchToolProgram, TakesItsArgumentsAsOnePathAndEndsWithZero) {
    const std::string folder = MakeTempFolder();
    struct Case {
        std::vector<std::string> args;
        std::string shown;
    } cases[] = {{{"no such", "file.paf"}, "no such file.paf"}, {{"\"x.paf\""}, "\"x.paf\""}};
    for (const Case& c : cases) {
        ProcessOptions options;
        options.args = c.args;
        options.workingFolder = folder;
        const ProcessResult result = RunProcess(BuildFolder() + "/Mendly", options);
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_NE(result.output.find("ファイル: \"" + c.shown + "\""), std::string::npos)
            << result.output;
    }
    RemoveFolder(folder);
}

}  // namespace
