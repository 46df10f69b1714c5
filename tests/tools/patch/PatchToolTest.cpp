// The patch tool against patch files written by the devkit writer, with the settings file in
// a temporary folder standing in for the registry.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "devkit/lib/PatchWriter.h"
#include "host/os/File.h"
#include "host/os/LittleEndian.h"
#include "host/os/MessageBox.h"
#include "host/os/Settings.h"
#include "support/FileSizeLimit.h"
#include "support/Process.h"
#include "support/VirtualDisplay.h"
#include "tools/patch/PatchRun.h"

namespace {

using host::BoxIcon;

// A patch names the root by number: 2 finds this key under SettingsRoot::Machine, where SetUp
// writes it, and 1 looks under SettingsRoot::User.
const std::string Key = "Software\\Test\\Game";
const std::string AppName = "テストゲーム";
// This holds AppName's text inside the brackets, so the two must change together. Run recognises
// the confirmation by comparing with this string; a mismatch would leave that box in its result
// and upset the counts of the callers.
const std::string Confirm = "「テストゲーム」の修正を行いますか？";
const std::string Success = "正常に終了しました。";

// An unreadable file gives a marker instead of an empty string, so a check can tell a missing file
// from an empty one. BoxesAppearAndTakeTheAnswer compares with the marker to show that nothing was
// copied.
std::string ReadText(const std::string& path) {
    std::string text;
    return host::ReadWholeFile(path.c_str(), text) ? text : "<missing>";
}

bool WriteText(const std::string& path, const std::string& text) {
    return devkit::WriteFileBytes(path, devkit::Bytes(text.begin(), text.end()), nullptr);
}

// Gives each test a root folder of its own, with the install folder, the source folder, the
// settings file and the saved patch side by side in it. That layout matters: a patch's source
// folder is taken from where the patch lies, so "src" in a patch saved in root_ means source_. The
// patch runs inside the test process, with its message boxes recorded and its answers queued
// beforehand.
class PatchToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = MakeTempFolder();
        install_ = root_ + "/install";
        source_ = root_ + "/src";
        host::CreateFolder(install_.c_str());
        host::CreateFolder((install_ + "/sub").c_str());
        host::CreateFolder(source_.c_str());
        host::CreateFolder((source_ + "/sub").c_str());
        // The variable has to be set before WriteSetting below, so that the setting lands in this
        // test's file.
        setenv("ZERITHL_SETTINGS", (root_ + "/settings.ini").c_str(), 1);
        ASSERT_TRUE(host::WriteSetting(host::SettingsRoot::Machine, Key, "Install", install_));
        for (const char* name : {"a.dat", "b.dat", "c.dat", "sub/d.dat"})
            ASSERT_TRUE(WriteText(source_ + "/" + name, std::string("new ") + name));
        host::RecordMessageBoxes(true);
        // Empties the recorder, so that boxes from earlier code do not enter this test's counts.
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
        // The order of the commands matters. The key settles the destination, so it has to come
        // before the first file; a file listed earlier ends in an error, as
        // BrokenPatchesEndWithAClearBox shows. The source folder likewise applies to the files
        // that follow it.
        w.TargetAppName(AppName);
        w.RegistoryKey(2, Key);
        w.TargetSrcFolder("src");
        return w;
    }

    // The patch goes to the same test.paf each time, so a second save in one test replaces the
    // first, and a path kept from the earlier call then names the newer patch.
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
        // The answer must be queued before RunPatch, which does not return until its boxes are
        // done. The result is 0 even when a command or a copy fails; -1 is for a patch that cannot
        // be opened or whose outer structure is broken.
        host::QueueBoxAnswer(host::BoxAnswer::Ok);
        EXPECT_EQ(patch::RunPatch(path), expectedResult);
        std::vector<host::RecordedBox> boxes = host::TakeRecordedBoxes();
        for (const auto& box : boxes) EXPECT_EQ(box.caption, "Mendly");
        // The confirmation is dropped just when it came first with the expected text. A patch
        // without an application name shows none, and its boxes are returned as they are.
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
        // EXPECT_EQ lets the function go on after a wrong count, so an empty list needs its own
        // text here: back() on an empty vector is undefined.
        return boxes.empty() ? "<no box>" : boxes.back().text;
    }

    // What the install folder holds, sorted: any temporary left behind shows here.
    std::vector<std::string> InstallNames() const { return Names(install_); }
    // Lists one level only, so what lies inside "sub" does not show. The error code makes an
    // unreadable folder give an empty list instead of an exception, and sorting is needed because
    // directory_iterator promises no order.
    static std::vector<std::string> Names(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root_, install_, source_;
};

