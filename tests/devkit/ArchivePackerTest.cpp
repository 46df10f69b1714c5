/*
 * Checks the packer that joins entries into a data file with an index beside it, in plain and
 * scrambled form, and the builder of speech blocks. The library is tested on small texts whose
 * offsets can be worked out by hand. The command-line tool is then run on real files, and its
 * output is compared with what the library builds from the same contents.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devkit/lib/ArchivePacker.h"
#include "engine/platform/FileStream.h"
#include "engine/platform/ScriptScrambleKey.h"
#include "host/os/File.h"
#include "host/os/LittleEndian.h"
#include "support/Process.h"

namespace {

using devkit::ArchivePacker;
using devkit::Bytes;

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// A file that cannot be read gives no bytes, which then fails the comparison with the expected
// data.
Bytes ReadBytes(const std::string& path) {
    std::string s;
    if (!host::ReadWholeFile(path.c_str(), s)) return {};
    return Bytes(s.begin(), s.end());
}

}  // namespace

TEST(ArchivePacker, LaysOutIndexRecordsAndData) {
    ArchivePacker packer;
    EXPECT_EQ(packer.Add(Text("abc")), 0);
    EXPECT_TRUE(packer.Put(3, Text("defgh")));  // entries 1 and 2 stay empty
    EXPECT_FALSE(packer.Put(-1, Text("x")));
    Bytes data, index;
    ASSERT_TRUE(packer.Build(data, index, nullptr));
    EXPECT_EQ(data, Text("abcdefgh"));
    // A 4-byte head, then 8 bytes for each of the 4 entries, 36 in all.
    ASSERT_EQ(index.size(), 4u + 8u * 4u);
    host::LeReader in(index.data(), index.size());
    // Offset and length of each entry. The empty ones take the offset reached so far, 3, with
    // length 0, so the next real entry also starts at 3.
    const std::uint32_t expected[4][2] = {{0, 3}, {3, 0}, {3, 0}, {3, 5}};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(in.U32(4 + 8 * n), expected[n][0]) << n;
        EXPECT_EQ(in.U32(8 + 8 * n), expected[n][1]) << n;
    }
}

TEST(ArchivePacker, ScrambledPackerStoresEachEntryScrambledWithTheScriptKey) {
    ArchivePacker packer(true);
    packer.Add(Text("hello"));
    packer.Add(Text("world!!"));
    Bytes data, index;
    ASSERT_TRUE(packer.Build(data, index, nullptr));
    ASSERT_EQ(data.size(), 12u);
    // Each entry is scrambled on its own, from its own start.
    FileStream::Scramble(data.data(), 5, ScriptScrambleKey);
    FileStream::Scramble(data.data() + 5, 7, ScriptScrambleKey);
    EXPECT_EQ(data, Text("helloworld!!"));
}

TEST(ArchivePacker, SpeechBlockKeepsTheGameLimits) {
    Bytes block;
    std::string error;
    std::string longest(99, 'a');
    ASSERT_TRUE(
        devkit::BuildSpeechBlock({{longest, longest, longest}, {"x", "", "z"}}, block, &error));
    host::LeReader in(block.data(), block.size());
    // Two speeches take 8 bytes each for offset and length, so the texts start at 16. Three texts
    // of 99 characters with a closing zero make 300 bytes, and the second speech starts at 316.
    // Its length is 2 + 1 + 2 = 5, the empty text still taking its zero.
    EXPECT_EQ(in.U32(0), 16u);
    EXPECT_EQ(in.U32(4), 300u);
    EXPECT_EQ(in.U32(8), 316u);
    EXPECT_EQ(in.U32(12), 5u);
    EXPECT_EQ(block.size(), 321u);

    EXPECT_FALSE(devkit::BuildSpeechBlock({{std::string(100, 'a'), "", ""}}, block, &error));
    EXPECT_FALSE(error.empty());
}

TEST(ArchivePacker, ZpackToolPacksFilesInOrder) {
    std::string folder = MakeTempFolder();
    std::string error;
    ASSERT_TRUE(devkit::WriteFileBytes(folder + "/a.txt", Text("first"), &error));
    ASSERT_TRUE(devkit::WriteFileBytes(folder + "/b.txt", Text("second"), &error));
    ProcessOptions options;
    // The data file comes first, then the index, then the inputs in the order they are to be
    // packed.
    options.args = {"--scramble", folder + "/out.gd", folder + "/out.dll", folder + "/a.txt",
                    folder + "/b.txt"};
    ProcessResult run = RunProcess(BuildFolder() + "/devkit/zpack", options);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;

    ArchivePacker expected(true);
    expected.Add(Text("first"));
    expected.Add(Text("second"));
    Bytes data, index;
    ASSERT_TRUE(expected.Build(data, index, nullptr));
    EXPECT_EQ(ReadBytes(folder + "/out.gd"), data);
    EXPECT_EQ(ReadBytes(folder + "/out.dll"), index);

    // An input that does not exist must make the tool report failure through its exit code.
    options.args = {folder + "/out.gd", folder + "/out.dll", folder + "/missing.txt"};
    run = RunProcess(BuildFolder() + "/devkit/zpack", options);
    EXPECT_NE(run.exitCode, 0);
    RemoveFolder(folder);
}
