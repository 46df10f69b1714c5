// Replacing files all together or not at all, and never outside their folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/os/File.h"
#include "host/os/FileReplacement.h"
#include "support/Process.h"

namespace {

// A missing file gives a marker instead of an empty string, so it cannot be mistaken for an empty
// file.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::string& text) {
    // The stream is a temporary, so the text is flushed and the file closed when the statement
    // ends.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to compare with a fixed list. The
    // lists also reveal temporary files left behind in the folder.
    std::sort(names.begin(), names.end());
    return names;
}

// An install folder with a.dat, b.dat and sub/, new files beside it in src/, and a file
// outside it.
class FileReplacementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = MakeTempFolder();
        // The install folder is one level below the root, which makes ../outside a real place that
        // a bad name could reach.
        folder_ = root_ + "/install";
        std::filesystem::create_directories(folder_ + "/sub");
        std::filesystem::create_directories(root_ + "/src");
        std::filesystem::create_directories(root_ + "/outside");
        Write(folder_ + "/a.dat", "old a");
        Write(folder_ + "/b.dat", "old b");
        Write(root_ + "/outside/victim", "victim");
        // c.dat exists only as a source, so staging it creates a new target instead of replacing
        // one.
        for (const char* name : {"a.dat", "b.dat", "c.dat"})
            Write(root_ + "/src/" + name, std::string("new ") + name);
    }
    void TearDown() override { RemoveFolder(root_); }
    std::string Source(const char* name) const { return root_ + "/src/" + name; }

    std::string root_;
    std::string folder_;
};

}  // namespace