TEST_F(PatchToolTest, ConfirmsAndCopiesEveryListedFile) {
    // The old a.dat covers replacing a file, while sub/d.dat and c.dat are new to the install
    // folder. The Nop among the commands does not count as a file: three files are listed against
    // an expected count of 3.
    ASSERT_TRUE(WriteText(install_ + "/a.dat", "old"));
    devkit::PatchWriter w = Opening(3);
    w.TargetSrcFile("a.dat");
    w.TargetSrcFile("sub\\d.dat");
    w.Nop();
    w.TargetSrcFile("c.dat");

    // Run would remove the confirmation and check only its caption, so this test queues the answer
    // and takes the boxes itself.
    host::QueueBoxAnswer(host::BoxAnswer::Ok);
    EXPECT_EQ(patch::RunPatch(Save(w)), 0);
    const auto boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, Confirm);
    EXPECT_EQ(boxes[0].buttons, host::BoxButtons::OkCancel);
    EXPECT_EQ(boxes[0].icon, BoxIcon::Question);
    // The second of the two buttons is Cancel, so a confirmation closed with Enter copies nothing.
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
    // Byte 7 is the last one before the command area's length at offset 8. The other seven stay
    // right, so a check that stops short of the full eight would let this patch through.
    wrongMagic[7] = '_';
    const std::string wrongMagicPath = root_ + "/magic.paf";
    ASSERT_TRUE(devkit::WriteFileBytes(wrongMagicPath, wrongMagic, nullptr));
    const std::string shortPath = root_ + "/short.paf";
    // These eight bytes end where the command area's length should begin, so the file has the
    // right start but no complete header.
    ASSERT_TRUE(WriteText(shortPath, "QUORpaf "));
    // A pipe is not waited on.
    const std::string pipePath = root_ + "/pipe.paf";
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);

    // The quoted path fails although the file exists without the quotes: they are taken as part of
    // the name, and the box shows them inside its own pair. The folder and the pipe do exist, but
    // neither can be opened as a patch.
    for (const std::string& path :
         {root_ + "/missing.paf", "\"" + good + "\"", wrongMagicPath, shortPath, root_, pipePath}) {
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
        // Declining is a normal end, so the result is 0 as after a success.
        EXPECT_EQ(patch::RunPatch(path), 0);
        // In the headless round this restores the recorder for the next round. In the other two it
        // is already on, and calling it again keeps the confirmation just recorded, which the
        // count below relies on.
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
        // Without this, the file copied in the previous round would satisfy the check even if this
        // round copied nothing.
        host::DeleteFile((install_ + "/a.dat").c_str());
        EXPECT_EQ(Outcome(path), Success);
        EXPECT_EQ(ReadText(install_ + "/a.dat"), "new a.dat");
    }
}

// A patch applies whole or not at all. The count box's first number is the files that could be
// copied, the second the files listed (the larger of FileCount's and the listed where the two
// differ, when nothing is copied); it names the first file that failed and why. Whenever it is
// shown, no file has been replaced.
TEST_F(PatchToolTest, FinalCountDecidesSuccessOrFailure) {
    // Without FileCount and without files there is nothing to do.
    devkit::PatchWriter none;
    none.TargetAppName(AppName);
    none.RegistoryKey(2, Key);
    // Zero files listed and no expected count agree with each other, so the outcome is success
    // rather than a failure of 0 out of 0.
    EXPECT_EQ(Outcome(Save(none)), Success);

    struct Case {
        const char* what;
        int expected;  // FileCount's, -1 for none
        std::vector<std::string> files;
        std::string box;
    };
    // The box names the source by its full path with forward slashes. In the case that also lists
    // gone.dat, only missing.dat is named, as it fails first.
    const std::string missing =
        "\nファイル: \"" + source_ + "/missing.dat\"\nコピー元のファイルが見つかりません。";
    // A wrong count belongs to no single file, so the box names the patch itself. With 3 expected
    // and 2 listed it says (0 / 3); with 1 expected and 2 listed it says (0 / 2), the larger
    // number in both cases.
    const std::string miscounted =
        "\nファイル: \"" + root_ +
        "/test.paf\"\nパッチのファイル数と一覧にあるファイルの数が合いません。";
    const Case cases[] = {
        {"all copied", 2, {"a.dat", "b.dat"}, Success},
        {"all copied, no FileCount", -1, {"a.dat", "b.dat"}, Success},
        {"one fails", 3, {"a.dat", "missing.dat", "c.dat"}, "失敗しました。(2 / 3)" + missing},
        {"all fail, no FileCount",
         -1,
         {"missing.dat", "gone.dat"},
         "失敗しました。(0 / 2)" + missing},
        {"one fails of FileCount's number",
         3,
         {"a.dat", "b.dat", "missing.dat"},
         "失敗しました。(2 / 3)" + missing},
        {"fewer listed than expected", 3, {"a.dat", "b.dat"}, "失敗しました。(0 / 3)" + miscounted},
        {"more listed than expected", 1, {"a.dat", "b.dat"}, "失敗しました。(0 / 2)" + miscounted},
        {"more listed than zero expected", 0, {"a.dat"}, "失敗しました。(0 / 1)" + miscounted},
        {"none listed", 1, {}, "失敗しました。(0 / 1)" + miscounted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"a.dat", "b.dat", "c.dat"})
            ASSERT_TRUE(WriteText(install_ + "/" + name, "old"));
        devkit::PatchWriter w;
        // -1 leaves the command out, which differs from an expected count of 0: without FileCount
        // two files are copied, but with FileCount 0 a single listed file is already a mismatch.
        if (c.expected >= 0) w.FileCount(0, static_cast<std::uint16_t>(c.expected));
        w.TargetAppName(AppName);
        w.RegistoryKey(2, Key);
        w.TargetSrcFolder("src");
        for (const std::string& file : c.files) w.TargetSrcFile(file);
        const auto boxes = Run(Save(w));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_EQ(boxes[0].icon, c.box == Success ? BoxIcon::Information : BoxIcon::Warning);
        const bool applied = c.box == Success;
        EXPECT_EQ(ReadText(install_ + "/a.dat"), applied ? "new a.dat" : "old");
        // The two cases that succeed list just a.dat and b.dat, so c.dat keeps its old text in
        // every round.
        EXPECT_EQ(ReadText(install_ + "/c.dat"), "old");
        // An exact list of names also catches a temporary copy left beside a file, after failures
        // as well as successes.
        EXPECT_EQ(InstallNames(), (std::vector<std::string>{"a.dat", "b.dat", "c.dat", "sub"}));
    }
}

TEST_F(PatchToolTest, MissingKeyAsksForTheInstallationFirst) {
    const std::string notInstalled =
        "「テストゲーム」をインストールしてから行って下さい。\n終了します。";
    struct Case {
        std::uint16_t root;
        std::string key;
    } cases[] = {{2, "Software\\Test\\Other"}, {1, Key}};
    // The first case names a key that does not exist. The second names the right key under root 1,
    // while SetUp wrote it under Machine, so the lookup has to keep the two roots apart.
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
    // Writing another value creates the key under User without an Install value. A key that exists
    // but lacks the value counts as broken, whereas a missing key asks for the installation.
    ASSERT_TRUE(host::WriteSetting(host::SettingsRoot::User, Key, "Other", "x"));
    devkit::PatchWriter user;
    user.RegistoryKey(1, Key);
    EXPECT_EQ(Outcome(Save(user)), broken);
    // An empty value would make the file system's root the destination.
    ASSERT_TRUE(host::WriteSetting(host::SettingsRoot::Machine, Key, "Install", ""));
    EXPECT_EQ(Outcome(path), broken);
}