TEST_F(FileReplacementTest, CommitPutsEveryFileInPlaceKeepingTheTargetsPermissions) {
    // An unusual mode that a newly made file would not get by default, so finding it afterwards
    // shows that it was carried over from the old target.
    chmod((folder_ + "/a.dat").c_str(), 0751);
    host::FileReplacement replacement;
    EXPECT_EQ(replacement.Stage(Source("a.dat"), folder_, "a.dat"), host::FileOk);
    // The target does not exist yet, and the dot in the middle of the path is harmless as it stays
    // inside the folder.
    EXPECT_EQ(replacement.Stage(Source("c.dat"), folder_, "sub/./c.dat"), host::FileOk);
    // Nothing is replaced before the commit.
    EXPECT_EQ(Read(folder_ + "/a.dat"), "old a");
    EXPECT_EQ(replacement.Commit(), host::FileOk);
    EXPECT_EQ(Read(folder_ + "/a.dat"), "new a.dat");
    EXPECT_EQ(Read(folder_ + "/sub/c.dat"), "new c.dat");
    struct stat st {};
    ASSERT_EQ(stat((folder_ + "/a.dat").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0751u);
    // No working copies remain beside the targets.
    EXPECT_EQ(Names(folder_), (std::vector<std::string>{"a.dat", "b.dat", "sub"}));
}

// What is refused at the stage, and leaves nothing behind.
TEST_F(FileReplacementTest, StageRefusesWhatLeadsOutsideOrIsNoFile) {
    // A relative link is resolved from the folder it is in, so both links lead to the outside
    // folder under the root.
    symlink("../outside", (folder_ + "/link").c_str());
    symlink("../outside/victim", (folder_ + "/flink.dat").c_str());
    // Opening a pipe for reading normally blocks until there is a writer, so a stage that opened
    // it without care would hang the test.
    mkfifo((root_ + "/src/fifo").c_str(), 0600);
    std::filesystem::create_directories(folder_ + "/dir.dat");
    // The bad names climb out at once, climb out after going into sub, are absolute, or pass
    // through a link; an empty name counts as outside too. Names that stay inside but mean a
    // folder get FileNotRegular, and so do sources that are no plain files. /dev/zero has no end,
    // so copying it would never finish.
    struct Case {
        std::string source;
        std::string name;
        int result;
    } cases[] = {
        {Source("a.dat"), "../outside/victim", host::FileOutsideFolder},
        {Source("a.dat"), "sub/../../outside/victim", host::FileOutsideFolder},
        {Source("a.dat"), root_ + "/outside/victim", host::FileOutsideFolder},
        {Source("a.dat"), "link/victim", host::FileOutsideFolder},
        {Source("a.dat"), "flink.dat", host::FileOutsideFolder},
        {Source("a.dat"), "missing/a.dat", host::FileNotFound},
        {Source("a.dat"), "", host::FileOutsideFolder},
        {Source("a.dat"), "sub/", host::FileNotRegular},
        {Source("a.dat"), "dir.dat", host::FileNotRegular},
        {root_ + "/src/fifo", "a.dat", host::FileNotRegular},
        {root_ + "/src", "a.dat", host::FileNotRegular},
        {"/dev/zero", "a.dat", host::FileNotRegular},
        {Source("missing.dat"), "a.dat", host::FileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " -> " + c.name);
        // A new object for each case, so that the count below cannot include an earlier stage.
        host::FileReplacement replacement;
        EXPECT_EQ(replacement.Stage(c.source, folder_, c.name), c.result);
        EXPECT_EQ(replacement.StagedCount(), 0u);
    }
    // Comparing the result codes is not enough: the outside file must be unchanged, and no copy
    // may remain there or in the install folder.
    EXPECT_EQ(Read(root_ + "/outside/victim"), "victim");
    EXPECT_EQ(Names(root_ + "/outside"), std::vector<std::string>{"victim"});
    EXPECT_EQ(Names(folder_),
              (std::vector<std::string>{"a.dat", "b.dat", "dir.dat", "flink.dat", "link", "sub"}));
}

// A target that turns into a folder or a link between the copy and the commit stops the commit,
// and the files already renamed go back to what they were.
TEST_F(FileReplacementTest, CommitThatFailsUndoesTheRenamesBeforeIt) {
    const char* turns[] = {"folder", "link"};
    for (const char* turn : turns) {
        SCOPED_TRACE(turn);
        // Each round puts back the old contents and removes c.dat, so both start with two existing
        // targets and a missing one.
        Write(folder_ + "/a.dat", "old a");
        Write(folder_ + "/b.dat", "old b");
        std::filesystem::remove(folder_ + "/c.dat");
        host::FileReplacement replacement;
        ASSERT_EQ(replacement.Stage(Source("a.dat"), folder_, "a.dat"), host::FileOk);
        ASSERT_EQ(replacement.Stage(Source("c.dat"), folder_, "c.dat"), host::FileOk);
        // b.dat is staged last, after a replaced file and a new one, so both kinds of rename have
        // to be undone when it fails.
        ASSERT_EQ(replacement.Stage(Source("b.dat"), folder_, "b.dat"), host::FileOk);
        // The stage has already accepted b.dat as a plain file, so only a second check at the
        // commit can notice the change.
        std::filesystem::remove(folder_ + "/b.dat");
        if (std::string(turn) == "folder") {
            std::filesystem::create_directory(folder_ + "/b.dat");
        } else {
            symlink("../outside/victim", (folder_ + "/b.dat").c_str());
        }
        // Any failure will do; the test does not fix the code for either turn.
        EXPECT_NE(replacement.Commit(), host::FileOk);
        EXPECT_EQ(Read(folder_ + "/a.dat"), "old a");
        // c.dat had no earlier content, so undoing its rename means removing it.
        EXPECT_FALSE(std::filesystem::exists(folder_ + "/c.dat"));
        // In the link round this shows that the commit did not write through the link.
        EXPECT_EQ(Read(root_ + "/outside/victim"), "victim");
        EXPECT_EQ(Names(folder_), (std::vector<std::string>{"a.dat", "b.dat", "sub"}));
        // Removes the folder or the link itself, without following it, so the next round can write
        // a plain b.dat.
        std::filesystem::remove_all(folder_ + "/b.dat");
    }
}

TEST_F(FileReplacementTest, DiscardedOrDroppedStagesLeaveTheTargetsAlone) {
    {
        host::FileReplacement replacement;
        ASSERT_EQ(replacement.Stage(Source("a.dat"), folder_, "a.dat"), host::FileOk);
        replacement.Discard();
        // With nothing staged any more, a commit succeeds and changes nothing.
        EXPECT_EQ(replacement.Commit(), host::FileOk);
    }
    {
        // Goes out of scope without a commit, so its destructor has to clear away the staged copy.
        host::FileReplacement dropped;
        ASSERT_EQ(dropped.Stage(Source("b.dat"), folder_, "b.dat"), host::FileOk);
    }
    EXPECT_EQ(Read(folder_ + "/a.dat"), "old a");
    EXPECT_EQ(Read(folder_ + "/b.dat"), "old b");
    EXPECT_EQ(Names(folder_), (std::vector<std::string>{"a.dat", "b.dat", "sub"}));
}

TEST_F(FileReplacementTest, ReplaceFileContentsSwapsTheWholeFile) {
    const std::string path = folder_ + "/a.dat";
    chmod(path.c_str(), 0600);
    // The new content is longer than the old five bytes, and its length is passed separately.
    ASSERT_EQ(host::ReplaceFileContents(path.c_str(), "12345678", 8), host::FileOk);
    EXPECT_EQ(Read(path), "12345678");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The replacement keeps the old file's mode, as a staged commit does.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A missing folder fails and makes nothing.
    EXPECT_NE(host::ReplaceFileContents((folder_ + "/none/x.dat").c_str(), "1", 1), host::FileOk);
    // The folder none was not created on the way to the failure, and no partial file is left.
    EXPECT_EQ(Names(folder_), (std::vector<std::string>{"a.dat", "b.dat", "sub"}));
}