// The source folder is taken from the patch file's own folder, as the patch is shipped with its
// files; a patch that names none takes them from there too.
TEST_F(PatchToolTest, SourceFolderIsRelativeToThePatch) {
    ASSERT_TRUE(WriteText(root_ + "/top.dat", "top"));
    devkit::PatchWriter w;
    w.FileCount(0, 3);
    w.TargetAppName(AppName);
    w.RegistoryKey(2, Key);
    // No source folder has been named yet, so top.dat is read from root_, where the patch lies.
    w.TargetSrcFile("top.dat");
    w.TargetSrcFolder("src");
    w.TargetSrcFile("a.dat");
    // This is taken from the patch's folder again, not from the folder named before it: it leads
    // to src, where b.dat is found. Added to the earlier src it would give src/src/sub/.., which
    // does not exist. A .. step is accepted here, unlike in a file name that leads out of the
    // install folder.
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
    w.TargetAppName(AppName);
    w.RegistoryKey(2, Key);
    w.TargetSrcFolder("src");
    // Separators have to be looked for by character, not by byte. Split at its second byte, this
    // name would become a folder and a file called ".dat", and the copy would fail.
    w.TargetSrcFile("表.dat");
    w.TargetSrcFile(longName);
    EXPECT_EQ(Outcome(Save(w)), Success);
    EXPECT_EQ(ReadText(install_ + "/表.dat"), "hyou");
    EXPECT_EQ(ReadText(install_ + "/" + longName), "long");
}

// The copy goes beside the file first, so a file copied onto itself stays as it was.
TEST_F(PatchToolTest, CopyOntoItselfKeepsTheFile) {
    ASSERT_TRUE(WriteText(install_ + "/a.dat", "kept"));
    devkit::PatchWriter w;
    w.FileCount(0, 1);
    w.TargetAppName(AppName);
    w.RegistoryKey(2, Key);
    // From the patch in root_ this leads to the install folder, so source and target are the same
    // file. Emptying the target before reading the source would lose the text.
    w.TargetSrcFolder("install");
    w.TargetSrcFile("a.dat");
    EXPECT_EQ(Outcome(Save(w)), Success);
    EXPECT_EQ(ReadText(install_ + "/a.dat"), "kept");
    EXPECT_EQ(InstallNames(), (std::vector<std::string>{"a.dat", "sub"}));
}

// Patches that try to write outside the install folder, to read what is no file, to copy
// without asking, or that fail half-way. Each lists a.dat and b.dat besides its trap: neither
// they nor anything outside the install folder may change, and nothing may be left behind.
TEST_F(PatchToolTest, HostilePatchesTouchNothingOutsideAndReplaceNothing) {
    const std::string outside = root_ + "/outside";
    // Just the start of the box. The 2 shows that b.dat, listed after the trap, is still tried and
    // counted, and yet neither good file is replaced.
    const std::string broken = "失敗しました。(2 / 3)";
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::function<void(devkit::PatchWriter&)> trap;  // between a.dat and b.dat
        std::string box;
        bool confirm = true;  // the patch asks, and the user says OK
        host::BoxAnswer answer = host::BoxAnswer::Ok;
        std::vector<std::string> extraInstallNames = {};
    };
    const std::vector<Case> cases = {
        {"folder link leading outside",
         [&] {
             // A link's relative target counts from the folder the link is in, so this one leads
             // to root_/outside. The source tree gets a real link/victim below, so the copy cannot
             // fail for want of a source and the link on the target side has to be noticed.
             symlink("../outside", (install_ + "/link").c_str());
             host::CreateFolder((source_ + "/link").c_str());
             WriteText(source_ + "/link/victim", "new victim");
         },
         [](devkit::PatchWriter& w) { w.TargetSrcFile("link\\victim"); },
         broken,
         true,
         host::BoxAnswer::Ok,
         {"link"}},
        {"file link leading outside",
         [&] { symlink("../outside/victim", (install_ + "/c.dat").c_str()); },
         [](devkit::PatchWriter& w) { w.TargetSrcFile("c.dat"); },
         broken,
         true,
         host::BoxAnswer::Ok,
         {"c.dat"}},
        {"a .. step", [] {}, [](devkit::PatchWriter& w) { w.TargetSrcFile("..\\outside\\victim"); },
         broken},
        {"sub folder and .. steps", [] {},
         [](devkit::PatchWriter& w) { w.TargetSrcFile("sub\\..\\..\\outside\\victim"); }, broken},
        {"absolute name", [] {},
         [&](devkit::PatchWriter& w) { w.TargetSrcFile(outside + "/victim"); }, broken},
        {"drive letter", [] {}, [](devkit::PatchWriter& w) { w.TargetSrcFile("C:victim"); },
         broken},
        {"absolute source folder", [] {},
         [&](devkit::PatchWriter& w) { w.TargetSrcFolder(source_); },
         "Error: TargetSrcFolder( 絶対パスは使えない );"},
        {"FIFO as a source", [&] { mkfifo((source_ + "/fifo.dat").c_str(), 0600); },
         [](devkit::PatchWriter& w) { w.TargetSrcFile("fifo.dat"); }, broken},
        {"/dev/zero as a source", [] {},
         [](devkit::PatchWriter& w) {
             // The .. steps climb from the temporary folder to the file system's root, where
             // further ones have no effect, and then go down into dev. Reading zero never reaches
             // an end, so a copy that did not check the kind of file first would run on.
             w.TargetSrcFolder("..\\..\\..\\..\\..\\..\\..\\..\\dev");
             w.TargetSrcFile("zero");
             // Sets the folder back, so that b.dat after the trap is found. Otherwise it would be
             // looked for in dev and the count would be 1 instead of 2.
             w.TargetSrcFolder("src");
         },
         broken},
        {"missing source in the middle", [] {},
         [](devkit::PatchWriter& w) { w.TargetSrcFile("missing.dat"); }, broken},
        {"source that is a folder", [] {}, [](devkit::PatchWriter& w) { w.TargetSrcFile("sub"); },
         broken},
        {"source removed, a dangling link",
         [&] { symlink("removed.dat", (source_ + "/dangling.dat").c_str()); },
         [](devkit::PatchWriter& w) { w.TargetSrcFile("dangling.dat"); }, broken},
        {"target that is a folder",
         [&] {
             // The source of the same name is an ordinary file, so the refusal has to come from
             // the target. The folder must still be there afterwards, hence its entry among the
             // extra names.
             host::CreateFolder((install_ + "/dir.dat").c_str());
             WriteText(source_ + "/dir.dat", "file");
         },
         [](devkit::PatchWriter& w) { w.TargetSrcFile("dir.dat"); },
         broken,
         true,
         host::BoxAnswer::Ok,
         {"dir.dat"}},
        {"no application name", [] {}, [](devkit::PatchWriter& w) { w.TargetSrcFile("c.dat"); },
         "Error: TargetAppName( 見つからない );", false},
        {"files listed before the name, then Cancel", [] {},
         [](devkit::PatchWriter& w) {
             // The question comes only after a.dat and c.dat are listed. Copying while the list is
             // being read would have replaced a.dat before the user could cancel.
             w.TargetSrcFile("c.dat");
             w.TargetAppName(AppName);
         },
         "", false, host::BoxAnswer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveFolder(outside);
        // Both folders are built afresh because the links and folders made by one case would
        // otherwise meet the next. remove_all deletes a link itself and does not follow it. The
        // source folder keeps what earlier cases added, which does no harm as their names differ.
        std::filesystem::remove_all(install_);
        host::CreateFolder(install_.c_str());
        host::CreateFolder((install_ + "/sub").c_str());
        host::CreateFolder(outside.c_str());
        ASSERT_TRUE(WriteText(outside + "/victim", "victim"));
        ASSERT_TRUE(WriteText(install_ + "/a.dat", "old a"));
        ASSERT_TRUE(WriteText(install_ + "/b.dat", "old b"));
        c.prepare();

        devkit::PatchWriter w;
        w.FileCount(0, 3);
        if (c.confirm) w.TargetAppName(AppName);
        w.RegistoryKey(2, Key);
        w.TargetSrcFolder("src");
        w.TargetSrcFile("a.dat");
        c.trap(w);
        w.TargetSrcFile("b.dat");
        // The answer differs by case, so Run, which queues OK, is not used here.
        host::QueueBoxAnswer(c.answer);
        EXPECT_EQ(patch::RunPatch(Save(w)), 0);
        std::vector<host::RecordedBox> boxes = host::TakeRecordedBoxes();
        // The case without an application name asks nothing and leaves its answer in the queue;
        // switching the recorder off and on drops it before the next case.
        host::RecordMessageBoxes(false);
        host::RecordMessageBoxes(true);
        if (!boxes.empty() && boxes.front().text == Confirm) boxes.erase(boxes.begin());
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            // The failure box goes on with the failed file and why.
            EXPECT_EQ(boxes[0].text.substr(0, c.box.size()), c.box);
        }

        EXPECT_EQ(ReadText(install_ + "/a.dat"), "old a");
        EXPECT_EQ(ReadText(install_ + "/b.dat"), "old b");
        EXPECT_EQ(ReadText(outside + "/victim"), "victim");
        // The victim's text alone would not reveal a new file written beside it, so the folder's
        // names are checked too.
        EXPECT_EQ(Names(outside), std::vector<std::string>{"victim"});
        std::vector<std::string> expected = {"a.dat", "b.dat", "sub"};
        for (const std::string& extra : c.extraInstallNames) expected.push_back(extra);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(InstallNames(), expected);
    }
}

// A disk that fills up during a copy: the old file keeps its every byte, and the partial copy
// is removed.
TEST_F(PatchToolTest, FullDiskReplacesNothing) {
    const std::string oldBig(1000000, 'o');
    // The sizes lie on both sides of the limit of 1500000 set below: the old file fits, the new
    // one is cut off part-way, and the small a.dat goes through.
    const std::string newBig(2002944, 'n');
    ASSERT_TRUE(WriteText(install_ + "/big.dat", oldBig));
    ASSERT_TRUE(WriteText(install_ + "/a.dat", "old a"));
    ASSERT_TRUE(WriteText(source_ + "/big.dat", newBig));
    devkit::PatchWriter w = Opening(2);
    w.TargetSrcFile("a.dat");
    w.TargetSrcFile("big.dat");
    const std::string path = Save(w);
    std::vector<host::RecordedBox> boxes;
    host::QueueBoxAnswer(host::BoxAnswer::Ok);
    {
        // The limit ends with this block, so it affects the run alone and not the checks that
        // follow.
        FileSizeLimit full(1500000);
        EXPECT_EQ(patch::RunPatch(path), 0);
    }
    boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // The 1 is a.dat, whose copy succeeded before big.dat ran out of room. It still keeps its old
    // text, since no file is replaced until the copies of all listed files have succeeded.
    EXPECT_EQ(boxes[1].text, "失敗しました。(1 / 2)\nファイル: \"" + install_ +
                                 "/big.dat\"\nディスクの空きが足りません。");
    EXPECT_EQ(ReadText(install_ + "/big.dat"), oldBig);
    EXPECT_EQ(ReadText(install_ + "/a.dat"), "old a");
    EXPECT_EQ(InstallNames(), (std::vector<std::string>{"a.dat", "big.dat", "sub"}));
}

// Patches that are broken or outside the format end with one clear box and read nothing wild.
TEST_F(PatchToolTest, BrokenPatchesEndWithAClearBox) {
    auto build = [](const devkit::PatchWriter& w) {
        devkit::Bytes bytes;
        EXPECT_TRUE(w.Build(bytes, nullptr));
        return bytes;
    };
    // Offsets count from the start of the file: the command area's length is at 8 and the first
    // command at 16. A command takes 8 bytes with its data offset at +4, so in a patch of one
    // command the data starts at 24.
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
    // With a single command, 16 + 8 is where its data starts, and the name's length stands there.
    // "src" has three bytes, so a length of 4 reaches one past the end.
    setU32(lengthOut, 16 + 8, 4);
    cases.push_back(
        {"blob length past the data", lengthOut, "Error: TargetSrcFolder( データが壊れている );"});

    devkit::PatchWriter nops;
    nops.Nop();
    devkit::Bytes areaOut = build(nops);
    // One Nop makes a file of 16 + 8 = 24 bytes. An area of 16 would end at 32, so the patch is
    // refused before a command runs.
    setU32(areaOut, 8, 16);
    cases.push_back({"command area past the file", areaOut, "<open>"});

    // A patch holds names, not file contents: 16 MiB is far past any real one.
    devkit::Bytes huge = build(nops);
    // One byte over the limit. The header and the Nop are still valid, so the size is the sole
    // ground for refusing it.
    huge.resize((16u << 20) + 1);
    cases.push_back({"larger than 16 MiB", huge, "<open>"});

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
    // Twelve bytes cover the Nop's eight and the first four of the second command. Were that
    // remainder run, opcode 9 would bring up the unknown-command box instead of success.
    setU32(partialBytes, 8, 12);
    cases.push_back({"area of 12 bytes", partialBytes, Success});

    // A command area too short for one command, which would do nothing and call it done.
    for (std::uint32_t area : {0u, 4u, 7u}) {
        // Built on opcode 6 so that the outcomes differ: running the command would name the
        // unknown opcode, and skipping it would report success. Neither is accepted.
        devkit::Bytes shortArea = build(unknown);
        setU32(shortArea, 8, area);
        cases.push_back({"command area shorter than a command", shortArea, "<open>"});
    }

    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = SaveBytes(c.bytes);
        // "<open>" is a marker, not a box text: the real text contains the path, known only after
        // saving. It stands for patches refused as a whole, with result -1; errors in a single
        // command give 0.
        if (c.box == "<open>") {
            EXPECT_EQ(Outcome(path, -1),
                      "ファイルが壊れています。\n終了します。\nファイル: \"" + path + "\"");
        } else {
            EXPECT_EQ(Outcome(path), c.box);
        }
    }
}

// The failure box tells a missing source from one that is no file, from a name that leads out
// of the install folder and from a target the copy cannot replace; the first such file is the
// one named.
TEST_F(PatchToolTest, FailureNamesTheFirstFailedFileAndWhy) {
    mkfifo((source_ + "/fifo.dat").c_str(), 0600);
    host::CreateFolder((install_ + "/dir.dat").c_str());
    ASSERT_TRUE(WriteText(source_ + "/dir.dat", "file"));
    struct Case {
        const char* listed;
        std::string file;
        std::string why;
    };
    // The named file depends on what went wrong: a bad source shows the source path, a bad target
    // the install path, and a name leading outside is shown as listed, with forward slashes. There
    // is no victim to read either, so the reason given for it shows that the destination is judged
    // before the source.
    const Case cases[] = {
        {"missing.dat", source_ + "/missing.dat", "コピー元のファイルが見つかりません。"},
        {"fifo.dat", source_ + "/fifo.dat", "コピー元が通常のファイルではありません。"},
        {"..\\victim", "../victim", "コピー先がインストールフォルダの外を指しています。"},
        {"dir.dat", install_ + "/dir.dat", "コピー先が通常のファイルではありません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        devkit::PatchWriter w = Opening(3);
        w.TargetSrcFile("a.dat");
        w.TargetSrcFile(c.listed);
        // Fails as well, which makes the count 1 of 3, but the box must still name the file listed
        // before it.
        w.TargetSrcFile("gone.dat");
        EXPECT_EQ(Outcome(Save(w)),
                  "失敗しました。(1 / 3)\nファイル: \"" + c.file + "\"\n" + c.why);
    }
}

// The real tool without a display: its boxes go to its output, the failure with its reason.
TEST(PatchToolProgram, ReportsBrokenAndMiscountedPatches) {
    const std::string folder = MakeTempFolder();
    devkit::PatchWriter nothing;
    nothing.Nop();
    devkit::Bytes empty;
    ASSERT_TRUE(nothing.Build(empty, nullptr));
    // Sets the command area's length to 0 while the Nop's bytes stay in the file, so the patch is
    // refused as broken.
    host::LeWriter(empty.data(), empty.size()).U32(8, 0);
    ASSERT_TRUE(devkit::WriteFileBytes(folder + "/empty.paf", empty, nullptr));
    devkit::PatchWriter miscounted;
    miscounted.FileCount(0, 2);
    ASSERT_TRUE(miscounted.Write(folder + "/miscounted.paf", nullptr));
    const struct {
        const char* patch;
        std::string shown;
    } cases[] = {
        {"empty.paf", "ファイルが壊れています。\n終了します。\nファイル: \"empty.paf\""},
        {"miscounted.paf",
         "失敗しました。(0 / 2)\nファイル: \"miscounted.paf\"\n"
         "パッチのファイル数と一覧にあるファイルの数が合いません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patch);
        ProcessOptions options;
        // The name is relative and found through the working folder; the box repeats it as given,
        // without the folder.
        options.args = {c.patch};
        options.workingFolder = folder;
        options.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
        const ProcessResult result = RunProcess(BuildFolder() + "/Mendly", options);
        ASSERT_TRUE(result.exited);
        // The program ends with 0 even for empty.paf, a kind of patch for which RunPatch itself
        // returns -1. A caller has to read the box to learn of the failure.
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_NE(result.output.find("[Mendly] " + c.shown), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("正常に終了しました"), std::string::npos) << result.output;
    }
    RemoveFolder(folder);
}

TEST(PatchToolProgram, TakesItsArgumentsAsOnePathAndEndsWithZero) {
    const std::string folder = MakeTempFolder();
    struct Case {
        std::vector<std::string> args;
        std::string shown;
    } cases[] = {{{"no such", "file.paf"}, "no such file.paf"}, {{"\"x.paf\""}, "\"x.paf\""}};
    // The arguments are joined with one space, so an unquoted path containing a space still works.
    // Quotes that reach the program stay in the name, so the second case shows two pairs.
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

// Mendly's boxes are desktop dialogs that appear and take the user's answer: OK (by its access
// key) applies the patch and the next box reports it; Enter takes the default, Cancel, as does
// the close box, and nothing is copied.
TEST(PatchToolOnDisplay, BoxesAppearAndTakeTheAnswer) {
    VirtualDisplay display;
    if (!display.Ok()) GTEST_SKIP() << "no virtual display: " << display.WhyNot();
    const std::string root = MakeTempFolder();
    const std::string install = root + "/install";
    host::CreateFolder(install.c_str());
    host::CreateFolder((root + "/src").c_str());
    ASSERT_TRUE(WriteText(root + "/src/a.dat", "new"));
    const std::string settings = root + "/settings.ini";
    ASSERT_TRUE(
        WriteText(settings, "[HKEY_LOCAL_MACHINE\\" + Key + "]\nInstall=" + install + "\n"));
    devkit::PatchWriter w;
    w.FileCount(0, 1);
    w.TargetAppName(AppName);
    w.RegistoryKey(2, Key);
    w.TargetSrcFolder("src");
    w.TargetSrcFile("a.dat");
    const std::string patch = root + "/test.paf";
    ASSERT_TRUE(w.Write(patch, nullptr));

    struct Case {
        const char* what;
        std::function<void(unsigned long box)> answer;
        bool copied;
    };
    const Case cases[] = {
        {"OK", [&](unsigned long) { display.Press("alt+o"); }, true},
        {"Enter", [&](unsigned long) { display.Press("Return"); }, false},
        {"close box", [&](unsigned long box) { display.Close(box); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the copy from the OK round, so that the later rounds can show that nothing was
        // copied.
        host::DeleteFile((install + "/a.dat").c_str());
        ProcessOptions o;
        o.args = {patch};
        o.env = display.Environment();
        o.env.push_back("ZERITHL_SETTINGS=" + settings);
        // Ends a program whose dialog was not answered, so that the test fails on r.exited instead
        // of hanging.
        o.killAfterMs = 30000;
        bool asked = false;
        bool reported = false;
        // RunProcess returns only when the program has ended, and the program waits for its
        // dialog, so the answer has to come from a second thread. The flags are read after join,
        // when that thread can no longer write them.
        std::thread user([&] {
            const unsigned long question = display.WaitForWindow("Mendly", 15000);
            asked = question != 0;
            if (!asked) return;
            display.Focus(question);
            if (c.copied) display.Screenshot(TestPicturePath("question.png"));
            c.answer(question);
            if (!c.copied) return;
            // Both boxes have the same caption. Passing the question's window leaves it out of the
            // search, so that it is not taken for the report while it is still closing.
            const unsigned long report = display.WaitForWindow("Mendly", 15000, question);
            reported = report != 0;
            if (!reported) return;
            display.Focus(report);
            display.Press("Return");
        });
        const ProcessResult r = RunProcess(BuildFolder() + "/Mendly", o);
        user.join();
        EXPECT_TRUE(asked) << r.output;
        EXPECT_EQ(reported, c.copied) << r.output;
        EXPECT_TRUE(r.exited) << r.output;
        EXPECT_EQ(ReadText(install + "/a.dat"), c.copied ? "new" : "<missing>");
    }
    RemoveFolder(root);
}
